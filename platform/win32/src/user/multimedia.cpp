// Windows multimedia over SDL: the timer resolution and the joysticks.
#include <map>

#include "mmsystem.h"
#include "user_state.h"

namespace {

constexpr UINT kJoystickIds = 16;
constexpr UINT kAxisMaximum = 65535;
constexpr UINT kAxes = 6;
constexpr UINT kMaxButtons = 32;
constexpr UINT kPeriodMin = 10;
constexpr UINT kPeriodMax = 1000;

std::mutex& JoystickLock() {
  static std::mutex lock;
  return lock;
}

// Opened sticks by SDL device index; guarded by JoystickLock().
std::map<int, SDL_Joystick*>& OpenSticks() {
  static std::map<int, SDL_Joystick*> sticks;
  return sticks;
}

bool EnsureJoysticks() {
  static bool ready = [] {
    // The sticks are read when asked; their events would only fill the queue.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    SDL_JoystickEventState(SDL_IGNORE);
    return true;
  }();
  return ready;
}

// The plugged stick with this id, opened; null when there is none.
SDL_Joystick* StickLocked(UINT id) {
  SDL_JoystickUpdate();
  auto& sticks = OpenSticks();
  auto found = sticks.find(static_cast<int>(id));
  if (found != sticks.end()) {
    if (SDL_JoystickGetAttached(found->second) &&
        SDL_JoystickGetDeviceInstanceID(static_cast<int>(id)) == SDL_JoystickInstanceID(found->second))
      return found->second;
    SDL_JoystickClose(found->second);
    sticks.erase(found);
  }
  if (static_cast<int>(id) >= SDL_NumJoysticks()) return nullptr;
  SDL_Joystick* stick = SDL_JoystickOpen(static_cast<int>(id));
  if (stick != nullptr) sticks[static_cast<int>(id)] = stick;
  return stick;
}

void CopyName(const char* utf8, WCHAR* out, size_t capacity) {
  std::u16string name = bxuser::WideFromUtf8(utf8 != nullptr ? utf8 : "");
  size_t length = name.size() < capacity ? name.size() : capacity - 1;
  name.copy(out, length);
  out[length] = 0;
}

DWORD AxisPosition(SDL_Joystick* stick, int axis) {
  if (axis >= SDL_JoystickNumAxes(stick)) return 0;
  return static_cast<DWORD>(SDL_JoystickGetAxis(stick, axis) + 32768);
}

DWORD PovOf(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return JOY_POVFORWARD;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return JOY_POVRIGHT;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return JOY_POVBACKWARD;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return JOY_POVLEFT;
    case SDL_HAT_LEFTUP: return 31500;
    default: return JOY_POVCENTERED;
  }
}

}  // namespace

MMRESULT timeBeginPeriod(UINT period) { return period >= 1 ? TIMERR_NOERROR : TIMERR_NOCANDO; }

MMRESULT timeEndPeriod(UINT period) { return period >= 1 ? TIMERR_NOERROR : TIMERR_NOCANDO; }

UINT joyGetNumDevs() { return kJoystickIds; }

MMRESULT joyGetDevCapsW(UINT_PTR id, LPJOYCAPSW caps, UINT size) {
  if (caps == nullptr || size != sizeof(JOYCAPSW)) return MMSYSERR_INVALPARAM;
  if (id >= kJoystickIds || !EnsureJoysticks()) return JOYERR_PARMS;
  std::lock_guard<std::mutex> lock(JoystickLock());
  SDL_Joystick* stick = StickLocked(static_cast<UINT>(id));
  if (stick == nullptr) return JOYERR_PARMS;
  *caps = JOYCAPSW{};
  caps->wMid = SDL_JoystickGetVendor(stick);
  caps->wPid = SDL_JoystickGetProduct(stick);
  CopyName(SDL_JoystickName(stick), caps->szPname, MAXPNAMELEN);
  UINT axes = static_cast<UINT>(SDL_JoystickNumAxes(stick));
  UINT* ranges[kAxes][2] = {{&caps->wXmin, &caps->wXmax}, {&caps->wYmin, &caps->wYmax}, {&caps->wZmin, &caps->wZmax},
                           {&caps->wRmin, &caps->wRmax}, {&caps->wUmin, &caps->wUmax}, {&caps->wVmin, &caps->wVmax}};
  for (UINT axis = 0; axis < kAxes && axis < axes; ++axis) *ranges[axis][1] = kAxisMaximum;
  UINT buttons = static_cast<UINT>(SDL_JoystickNumButtons(stick));
  caps->wNumButtons = buttons < kMaxButtons ? buttons : kMaxButtons;
  caps->wPeriodMin = kPeriodMin;
  caps->wPeriodMax = kPeriodMax;
  if (axes > 2) caps->wCaps |= JOYCAPS_HASZ;
  if (axes > 3) caps->wCaps |= JOYCAPS_HASR;
  if (axes > 4) caps->wCaps |= JOYCAPS_HASU;
  if (axes > 5) caps->wCaps |= JOYCAPS_HASV;
  if (SDL_JoystickNumHats(stick) > 0) caps->wCaps |= JOYCAPS_HASPOV | JOYCAPS_POV4DIR;
  caps->wMaxAxes = kAxes;
  caps->wNumAxes = axes < kAxes ? axes : kAxes;
  caps->wMaxButtons = kMaxButtons;
  return JOYERR_NOERROR;
}

MMRESULT joyGetPosEx(UINT id, LPJOYINFOEX info) {
  if (info == nullptr || info->dwSize != sizeof(JOYINFOEX) || id >= kJoystickIds) return JOYERR_PARMS;
  if (!EnsureJoysticks()) return JOYERR_UNPLUGGED;
  std::lock_guard<std::mutex> lock(JoystickLock());
  SDL_Joystick* stick = StickLocked(id);
  if (stick == nullptr) return JOYERR_UNPLUGGED;
  DWORD flags = info->dwFlags;
  DWORD* positions[kAxes] = {&info->dwXpos, &info->dwYpos, &info->dwZpos,
                             &info->dwRpos, &info->dwUpos, &info->dwVpos};
  for (UINT axis = 0; axis < kAxes; ++axis)
    if (flags & (JOY_RETURNX << axis)) *positions[axis] = AxisPosition(stick, static_cast<int>(axis));
  if (flags & JOY_RETURNBUTTONS) {
    info->dwButtons = 0;
    info->dwButtonNumber = 0;
    int buttons = SDL_JoystickNumButtons(stick);
    for (int button = 0; button < buttons && button < static_cast<int>(kMaxButtons); ++button) {
      if (!SDL_JoystickGetButton(stick, button)) continue;
      info->dwButtons |= 1u << button;
      ++info->dwButtonNumber;
    }
  }
  if (flags & JOY_RETURNPOV)
    info->dwPOV = SDL_JoystickNumHats(stick) > 0 ? PovOf(SDL_JoystickGetHat(stick, 0)) : JOY_POVCENTERED;
  return JOYERR_NOERROR;
}
