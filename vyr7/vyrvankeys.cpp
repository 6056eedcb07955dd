#include <cstring>

#include "vyrkeptimagesinternal.h"
#include "vyrvaninternal.h"

namespace {

// The keys of each animation file, parsed once by its format's reader into a source
// animation (unregistered, never handed out): they never change after parsing. Each user
// keeps its own units and tracks, whose times and bound frames it writes. Parsing does
// not depend on the flags.
vyr::KeptImages& KeptKeys() {
  static auto* kept =
      new vyr::KeptImages([](void* source) { vyr::DestroyAnimation(static_cast<__VYRVANANIMATION*>(source)); });
  return *kept;
}
constexpr DWORD kAnyFlags = 0;

// The unit's own tracks, their keys those of `from`, bound to no frame.
bool ShareUnit(__VYRVANUNIT* to, const __VYRVANUNIT* from) {
  const DWORD track_count = from->track_count;
  *to = *from;
  BYTE* no_keys = nullptr;
  if (!vyr::AllocateTracks(to, track_count, 0, &no_keys)) return false;
  if (track_count == 0) return true;
  memcpy(to->tracks, from->tracks, sizeof(__VYRVANTRACK) * track_count);
  for (DWORD k = 0; k < track_count; ++k) to->tracks[k].frame = nullptr;
  return true;
}

// A new animation with the source's units over its keys; null when memory is short.
__VYRVANANIMATION* NewUser(const __VYRVANANIMATION* source, DWORD load_flags) {
  __VYRVANANIMATION* animation = vyr::AllocateAnimation(source->unit_count, load_flags);
  if (animation == nullptr) return nullptr;
  memcpy(animation->name, source->name, sizeof animation->name);
  for (DWORD u = 0; u < source->unit_count; ++u) {
    if (!ShareUnit(&animation->units[u], &source->units[u])) {
      vyr::DestroyAnimation(animation);
      return nullptr;
    }
  }
  return animation;
}

}  // namespace

namespace vyr {

int LoadAnimationFile(void** out, __KZZGA* archive, const char* file_name, DWORD load_flags, const char16_t* tag,
                      int (*create)(void**, const void*, DWORD, DWORD)) {
  if (out == nullptr) return 0;
  *out = nullptr;
  const DWORD flags = (load_flags & 0xFFFFu) | VYR_VAN_FROM_FILE;
  auto new_user = [flags](void* source) -> void* {
    return NewUser(static_cast<const __VYRVANANIMATION*>(source), flags);
  };
  auto* animation = static_cast<__VYRVANANIMATION*>(
      LoadKeptFile(KeptKeys(), archive, file_name, tag, create, kAnyFlags, flags | VYR_VAN_UNREGISTERED, new_user,
                   [](void* user) { DestroyAnimation(static_cast<__VYRVANANIMATION*>(user)); }));
  if (animation == nullptr) return 0;
  FinishAnimation(animation, out);
  return 1;
}

bool HasKeptKeys(const __VYRVANANIMATION* animation) { return KeptKeys().SourceOf(animation) != nullptr; }

bool ShareKeysOf(__VYRVANANIMATION* clone, const __VYRVANANIMATION* source) {
  const auto hold = KeptKeys().Hold();
  void* kept = KeptKeys().SourceOf(source);
  if (kept == nullptr) return false;
  for (DWORD u = 0; u < source->unit_count; ++u) {
    if (!ShareUnit(&clone->units[u], &source->units[u])) return false;
    ResetUnit(&clone->units[u], false);
  }
  return KeptKeys().AddUser(clone, kept);
}

void ReleaseKeptKeys(const __VYRVANANIMATION* animation) { KeptKeys().Release(animation); }

}  // namespace vyr
