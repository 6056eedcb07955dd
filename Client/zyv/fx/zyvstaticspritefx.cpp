/*
 * Turns a text description into a camera-facing sprite and plays its timed actions. Load parses
 * the text into a definition and copies it into the sprite; Start resets the run state from those
 * loaded values, so the same sprite can run many times. Update waits out the delay, then runs each
 * due action in list order, and Render draws with the alpha the actions left behind. The parser
 * puts an exit action at the end of the list, and that one stops the run. The set class owns its
 * sprites and passes calls on to them.
 */
#include "fx/zyvstaticspritefx.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "kzfile.h"
#include "kzoutput.h"
#include "kzstring.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "vyr.h"

namespace {

constexpr int kGreaterEqual = 7;  // D3DCMP_GREATEREQUAL

bool StartsWith(const char* line, const char* key) { return strncmp(line, key, strlen(key)) == 0; }

// The value after `key` when the line starts with it, else null.
const char* ValueOf(const char* line, const char* key) { return StartsWith(line, key) ? line + strlen(key) : nullptr; }

INT ClampAlpha(INT value) { return value < 0 ? 0 : value > 255 ? 255 : value; }

// Written as a negated comparison so that a NaN also ends up as 0.
float ClampAlphaValue(float value) { return !(value > 0.0f) ? 0.0f : value > 255.0f ? 255.0f : value; }

// Names match by prefix, so trailing text after a known name does no harm. An unknown name becomes
// an exit action, whose ACTION_LIFE can then end the run before the file's LIFE does.
INT ActionType(const char* name) {
  static const struct {
    const char* name;
    INT type;
  } kTypes[] = {{"SCALE", VFX_ACTION_SCALE},
                {"ALPHA", VFX_ACTION_ALPHA},
                {"ROTATE", VFX_ACTION_ROTATE},
                {"MOVE_UP_DOWN", VFX_ACTION_MOVE_UP_DOWN},
                {"MOVE_LEFT_RIGHT", VFX_ACTION_MOVE_LEFT_RIGHT}};
  for (const auto& entry : kTypes)
    if (StartsWith(name, entry.name)) return entry.type;
  return VFX_ACTION_EXIT;
}

// The text left to read from `cursor`.
class VfxReader {
 public:
  VfxReader(const char* text, DWORD size) : cursor_(text), end_(text + size) {}

  // Signed, so a cursor beyond the end counts as nothing left instead of a huge remainder.
  ptrdiff_t Left() const { return end_ - cursor_; }
  void ReadLine(char* line) { KZReadTextLine(&cursor_, line, VFX_LINE_SIZE, 1); }

 private:
  const char* cursor_;
  const char* end_;
};

void CopyName(char* out, const char* value) {
  strncpy(out, value, VFX_LINE_SIZE - 1);
  // strncpy writes no terminator when the source fills the whole count.
  out[VFX_LINE_SIZE - 1] = '\0';
}

// The block of an ACTION_TYPE line: exactly the next three lines, fewer at the end.
VfxAction ReadActionBlock(VfxReader* reader, const char* name) {
  VfxAction action{ActionType(name), 0.0f, 0.0f, 0.0f, VFX_WAITING};
  char line[VFX_LINE_SIZE];
  // Lines are used up whatever they hold. A block that leaves out ACTION_LIFE therefore swallows
  // the line after it, even if that is a key of its own such as LIFE=.
  for (int i = 0; i < 3 && reader->Left() > 0; ++i) {
    reader->ReadLine(line);
    if (const char* v = ValueOf(line, "ACTION_VALUE="))
      action.value = static_cast<float>(KZStringToFloatASC(v));
    else if (const char* s = ValueOf(line, "ACTION_START="))
      action.start = static_cast<float>(KZStringToFloatASC(s));
    else if (const char* l = ValueOf(line, "ACTION_LIFE="))
      action.life = static_cast<float>(KZStringToFloatASC(l));
  }
  // Done after the whole block because its three lines may come in any order; a value of 300
  // becomes 255.
  if (action.type == VFX_ACTION_ALPHA) action.value = ClampAlphaValue(action.value);
  return action;
}

// Applies one line to the definition. The reader is passed along because an ACTION_TYPE line has
// to read its block from it. A repeated plain key overwrites the earlier value, while each
// ACTION_TYPE appends another action; a line that matches no key changes nothing.
void ApplyKey(VfxReader* reader, const char* line, VfxDefinition* out) {
  const char* v;
  if ((v = ValueOf(line, "LIFE=")))
    out->life = static_cast<float>(KZStringToFloatASC(v));
  else if ((v = ValueOf(line, "ALPHA=")))
    out->alpha = ClampAlpha(KZStringToInt32ASC(v));
  else if ((v = ValueOf(line, "VMHFILE=")))
    CopyName(out->mesh_file, v);
  else if ((v = ValueOf(line, "VXTFILE=")))
    CopyName(out->texture_file, v);
  else if ((v = ValueOf(line, "START_TIME=")))
    out->start_time = static_cast<float>(KZStringToFloatASC(v));
  else if ((v = ValueOf(line, "POS_X=")))
    out->offset_x = static_cast<float>(KZStringToFloatASC(v));
  else if ((v = ValueOf(line, "POS_Y=")))
    out->offset_y = static_cast<float>(KZStringToFloatASC(v));
  else if ((v = ValueOf(line, "BASE_SCALE=")))
    out->base_scale = static_cast<float>(KZStringToFloatASC(v));
  else if ((v = ValueOf(line, "ACTION_TYPE=")))
    out->actions.push_back(ReadActionBlock(reader, v));
}

// Cuts the pointer down to an int so that it fits the %d of the log lines; on a 64-bit build only
// the low half remains.
int HolderWord(const void* holder) { return static_cast<int>(reinterpret_cast<intptr_t>(holder)); }

}  // namespace

void ParseVfx(const char* text, DWORD size, VfxDefinition* out) {
  VfxReader reader(text, size);
  char line[VFX_LINE_SIZE];
  // A single byte left over at the end is not read as a line.
  while (reader.Left() >= 2) {
    reader.ReadLine(line);
    if (line[0] == '\0' || line[0] == '#') continue;
    ApplyKey(&reader, line, out);
  }
  // Added after the last line so that it takes the final LIFE wherever that key stands in the
  // text. Being last also makes it run after the other actions in a frame.
  out->actions.push_back({VFX_ACTION_EXIT, 0.0f, 0.0f, out->life, VFX_WAITING});
}

// ---- zyvStaticSpriteFX ----

zyvStaticSpriteFX::~zyvStaticSpriteFX() { Release(); }

// ReleaseAll calls this and then deletes the sprite, whose destructor calls it again, so it has to
// bear a second call.
int zyvStaticSpriteFX::Release() {
  const int result = AnimatedSprite::Release();
  m_vActions.clear();
  return result;
}

int zyvStaticSpriteFX::Load(__KZZGA* archive, const char* file, const char* directory, int start_finished) {
  unsigned char* buffer = nullptr;
  const DWORD size = KZFileBufferRead(archive, file, &buffer);
  if (size == 0) return 0;
  VfxDefinition definition;
  // The output level is lowered only for the parse and then restored, so later messages keep the
  // caller's setting.
  const DWORD level = KZOutputGetLevel();
  KZOutputSetLevel(0);
  ParseVfx(reinterpret_cast<const char*>(buffer), size, &definition);
  KZOutputSetLevel(level);
  // The definition holds its own copies of the names and numbers, so the text can go before the
  // mesh and texture are loaded.
  KZFileBufferRelease(buffer);

  LoadMesh(archive, definition.mesh_file, directory);
  Setup(archive, definition.texture_file, 1.0f, definition.life, start_finished);
  const float s = definition.base_scale;
  // The file scale stays as the reference for SetScaleFactor, the run scale is what Start applies,
  // and the sprite scale is the base of the scale action.
  m_vRunScale = m_vFileScale = m_vSpriteScale = Vec3(s, s, s);
  SetName("zyvSSFx");
  m_vActions = definition.actions;
  m_fStartTime = definition.start_time;
  m_fOffsetX = definition.offset_x;
  m_fOffsetY = definition.offset_y;
  m_nLoadedAlpha = definition.alpha;
  m_fRotateAngle = m_fMovedX = m_fMovedY = 0.0f;
  return 1;
}

void zyvStaticSpriteFX::TurnPicture(float angle) {
  __VYRVMHMODEL* model = Model();
  // A mesh without frames has no frames[0] to write to.
  if (model == nullptr || model->frame_count == 0) return;
  const __KZVECTOR about_z{0.0f, 0.0f, angle};
  MatrixRotationYawPitchRoll(&model->frames[0].local, &about_z);
}

void zyvStaticSpriteFX::Start(float px, float py, float pz, float, float, float) {
  Vec3 view;
  if (m_pCameraController != nullptr && m_pCameraController->m_pCamera != nullptr)
    m_pCameraController->m_pCamera->GetAngles(&view);
  __KZMATRIX turn;
  MatrixRotationYawPitchRoll(&turn, &view);
  // The sideways offset is turned with the view, while the upward one is added along world y and
  // does not tilt with the camera. Without a camera, offsets of 2 and 1 at the point (10, 0, 5)
  // place the sprite at (8, 1, 5).
  const __KZVECTOR sideways{-m_fOffsetX, 0.0f, 0.0f};
  __KZVECTOR offset;
  Vec3TransformNormal(&offset, &sideways, &turn);
  const Vec3 place(px + offset.x, py + offset.y + m_fOffsetY, pz + offset.z);

  // The base class version is named outright; a plain Start with six floats would call this method
  // again without end.
  AnimatedSprite::Start(place.x, place.y, place.z, view.x, view.y, view.z);
  // Actions finished in an earlier run must wait again, or they would be skipped in this one.
  for (VfxAction& action : m_vActions) action.state = VFX_WAITING;
  m_vSpriteScale = m_vRunScale;
  SetScale(m_vRunScale.x, m_vRunScale.y, m_vRunScale.z);
  m_nCurrentAlpha = m_nActionAlpha = m_nLoadedAlpha;
  TurnPicture(m_fRotateAngle);
  m_fRotateAngle = m_fMovedX = m_fMovedY = 0.0f;
  m_fClock = 0.0f;
  m_vBasePosition = place;
  // Copied, so the loaded delay is still there for the next run.
  m_fDelayLeft = m_fStartTime;
}

void zyvStaticSpriteFX::RunRotate(VfxAction* action, float e) {
  // An action with a life of 0 fails this test at once, because e is never negative here, and so
  // the division below is not reached. The other action types rely on the same order.
  if (e < action->life) {
    action->state = VFX_RUNNING;
    // A value of 3 over a life of 2 s gives 0.75 radians after 0.5 s. The angle is always worked
    // out from the start of the action, so frame times add no error.
    const float a = action->value * e / action->life;
    KZOutputString(u"=================>zyvStaticSpriteFX::Action_Rotate %f, %d\n", a, HolderWord(m_pMesh));
    // The picture shows the angle reached so far.
    TurnPicture(a);
    m_fRotateAngle = a;
    return;
  }
  // The turn ends at the full angle and holds it.
  action->state = VFX_DONE;
  TurnPicture(action->value);
  m_fRotateAngle = action->value;
  KZOutputString(u"==========================>zyvStaticSpriteFX::Action_Rotate End\n");
}

// Moves the sprite by the part of the way not yet covered, along the picture's own axes. Each step
// is turned by the current rotation, so a camera that swings during the move bends the path but
// leaves the steps already taken in place.
void zyvStaticSpriteFX::RunMove(VfxAction* action, float e) {
  const bool sideways = action->type == VFX_ACTION_MOVE_LEFT_RIGHT;
  float& moved = sideways ? m_fMovedX : m_fMovedY;
  // The last frame covers what is left, so a move always ends at its full value.
  const bool running = e < action->life;
  const float d = running ? action->value * e / action->life : action->value;
  // For a value of 10 over 2 s, the distance is 2.5 at 0.5 s and 3.75 at 0.75 s, so that second
  // frame adds 1.25.
  const float step = d - moved;
  moved = d;
  const __KZVECTOR local{sideways ? step : 0.0f, sideways ? 0.0f : step, 0.0f};
  Vec3 angles = m_vRotation;
  if (Model() != nullptr) m_pMesh->GetRotation(&angles);
  __KZMATRIX turn;
  MatrixRotationYawPitchRoll(&turn, &angles);
  __KZVECTOR along;
  Vec3TransformNormal(&along, &local, &turn);
  m_vBasePosition = Vec3(m_vBasePosition.x + along.x, m_vBasePosition.y + along.y, m_vBasePosition.z + along.z);
  SetPosition(m_vBasePosition.x, m_vBasePosition.y, m_vBasePosition.z);
  if (running) {
    action->state = VFX_RUNNING;
    return;
  }
  action->state = VFX_DONE;
  // The next move on this axis has to measure its distance from zero.
  moved = 0.0f;
  m_vBasePosition = m_vPosition;
}

void zyvStaticSpriteFX::RunAction(VfxAction* action) {
  // Seconds since this action began; Update calls only once the start time is reached, so it is 0
  // or more.
  const float e = m_fClock - action->start;
  switch (action->type) {
    case VFX_ACTION_SCALE:
      if (e < action->life) {
        action->state = VFX_RUNNING;
        if (VYRDEPICTFIELDS* node = Model() != nullptr ? m_pMesh->Node() : nullptr) {
          // Worked out from the scale set at Start and not from the last frame, so the growth does
          // not compound: a value of 0.5 over 2 s gives a factor of 1.25 after 1 s.
          const float f = 1.0f + action->value * e / action->life;
          node->local._11 = m_vSpriteScale.x * f;
          node->local._22 = m_vSpriteScale.y * f;
          node->local._33 = m_vSpriteScale.z * f;
        }
      } else {
        action->state = VFX_DONE;
      }
      break;
    case VFX_ACTION_ALPHA:
      if (e < action->life) {
        action->state = VFX_RUNNING;
        const INT from = m_nActionAlpha;
        // For this type the value is the alpha to reach, not an amount to add. From 200 to 0 over
        // 2 s, the alpha after 0.5 s is 150.
        const INT to = static_cast<INT>(action->value);
        m_nCurrentAlpha = from - static_cast<INT>(static_cast<float>(from - to) * e / action->life);
      } else {
        action->state = VFX_DONE;
        // The next alpha action starts from what is shown now, not from the loaded alpha.
        m_nActionAlpha = m_nCurrentAlpha;
      }
      break;
    case VFX_ACTION_ROTATE:
      RunRotate(action, e);
      break;
    case VFX_ACTION_MOVE_UP_DOWN:
    case VFX_ACTION_MOVE_LEFT_RIGHT:
      RunMove(action, e);
      break;
    case VFX_ACTION_EXIT:
      // Compares the run's clock itself, not the time since the action's start, so the life counts
      // from the end of the delay.
      if (m_fClock > action->life) {
        TurnPicture(m_fRotateAngle);
        KZOutputString(u"==================>zyvStaticSpriteFX Action_Exit %f  , %d\n", m_fRotateAngle,
                       HolderWord(m_pMesh));
        m_fRotateAngle = 0.0f;
        Stop();
      } else if (action->state == VFX_WAITING) {
        action->state = VFX_RUNNING;
        m_fLife = action->life;
      }
      break;
    default:
      break;
  }
}

int zyvStaticSpriteFX::Update(float seconds) {
  if (m_bFinished) return 0;
  m_fClock += seconds;
  if (m_fDelayLeft > 0.0f) {
    // The delay is not counted down; the clock is compared with it and then restarted, so that
    // action times count from here. With a delay of 0.5 and frames of 0.3 s, the second frame ends
    // the wait at 0.6 and the extra 0.1 is dropped.
    if (m_fDelayLeft > m_fClock) return 0;
    m_fDelayLeft = 0.0f;
    m_fClock = 0.0f;
  }
  for (VfxAction& action : m_vActions)
    if (action.state != VFX_DONE && action.start <= m_fClock) RunAction(&action);
  if (m_pCameraController != nullptr && m_pCameraController->m_pCamera != nullptr) {
    Vec3 view;
    m_pCameraController->m_pCamera->GetAngles(&view);
    // Repeated each frame so that the picture keeps facing a camera that turns during the run.
    SetRotation(view.x, view.y, view.z);
  }
  return AnimatedSprite::Update(seconds);
}

int zyvStaticSpriteFX::Render(float seconds) {
  if (m_bFinished || m_fDelayLeft > 0.0f) return 0;
  if (HasRunningTexture()) BindTexture();
  VYRTurnAlphaBlend(1);
  VYRTurnAlphaTestCmp(1, 1, kGreaterEqual);
  // The clamp is needed because SetAction takes alpha values without limiting them.
  VYRTurnAlphaBlendTransparent(static_cast<DWORD>(ClampAlpha(m_nCurrentAlpha)));
  const int drawn = Draw(seconds, nullptr);
  // Blending, alpha test and opacity are shared device state, so they are reset for the next draw.
  VYRTurnAlphaBlendTransparent(255);
  VYRTurnAlphaTest(0);
  VYRTurnAlphaBlend(0);
  return drawn;
}

// Multiplies the file's scale, not the current one, so repeated calls do not add up: a base scale
// of 2 with a factor of 1.5 is 3 each time. A run in progress keeps its scale until the next
// Start.
void zyvStaticSpriteFX::SetScaleFactor(float f) {
  m_vRunScale = Vec3(f * m_vFileScale.x, f * m_vFileScale.y, f * m_vFileScale.z);
}

// Takes effect at the next Start, which copies it into the running delay.
void zyvStaticSpriteFX::SetStartTime(float seconds) { m_fStartTime = seconds; }

void zyvStaticSpriteFX::SetOffsets(float sideways, float upward) {
  m_fOffsetX = sideways;
  m_fOffsetY = upward;
}

void zyvStaticSpriteFX::SetCamera(CameraController* camera) { m_pCameraController = camera; }

// The exit action writes its own life over this field when it first runs within that life, so a
// value set before then is replaced.
void zyvStaticSpriteFX::SetLife(float life) { m_fLife = life; }

TextureResource* zyvStaticSpriteFX::GetTexture() const { return m_pTexture; }

const Vec3& zyvStaticSpriteFX::GetSpriteScale() const { return m_vSpriteScale; }

// The state is left alone, so an action already done stays done until the next Start. After a load
// the last index is the exit action.
void zyvStaticSpriteFX::SetAction(DWORD index, INT type, float value, float start, float life) {
  if (index >= m_vActions.size()) return;
  VfxAction& action = m_vActions[index];
  action.type = type;
  action.value = value;
  action.start = start;
  action.life = life;
}

// ---- zyvStaticSpriteFX_EX ----

zyvStaticSpriteFX_EX::~zyvStaticSpriteFX_EX() { ReleaseAll(); }

// Drops the pointers only; whoever calls this must hold the sprites elsewhere and delete them.
void zyvStaticSpriteFX_EX::Clear() { m_vSprites.clear(); }

void zyvStaticSpriteFX_EX::ReleaseAll() {
  for (zyvStaticSpriteFX* sprite : m_vSprites) {
    sprite->Release();
    delete sprite;
  }
  m_vSprites.clear();
}

void zyvStaticSpriteFX_EX::RenderAll(float seconds) {
  // Depth writes are off so that the transparent parts of one sprite do not hide the sprites drawn
  // after it.
  VYRTurnZWrite(0);
  for (zyvStaticSpriteFX* sprite : m_vSprites) sprite->Render(seconds);
  VYRTurnZWrite(1);
}

void zyvStaticSpriteFX_EX::UpdateAll(float seconds) {
  for (zyvStaticSpriteFX* sprite : m_vSprites) sprite->Update(seconds);
}

// Sprites are only appended, so the returned index stays good until Clear or ReleaseAll; -1 means
// that the sprite could not be allocated.
INT zyvStaticSpriteFX_EX::Add(__KZZGA* archive, const char* file, const char* directory, int start_finished) {
  auto* sprite = new (std::nothrow) zyvStaticSpriteFX();
  if (sprite == nullptr) return -1;
  sprite->Load(archive, file, directory, start_finished);
  m_vSprites.push_back(sprite);
  return static_cast<INT>(m_vSprites.size()) - 1;
}

void zyvStaticSpriteFX_EX::StartAll(float px, float py, float pz, float rx, float ry, float rz) {
  for (zyvStaticSpriteFX* sprite : m_vSprites) sprite->Start(px, py, pz, rx, ry, rz);
}

void zyvStaticSpriteFX_EX::FinishAll() {
  // Update and Render both return early on this flag, so the sprite stays idle until it is started
  // again.
  for (zyvStaticSpriteFX* sprite : m_vSprites) sprite->m_bFinished = 1;
}

void zyvStaticSpriteFX_EX::SetCameraAll(CameraController* camera) {
  for (zyvStaticSpriteFX* sprite : m_vSprites) sprite->SetCamera(camera);
}

void zyvStaticSpriteFX_EX::SetScaleAll(float f) {
  for (zyvStaticSpriteFX* sprite : m_vSprites) sprite->SetScaleFactor(f);
}

void zyvStaticSpriteFX_EX::SetStartTime(INT index, float seconds) {
  // The negative test comes first because the cast would turn -1 into a very large index.
  if (index < 0 || static_cast<size_t>(index) >= m_vSprites.size()) return;
  m_vSprites[static_cast<size_t>(index)]->SetStartTime(seconds);
}

void zyvStaticSpriteFX_EX::SetOffsets(INT index, float sideways, float upward) {
  if (index < 0 || static_cast<size_t>(index) >= m_vSprites.size()) return;
  m_vSprites[static_cast<size_t>(index)]->SetOffsets(sideways, upward);
}

// Points into the mesh's own node, so the caller sees later moves through it and must drop it
// before the sprite is released.
__KZVECTOR* zyvStaticSpriteFX_EX::GetFirstPosition() {
  if (m_vSprites.empty()) return nullptr;
  zyvStaticSpriteFX* first = m_vSprites.front();
  VYRDEPICTFIELDS* node = first->Model() != nullptr ? first->m_pMesh->Node() : nullptr;
  return node != nullptr ? &node->position : nullptr;
}

// ---- helpers ----

float* Vec2Subtract(float out[2], const float a[2], const float b[2]) {
  out[0] = a[0] - b[0];
  out[1] = a[1] - b[1];
  return out;
}

float* Vec2Scale(float out[2], const float v[2], float s) {
  out[0] = v[0] * s;
  out[1] = v[1] * s;
  return out;
}

int SetPrimitiveRotation(VYRIPRIMITIVE* primitive, float x, float y, float z) {
  return VYRPrimitiveSetRotation(primitive, x, y, z);
}
