/*
 * Keeps a growing list of texture frames and copies the fields of the one to show into the
 * animation object itself. Creation sets the defaults and registers the object with the device;
 * both load functions build on it, one from a list of names and one from a script that
 * ScriptReader applies line by line. Every frame enters through Append, which keeps last_frame in
 * step with the list. After that the caller drives VYRAnimTextureUpdate, which moves the position
 * and copies the fields again. The list owns one reference per frame, given up on close.
 */
#include "vyranimtexture.h"

#include <kzfile.h>

#include <cmath>
#include <cstring>

#include "vyrdeviceinternal.h"

namespace {

constexpr float kDefaultFramesPerSecond = 24.0f;
constexpr int kDefaultAlpha = 127;

DWORD FrameCount(const VYRIANIMTEXTURE* animation) { return KZArrayGetSize(animation->frames); }

VYRITEXTURE* Frame(const VYRIANIMTEXTURE* animation, DWORD index) {
  return reinterpret_cast<VYRITEXTURE*>(KZArrayAt(animation->frames, index));
}

void Append(VYRIANIMTEXTURE* animation, VYRITEXTURE* frame) {
  KZArrayAdd(animation->frames, reinterpret_cast<KZITEM>(frame));
  // Worked out from the count each time: three frames give 2.0, the position of the last one.
  animation->last_frame = static_cast<float>(FrameCount(animation)) - 1.0f;
}

void ShowFirstFrame(VYRIANIMTEXTURE* animation) {
  // An animation without frames is left as it is, since there is nothing to copy from.
  if (FrameCount(animation) > 0) animation->fields = Frame(animation, 0)->fields;
}

bool LoadFrame(VYRIANIMTEXTURE* animation, __KZZGA* archive, const char* file_name) {
  void* frame = nullptr;
  // The colour key is read at this moment, so changing it later affects only frames loaded
  // afterwards. The reference gained by the load passes to the list.
  if (!VYRLoadTextureEx(&frame, archive, file_name, animation->sub_color)) return false;
  Append(animation, static_cast<VYRITEXTURE*>(frame));
  return true;
}

// The frame a position shows: its whole part, kept within the frames.
DWORD FrameIndex(const VYRIANIMTEXTURE* animation) {
  const float position = animation->position;
  // Written as a negated test so that NaN, which fails every comparison, also ends at frame 0. It
  // also keeps negative values away from the cast to an unsigned type.
  if (!(position >= 0.0f)) return 0;
  // Needs at least one frame: with none, the subtraction would wrap to the largest DWORD.
  const DWORD last = FrameCount(animation) - 1;
  // The limit is tested before the cast, because converting a float too large for a DWORD is
  // undefined. With five frames, 2.7 shows frame 2 and 9.0 shows frame 4.
  return position >= static_cast<float>(last) ? last : static_cast<DWORD>(position);
}

bool StartsWith(const char* line, const char* key, const char** value) {
  // The value is set only on a match and points into the line, so it lasts no longer than the line
  // does.
  const size_t length = strlen(key);
  if (strncmp(line, key, length) != 0) return false;
  *value = line + length;
  return true;
}

// Reads the script's lines with the log silenced for the frames' texture loads.
class ScriptReader {
 public:
  ScriptReader(VYRIANIMTEXTURE* animation, __KZZGA* archive, const char* directory, DWORD log_level)
      : animation_(animation), archive_(archive), log_level_(log_level) {
    const size_t length = directory != nullptr ? strlen(directory) : 0;
    // A directory that is too long is stored as empty and remembered here. FILE lines are then
    // skipped, while the other settings still apply.
    directory_fits_ = length <= VYR_ANIM_FRAME_PATH;
    if (directory_fits_ && length > 0) memcpy(directory_, directory, length);
    directory_[directory_fits_ ? length : 0] = '\0';
  }

  void Read(const char* text, DWORD size) {
    const char* cursor = text;
    DWORD consumed = 0;
    while (consumed + 1 < size) {
      // Room for 259 characters, one more that reveals a longer line, and the terminator.
      char line[VYR_ANIM_SCRIPT_LINE + 2];
      consumed += KZReadTextLine(&cursor, line, sizeof line, 1);
      // One character more than a line holds marks a line that was cut.
      const bool cut = strlen(line) > VYR_ANIM_SCRIPT_LINE;
      line[VYR_ANIM_SCRIPT_LINE] = '\0';
      Apply(line, cut);
    }
  }

 private:
  void Apply(const char* line, bool cut) {
    const char* value = nullptr;
    if (line[0] == '\0' || line[0] == '#') return;
    if (StartsWith(line, "FILE=", &value)) {
      // A cut name could match a different file, so the frame is dropped.
      if (!cut) LoadScriptFrame(value);
    } else if (StartsWith(line, "FPS=", &value)) {
      animation_->frames_per_second = static_cast<float>(KZStringToFloatASC(value));
    } else if (StartsWith(line, "SUBCOLOR=", &value)) {
      animation_->sub_color = KZStringHexToInt32ASC(value);
    } else if (StartsWith(line, "ALPHA=", &value)) {
      // Only the low byte counts: 1FF gives 255.
      animation_->alpha = static_cast<int>(KZStringHexToInt32ASC(value) & 0xFFu);
    }
  }

  void LoadScriptFrame(const char* name) {
    const size_t directory_length = strlen(directory_);
    const size_t name_length = strlen(name);
    // Both parts together may have 247 characters, which leaves one byte of path for the
    // terminator: 200 + 47 fits, 200 + 48 is skipped. No separator is put between them, so the
    // directory must bring its own.
    if (!directory_fits_ || directory_length + name_length > VYR_ANIM_FRAME_PATH) return;
    char path[VYR_ANIM_FRAME_PATH + 1];
    memcpy(path, directory_, directory_length);
    memcpy(path + directory_length, name, name_length + 1);
    if (!LoadFrame(animation_, archive_, path)) return;
    // The caller's level returns for this one line and goes back to 0, so the texture loads that
    // follow stay quiet.
    KZOutputSetLevel(log_level_);
    KZOutputTraceString(8, u"[+ANIMTEXTURE] Load frame. (\"%hs\")\n", path);
    KZOutputSetLevel(0);
  }

  VYRIANIMTEXTURE* animation_;
  __KZZGA* archive_;
  // The level from before the silencing; asking for it during the read would give 0.
  DWORD log_level_;
  char directory_[VYR_ANIM_FRAME_PATH + 1];
  bool directory_fits_;
};

}  // namespace

int VYRCreateAnimTexture(void** out) {
  if (out == nullptr) return 0;
  auto* animation = static_cast<VYRIANIMTEXTURE*>(KZ_MALLOC(1, sizeof(VYRIANIMTEXTURE)));
  if (animation == nullptr) return 0;
  // The object is not yet registered with the device, so freeing its memory undoes everything.
  if (!KZCreateArray(&animation->frames, 1)) {
    KZFree(animation);
    KZErrorSetCode(KZ_ERROR_OUT_OF_MEMORY);
    return 0;
  }
  // Filled in before the object is registered, so the device gets it with its close and event
  // functions in place.
  vyr::FillObjectHeader(animation, sizeof(VYRIANIMTEXTURE), VYRSUBSET_ANIMATION_TEXTURE, "VYRIANIMTEXTURE",
                        &VYRCloseAnimTexture, &VYREventAnimTexture, &VYRRenderAnimTexture);
  animation->frames_per_second = kDefaultFramesPerSecond;
  animation->loop = 1;
  animation->alpha = kDefaultAlpha;
  VYRDeviceAddInterface(animation);
  KZOutputTraceString(6, u"[+ANIMTEXTURE] Create.\n");
  *out = animation;
  return 1;
}

int VYRLoadAnimTexture(void** out, __KZZGA* archive, const char** file_names, DWORD count, D3DCOLOR sub_color,
                       int alpha) {
  if (!VYRCreateAnimTexture(out)) return 0;
  auto* animation = static_cast<VYRIANIMTEXTURE*>(*out);
  animation->sub_color = sub_color;
  animation->alpha = alpha;
  DWORD tried = 0;
  // Names that fail to load are counted too: three names with one failure log 3 but leave two
  // frames.
  for (; file_names != nullptr && tried < count && file_names[tried] != nullptr; ++tried)
    LoadFrame(animation, archive, file_names[tried]);
  KZOutputTraceString(6, u"[+ANIMTEXTURE] Load textures. (Count: %d).\n", tried);
  ShowFirstFrame(animation);
  return 1;
}

int VYRLoadAnimTextureEx(void** out, __KZZGA* archive, const char* script_name, const char* directory) {
  const DWORD log_level = KZOutputGetLevel();
  if (!VYRCreateAnimTexture(out)) return 0;
  auto* animation = static_cast<VYRIANIMTEXTURE*>(*out);
  ScriptReader reader(animation, archive, directory, log_level);
  unsigned char* buffer = nullptr;
  const DWORD size = script_name != nullptr ? KZFileBufferRead(archive, script_name, &buffer) : 0;
  // The object already stands in out, so the caller has to close it even after this 0. The log
  // level has not been changed yet and needs no restoring.
  if (size == 0) return 0;
  KZOutputSetLevel(0);
  reader.Read(reinterpret_cast<const char*>(buffer), size);
  KZFileBufferRelease(buffer);
  ShowFirstFrame(animation);
  KZOutputSetLevel(log_level);
  KZOutputTraceString(6, u"[+ANIMTEXTURE] Load textures. (Count: %d).\n", FrameCount(animation));
  return 1;
}

int VYRCloseAnimTexture(void* object) {
  auto* animation = static_cast<VYRIANIMTEXTURE*>(object);
  if (animation == nullptr) return 0;
  // Taken off the device's list first, so the device does not keep a pointer to freed memory.
  VYRDeviceRemoveInterface(animation);
  // Gives back one reference per entry, and must come before the array that holds the pointers is
  // closed.
  for (DWORD i = 0; i < FrameCount(animation); ++i) KZInterfaceClose(Frame(animation, i));
  KZCloseArray(animation->frames);
  KZFree(animation);
  return 1;
}

int VYREventAnimTexture(void* animation, DWORD code, KZITEM) {
  if (animation == nullptr) return 0;
  // The object is gone after this, so nothing below may read it.
  if (code == VYROBJEVENT_CLOSE) VYRCloseAnimTexture(animation);
  return 1;
}

int VYRAnimTextureLoadFrame(VYRIANIMTEXTURE* animation, __KZZGA* archive, const char* file_name) {
  if (animation == nullptr || file_name == nullptr) return 0;
  return LoadFrame(animation, archive, file_name) ? 1 : 0;
}

int VYRAnimTextureAddFrame(VYRIANIMTEXTURE* animation, void* texture) {
  if (animation == nullptr || texture == nullptr) return 0;
  // Closing releases one reference for each entry, so a texture added twice needs two. The caller
  // keeps its own.
  KZInterfaceAddReference(texture);
  Append(animation, static_cast<VYRITEXTURE*>(texture));
  return 1;
}

int VYRAnimTextureUpdate(VYRIANIMTEXTURE* animation, float elapsed) {
  if (animation == nullptr || FrameCount(animation) == 0) return 0;
  // At 24 frames per second, half a second adds 12 to the position.
  animation->position = animation->frames_per_second * elapsed + animation->position;
  int running = 1;
  if (animation->position > animation->last_frame) {
    if (animation->loop) {
      animation->position = 0.0f;  // the overshoot is dropped
    } else {
      // Only going beyond the last frame answers 0; landing on it exactly still answers 1.
      animation->position = animation->last_frame;
      running = 0;
    }
  }
  // Copied on every call, so a position written by the caller takes effect here even when no time
  // has passed.
  animation->fields = Frame(animation, FrameIndex(animation))->fields;
  return running;
}
