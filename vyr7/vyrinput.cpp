/*
 * Turns the state of two mapped joysticks into key events and answers questions about keys, mouse
 * and sticks from the frame that vyr::Framework() returns. Attaching a stick fills its record in
 * frame->joysticks; PollJoysticks then compares each attached stick with the flags in
 * frame->joystick_keys and pushes an event where a direction or button has changed. The VYRGet
 * functions read the frame's tables, except that the left and right modifier keys and
 * VYRGetJoystickState ask the system directly. Without a frame, the functions that need one return
 * 0 or null.
 */
#include "vyrinput.h"

#include "vyrprivate.h"

namespace {

// Indices into a stick's key flags after its 16 buttons.
enum Direction { kYMin, kYMax, kXMin, kXMax };

// Each row follows the order of Direction, because PollAxis uses one Direction value to index both
// this row and the flags.
const BYTE kDirectionKeys[VYR_JOYSTICKS][4] = {
    {VYR_JOYSTICK0_Y_MIN, VYR_JOYSTICK0_Y_MAX, VYR_JOYSTICK0_X_MIN, VYR_JOYSTICK0_X_MAX},
    {VYR_JOYSTICK1_Y_MIN, VYR_JOYSTICK1_Y_MAX, VYR_JOYSTICK1_X_MIN, VYR_JOYSTICK1_X_MAX},
};
// Button n has the first code plus n, so 16 buttons fill 0xC0-0xCF for stick 0 and 0xD0-0xDF for
// stick 1, ending just below the direction codes.
const BYTE kFirstButtonKeys[VYR_JOYSTICKS] = {VYR_JOYSTICK0_BUTTON1, VYR_JOYSTICK1_BUTTON1};

// The flag remembers what was last reported, so a key held over many polls gives one 256 event.
// Key 0xE0 travels as 0xE00000.
void PressJoystickKey(BYTE& flag, BYTE key) {
  if (flag) return;
  flag = 1;
  VYRPushEvent(256, static_cast<intptr_t>(key) << 16, 0, 0, 0);
}

void ReleaseJoystickKey(BYTE& flag, BYTE key) {
  if (!flag) return;
  flag = 0;
  VYRPushEvent(257, static_cast<intptr_t>(key) << 16, 0, 0, 0);
}

// One axis: exactly at its minimum or maximum presses that direction (releasing the
// other first); anywhere else releases both.
void PollAxis(BYTE* flags, const BYTE* keys, DWORD position, DWORD minimum, DWORD maximum, Direction low,
              Direction high) {
  // For x at its maximum, high is kXMax (3): the flag is flags[19] and stick 0's key is 0xE3. A
  // stick that jumps from one end to the other between polls still gets its release before the new
  // press.
  if (position == minimum) {
    ReleaseJoystickKey(flags[VYR_JOYSTICK_BUTTONS + high], keys[high]);
    PressJoystickKey(flags[VYR_JOYSTICK_BUTTONS + low], keys[low]);
  } else if (position == maximum) {
    ReleaseJoystickKey(flags[VYR_JOYSTICK_BUTTONS + low], keys[low]);
    PressJoystickKey(flags[VYR_JOYSTICK_BUTTONS + high], keys[high]);
  } else {
    ReleaseJoystickKey(flags[VYR_JOYSTICK_BUTTONS + low], keys[low]);
    ReleaseJoystickKey(flags[VYR_JOYSTICK_BUTTONS + high], keys[high]);
  }
}

void PollStick(VYRIFRAMEWORK* frame, UINT stick) {
  const __VYRJOYSTICK& joystick = frame->joysticks[stick];
  JOYINFOEX info{};
  // joyGetPosEx needs the structure's size and the wanted fields set before the call.
  info.dwSize = sizeof(info);
  info.dwFlags = JOY_RETURNALL;
  if (!joystick.attached || joyGetPosEx(joystick.id, &info) != JOYERR_NOERROR) return;
  BYTE* flags = frame->joystick_keys[stick];
  const BYTE* keys = kDirectionKeys[stick];
  PollAxis(flags, keys, info.dwXpos, joystick.x_min, joystick.x_max, kXMin, kXMax);
  PollAxis(flags, keys, info.dwYpos, joystick.y_min, joystick.y_max, kYMin, kYMax);
  if (!(info.dwFlags & JOY_RETURNBUTTONS)) return;
  for (UINT button = 0; button < VYR_JOYSTICK_BUTTONS; ++button) {
    // Button index 3 of stick 1 is tested with mask 8 and reported as key 0xD3.
    BYTE key = static_cast<BYTE>(kFirstButtonKeys[stick] + button);
    if (info.dwButtons & (1u << button)) {
      PressJoystickKey(flags[button], key);
    } else {
      ReleaseJoystickKey(flags[button], key);
    }
  }
}

bool ReadState(UINT id, JOYINFOEX* info) {
  *info = JOYINFOEX{};
  info->dwSize = sizeof(*info);
  info->dwFlags = JOY_RETURNALL;
  return joyGetPosEx(id, info) == JOYERR_NOERROR;
}

// The capacity counts the terminator and must be at least 1: with 32, at most 31 characters are
// copied and the rest is cut off.
void CopyText(const WCHAR* from, WCHAR* to, size_t capacity) {
  size_t i = 0;
  for (; i + 1 < capacity && from[i] != 0; ++i) to[i] = from[i];
  to[i] = 0;
}

}  // namespace

namespace vyr {

void PollJoysticks(VYRIFRAMEWORK* frame) {
  for (UINT stick = 0; stick < VYR_JOYSTICKS; ++stick) PollStick(frame, stick);
}

}  // namespace vyr

int VYRGetKeyDown(DWORD key) {
  BYTE code = static_cast<BYTE>(key & 0xFF);
  // These codes are answered before the frame is looked up, so they work without one. Bit 0x8000
  // means the key is down now; the other bits of the result are ignored.
  if (code >= VK_LSHIFT && code <= VK_RMENU) return (GetAsyncKeyState(code) & 0x8000) ? 1 : 0;
  VYRIFRAMEWORK* frame = vyr::Framework();
  if (frame == nullptr) return 0;
  // The mouse codes are not contiguous: 3 lies between the right and middle buttons and falls
  // through to the key table, so the button index cannot be computed from the code.
  switch (code) {
    case VK_LBUTTON:
      return frame->mouse_buttons[0];
    case VK_RBUTTON:
      return frame->mouse_buttons[1];
    case VK_MBUTTON:
      return frame->mouse_buttons[2];
    case VK_XBUTTON1:
      return frame->mouse_buttons[3];
    case VK_XBUTTON2:
      return frame->mouse_buttons[4];
    default:
      return frame->keys[code];
  }
}

// Hands out the frame's own table, not a copy: what a caller writes there is what VYRGetKeyDown
// reads next.
BYTE* VYRGetKeyTable(void) {
  VYRIFRAMEWORK* frame = vyr::Framework();
  return frame != nullptr ? frame->keys : nullptr;
}

BYTE VYRGetMouseButtonDown(DWORD index) {
  VYRIFRAMEWORK* frame = vyr::Framework();
  return frame != nullptr && index < VYR_MOUSE_BUTTONS ? frame->mouse_buttons[index] : 0;
}

int VYRGetMousePosition(POINT* position) {
  VYRIFRAMEWORK* frame = vyr::Framework();
  if (frame == nullptr || position == nullptr) return 0;
  *position = POINT{frame->mouse_x, frame->mouse_y};
  return 1;
}

// Moving from x 100 to x 96 gives -4. On failure `move` is left untouched.
int VYRGetMouseMove(POINT* move) {
  VYRIFRAMEWORK* frame = vyr::Framework();
  if (frame == nullptr || move == nullptr) return 0;
  *move = POINT{frame->mouse_x - frame->previous_mouse_x, frame->mouse_y - frame->previous_mouse_y};
  return 1;
}

UINT VYRGetJoystickCount(void) { return vyr::Framework() != nullptr ? joyGetNumDevs() : 0; }

int VYREnumJoystick(UINT id, __VYRJOYSTICK* joystick) {
  JOYCAPSW caps{};
  if (joyGetDevCapsW(id, &caps, sizeof(caps)) != JOYERR_NOERROR) return 0;
  // A null record makes the call a mere probe for whether the stick answers.
  if (joystick == nullptr) return 1;
  joystick->id = id;
  joystick->attached = 1;
  CopyText(caps.szPname, joystick->product_name, MAXPNAMELEN);
  CopyText(caps.szOEMVxD, joystick->driver_name, MAX_JOYSTICKOEMVXDNAME);
  // PollAxis compares positions with the x and y limits for equality, so they are kept exactly as
  // the driver reports them.
  joystick->x_min = caps.wXmin;
  joystick->x_max = caps.wXmax;
  joystick->y_min = caps.wYmin;
  joystick->y_max = caps.wYmax;
  joystick->z_min = caps.wZmin;
  joystick->z_max = caps.wZmax;
  joystick->r_min = caps.wRmin;
  joystick->r_max = caps.wRmax;
  joystick->u_min = caps.wUmin;
  joystick->u_max = caps.wUmax;
  joystick->v_min = caps.wVmin;
  joystick->v_max = caps.wVmax;
  joystick->buttons = caps.wNumButtons;
  joystick->period_min = caps.wPeriodMin;
  joystick->period_max = caps.wPeriodMax;
  joystick->caps = caps.wCaps;
  return 1;
}

// The id is also the index into frame->joysticks, hence the range check. The position is read
// first, so the record is overwritten only for a stick that answers; VYREnumJoystick then sets
// `attached`, which PollStick tests.
int VYRAttachMappedJoystick(UINT id) {
  VYRIFRAMEWORK* frame = vyr::Framework();
  if (frame == nullptr || id >= VYR_JOYSTICKS) return 0;
  JOYINFOEX info;
  if (ReadState(id, &info) && VYREnumJoystick(id, &frame->joysticks[id])) {
    frame->any_joystick_attached = 1;
    KZOutputLevelString(0, u"[+WIN32] Joystick#%d has attached by mapped\n", id + 1);
    return 1;
  }
  KZOutputLevelString(0, u"[+WIN32] Cannot attach mapped joystick#%d\n", id + 1);
  frame->joysticks[id].attached = 0;
  return 0;
}

void VYRReleaseMappedJoystick(UINT id) {
  VYRIFRAMEWORK* frame = vyr::Framework();
  if (frame == nullptr || id >= VYR_JOYSTICKS) return;
  if (frame->joysticks[id].attached) {
    frame->joysticks[id].attached = 0;
    KZOutputLevelString(0, u"[+WIN32] Joystick#%d has released by mapped\n", id + 1);
  }
  // The shared flag falls only when neither stick is left; this test names both indices and has to
  // follow any change to VYR_JOYSTICKS.
  if (!frame->joysticks[0].attached && !frame->joysticks[1].attached) frame->any_joystick_attached = 0;
}

int VYRGetJoystickState(UINT id, JOYINFOEX* state) {
  JOYINFOEX info;
  // Reading into a local leaves the caller's record as it was on failure. The copy below leaves
  // out dwSize, so the caller's value there survives.
  if (state == nullptr || !ReadState(id, &info)) return 0;
  state->dwFlags = info.dwFlags;
  state->dwXpos = info.dwXpos;
  state->dwYpos = info.dwYpos;
  state->dwZpos = info.dwZpos;
  state->dwRpos = info.dwRpos;
  state->dwUpos = info.dwUpos;
  state->dwVpos = info.dwVpos;
  state->dwButtons = info.dwButtons;
  state->dwButtonNumber = info.dwButtonNumber;
  state->dwPOV = info.dwPOV;
  return 1;
}
