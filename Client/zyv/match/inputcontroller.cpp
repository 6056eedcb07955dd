#include "match/inputcontroller.h"

#include <string>

#include "kzoutput.h"
#include "match/itemslotbar.h"
#include "match/matchworld.h"
#include "match/pcoutlet.h"
#include "match/zyvpc.h"
#include "match/zyvtarget.h"
#include "shell/application.h"
#include "shell/cameracontroller.h"
#include "shell/soundmanager.h"

namespace {

const int kSoundEmptyArm = 302;
const float kTurnPerPixel = 0.002f;
const float kPitchPerPixel = 0.001f;
const float kAimLength = 10.0f;
const float kBoostNeeds = 10.0f;  // booster energy above this lets a boost start
const int kSpecialRunning = 2;    // special-attack state from which keys wait

bool SpecialRunning(const zyvPC* pc) { return pc->m_nSpecialState >= kSpecialRunning; }
bool MovementDisabled(const zyvPC* pc) { return (pc->m_nMoveFlags & PC_MOVE_DISABLED) != 0; }
bool Dashing(const zyvPC* pc) { return (pc->m_nMoveFlags & PC_MOVE_DASH) != 0; }
bool IsMoveKey(int key) { return key == 'W' || key == 'S' || key == 'A' || key == 'D'; }

// The debug output has a "[Control]" line for every control the match takes, and the
// same line ending in " refused" for one it refuses.
void WriteControl(const std::string& control, bool taken) {
  KZOutputStringASC("[Control] %s%s\n", control.c_str(), taken ? "" : " refused");
}

// The control a key gives, as its line names it; empty for a key that gives none.
std::string ControlOfKey(int key) {
  if (IsMoveKey(key)) return std::string("walk ") + static_cast<char>(key);
  if (key >= '1' && key <= '3') return std::string("arm ") + static_cast<char>(key);
  switch (key) {
    case VK_TAB:
      return "slots board shown";
    case VK_SPACE:
      return "boost";
    case 'C':
      return "view held";
    case 'E':
      return "item";
    case 'F':
      return "special attack";
    case 'Q':
      return "radar";
    default:
      return "";
  }
}

std::string WheelControl(const VYREVENT& event) { return "wheel " + std::to_string(static_cast<int>(event.c)); }

// The line of a control refused with every other (in the start pose, or a key while
// down); events that give no control have none.
void WriteRefused(const VYREVENT& event) {
  std::string control;
  switch (event.code) {
    case WM_MOUSEMOVE:
      control = "turn";
      break;
    case WM_LBUTTONDOWN:
      control = "fire arm";
      break;
    case WM_RBUTTONDOWN:
      control = "basic shot";
      break;
    case WM_MOUSEWHEEL:
      control = WheelControl(event);
      break;
    case WM_KEYDOWN:
      control = ControlOfKey(EventKey(event));
      break;
    default:
      break;
  }
  if (!control.empty()) WriteControl(control, false);
}

// A key's control refused: its line, and `result` as HandleInput returns it.
int RefuseKey(int key, int result) {
  WriteControl(ControlOfKey(key), false);
  return result;
}

// One axis: the new coordinate, or `at` when it is far enough from both edges.
LONG WrapAxis(LONG at, LONG low, LONG high, INT* moved) {
  if (at >= high - INPUT_CURSOR_EDGE) {
    *moved = 1;
    return low + INPUT_CURSOR_INSET;
  }
  if (at <= low + INPUT_CURSOR_EDGE) {
    *moved = 1;
    return high - INPUT_CURSOR_INSET;
  }
  return at;
}

void PressMoveHandler(zyvPC* pc, int key, int down) {
  switch (key) {
    case 'W':
      pc->OnForwardKey(down);
      break;
    case 'S':
      pc->OnBackKey(down);
      break;
    case 'A':
      pc->OnLeftKey(down);
      break;
    default:
      pc->OnRightKey(down);
      break;
  }
}

// The aim a shot starts with: the camera's view direction, ten units long.
Vec3 CameraAim(const CameraController* camera) {
  const Vec3 forward = CameraViewDirection(camera);
  return Vec3(forward.x * kAimLength, forward.y * kAimLength, forward.z * kAimLength);
}

}  // namespace

CursorWrap WrapCursor(int x, int y, const RECT& client, const RECT& window) {
  CursorWrap wrap{};
  wrap.client.x = WrapAxis(x, client.left, client.right, &wrap.bMoved);
  wrap.client.y = WrapAxis(y, client.top, client.bottom, &wrap.bMoved);
  wrap.screen.x = window.left + wrap.client.x;
  wrap.screen.y = window.top + wrap.client.y;
  return wrap;
}

int InputController::Create() {
  if (g_pSoundManager != nullptr) g_pSoundManager->Load(kSoundEmptyArm, 0, 0, 0);
  return 1;
}

void InputController::Update(float seconds) {
  KeepCursorInside();
  m_fFrameTurn = 0.0f;
  m_fFramePitch = 0.0f;
  if (m_pPC == nullptr) return;
  if (m_fTapTime > 0.0f) m_fTapTime -= seconds;
  if (!Dashing(m_pPC) && m_fTapTime <= 0.0f) m_nLastKey = 0;
}

// A frame may bring several moves: each adds its own, so the frame turns and tilts by the
// whole way the pointer went.
void InputController::TurnWithMouse(const VYREVENT& event, zyvPC* pc, CameraController* camera) {
  const int x = static_cast<int>(event.a);
  const int y = static_cast<int>(event.b);
  const int dx = m_nMouseX != 0 ? x - m_nMouseX : 0;
  const int dy = m_nMouseY != 0 ? y - m_nMouseY : 0;
  if (dx != 0) KZOutputStringASC("[Control] turn %d\n", dx);
  m_fFrameTurn += static_cast<float>(dx) * kTurnPerPixel;
  m_fFramePitch += static_cast<float>(dy) * kPitchPerPixel;
  pc->m_fTurn = m_fFrameTurn;
  if (camera != nullptr) camera->m_fPitchDelta = m_fFramePitch;
  m_nMouseX = x;
  m_nMouseY = y;
  m_bMoved = 1;
}

// Once a frame, after all its moves: the moves a frame brings were made before the cursor
// is put back, so they all count from where the cursor was, and the next frame's from
// where it is put.
void InputController::KeepCursorInside() {
  if (m_bMoved == 0) return;
  m_bMoved = 0;
  __KZRECT area{};
  RECT window{};
  if (VYRGetClientRect(&area) == 0 || GetWindowRect(VYRGetHWND(), &window) == 0) return;
  const RECT client{area.left, area.top, area.right, area.bottom};
  const CursorWrap wrap = WrapCursor(m_nMouseX, m_nMouseY, client, window);
  if (wrap.bMoved == 0) return;
  m_nMouseX = wrap.client.x;
  m_nMouseY = wrap.client.y;
  SetCursorPos(wrap.screen.x, wrap.screen.y);
}

int InputController::MoveKey(zyvPC* pc, int key, int down) {
  if (down != 0) {
    if (MovementDisabled(pc)) return RefuseKey(key, 0);
    WriteControl(ControlOfKey(key), true);
    if (m_nLastKey == key && m_fTapTime > 0.0f) {
      pc->SetDash(1);
    } else if (m_nLastKey == 0 && m_bFirstTap == 0) {
      m_bFirstTap = 1;
      m_fTapTime = INPUT_TAP_WINDOW;
    }
  } else if (m_nLastKey == 0) {
    m_nLastKey = key;
    m_bFirstTap = 0;
  } else if (Dashing(pc) && m_nLastKey == key) {
    pc->SetDash(0);
    m_fTapTime = 0.0f;
    m_nLastKey = 0;
  }
  PressMoveHandler(pc, key, down);
  return 1;
}

void InputController::FireWeapon(zyvPC* pc, CameraController* camera) {
  int fired = 0;
  if (pc->CanFire(0)) {
    Vec3 aim = CameraAim(camera);
    fired = pc->Fire(&aim);
  }
  WriteControl("fire arm", fired != 0);
  if (m_pAimTarget != nullptr && m_pAimTarget->m_bEmpty != 0) {
    m_pAimTarget->BlinkEmpty();
    if (g_pSoundManager != nullptr) g_pSoundManager->Play(kSoundEmptyArm, nullptr, nullptr, 0);
  }
  pc->m_nFireHeld = 1;
}

void InputController::FireBasicShot(zyvPC* pc, CameraController* camera) {
  int fired = 0;
  if (pc->CanFire(1)) {
    pc->m_bExtraShot = 1;
    Vec3 aim = CameraAim(camera);
    fired = pc->Fire(&aim);
  }
  WriteControl("basic shot", fired != 0);
  pc->m_nFireHeld = 1;
}

int InputController::HandleMouse(const VYREVENT& event, zyvPC* pc, CameraController* camera) {
  switch (event.code) {
    case WM_MOUSEMOVE:
      TurnWithMouse(event, pc, camera);
      break;
    case WM_LBUTTONDOWN:
      FireWeapon(pc, camera);
      break;
    case WM_RBUTTONDOWN:
      FireBasicShot(pc, camera);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      pc->m_nFireHeld = 0;
      break;
    case WM_MOUSEWHEEL:
      WriteControl(WheelControl(event), !SpecialRunning(pc) && pc->NextArm(static_cast<int>(event.c)) != 0);
      break;
    default:
      return 0;
  }
  return 1;
}

void InputController::UseItem(zyvPC* pc, const ItemSlotBar* items) {
  if (items == nullptr || items->m_nSlotKind[0] == kItemSlotEmpty || (pc->m_nMoveFlags & PC_MOVE_BOOST) != 0) {
    RefuseKey('E', 1);
    return;
  }
  WriteControl("item " + std::to_string(items->m_nSlotId[0]), true);
  pc->m_pOutlet->SendItemUse(items->m_nSlotId[0]);
}

int InputController::KeyDown(int key, zyvPC* pc, CameraController* camera, const ItemSlotBar* items) {
  if (IsMoveKey(key)) return MoveKey(pc, key, 1);
  switch (key) {
    case VK_SPACE:
      if (SpecialRunning(pc)) return RefuseKey(key, 1);
      if (MovementDisabled(pc)) return RefuseKey(key, 0);
      if (pc->m_fBp <= kBoostNeeds) return RefuseKey(key, 1);
      WriteControl(ControlOfKey(key), true);
      pc->SetBoosting(1);
      return 1;
    case '1':
    case '2':
    case '3':
      if (SpecialRunning(pc) || pc->IsArmBlocked(key - '0')) return RefuseKey(key, 1);
      WriteControl(ControlOfKey(key), true);
      pc->m_pOutlet->SendArmRequest(static_cast<BYTE>(key - '0'));
      return 1;
    case 'C':
      WriteControl(ControlOfKey(key), true);
      if (camera != nullptr) camera->ToggleView(1);
      return 1;
    case 'F':
      if (pc->m_bSpecialReady == 0) return RefuseKey(key, 1);
      WriteControl(ControlOfKey(key), true);
      pc->m_pOutlet->SendSpecialRequest();
      return 1;
    case 'Q':
      WriteControl(ControlOfKey(key), true);
      pc->ToggleRadar(1);
      return 1;
    case 'E':
      if (SpecialRunning(pc)) return RefuseKey(key, 1);
      UseItem(pc, items);
      return 1;
    default:
      return 1;
  }
}

int InputController::KeyUp(int key, zyvPC* pc, CameraController* camera) {
  if (IsMoveKey(key)) return MoveKey(pc, key, 0);
  if (key == VK_SPACE) pc->SetBoosting(0);
  if (key == 'C' && camera != nullptr) camera->ToggleView(0);
  return 1;
}

int InputController::HandleInput(const VYREVENT* event, zyvPC* pc, CameraController* camera, ItemSlotBar* items) {
  if (event == nullptr || pc == nullptr) return 0;
  if (pc->m_nState == PC_STATE_START_POSE) {
    WriteRefused(*event);
    return 0;
  }
  const bool keyDown = event->code == WM_KEYDOWN;
  const bool keyUp = event->code == WM_KEYUP;
  if ((keyDown || keyUp) && EventKey(*event) == VK_TAB) {
    KZOutputStringASC("[Control] slots board %s\n", keyDown ? "shown" : "hidden");
    if (m_pBoard != nullptr) m_pBoard->SetSlotsVisible(keyDown ? 1 : 0);
    return 1;
  }
  if (HandleMouse(*event, pc, camera) != 0) return 1;
  if (pc->m_nState == PC_STATE_DOWN) {
    WriteRefused(*event);
    return 0;
  }
  if (keyDown) return KeyDown(EventKey(*event), pc, camera, items);
  if (keyUp) return KeyUp(EventKey(*event), pc, camera);
  return 1;
}

int ObserverInputController::HandleInput(const VYREVENT* event, zyvPC* pc, CameraController* camera,
                                         ItemSlotBar* /*items*/) {
  if (event == nullptr || pc == nullptr || pc->m_nState == PC_STATE_START_POSE || MovementDisabled(pc)) return 0;
  if (event->code == WM_MOUSEMOVE) {
    TurnWithMouse(*event, pc, camera);
    return 1;
  }
  if (event->code != WM_KEYDOWN && event->code != WM_KEYUP) return 0;
  const int key = EventKey(*event);
  const int down = event->code == WM_KEYDOWN ? 1 : 0;
  if (down != 0 && key >= '1' && key <= '8') m_nWatched = key - '0';
  if (IsMoveKey(key)) MoveKey(pc, key, down);
  return 1;
}
