// Keyboard, mouse and joystick state kept by the engine frame, and the joysticks
// mapped to key events.
#pragma once

#include "vyrframework.h"

// Joystick key codes, reported as 256 and 257 events with the code in bits 16-23 of a.
#define VYR_JOYSTICK0_Y_MIN 0xE0
#define VYR_JOYSTICK0_Y_MAX 0xE1
#define VYR_JOYSTICK0_X_MIN 0xE2
#define VYR_JOYSTICK0_X_MAX 0xE3
#define VYR_JOYSTICK0_BUTTON1 0xC0
#define VYR_JOYSTICK1_Y_MIN 0xE8
#define VYR_JOYSTICK1_Y_MAX 0xE9
#define VYR_JOYSTICK1_X_MIN 0xEA
#define VYR_JOYSTICK1_X_MAX 0xEB
#define VYR_JOYSTICK1_BUTTON1 0xD0

// Only the low 8 bits of the key count: 0xA0-0xA5 (the left and right Shift, Control
// and Alt) are asked from the system now; 1, 2, 4, 5 and 6 read the mouse buttons;
// every other key the key table.
VYRAPI int VYRGetKeyDown(DWORD key);
VYRAPI BYTE* VYRGetKeyTable(void);
// Buttons 0-4: left, right, middle, first extra, second extra.
VYRAPI BYTE VYRGetMouseButtonDown(DWORD index);
VYRAPI int VYRGetMousePosition(POINT* position);
// The position minus the previous position.
VYRAPI int VYRGetMouseMove(POINT* move);

// The number of joystick ids the system serves; 0 without a frame.
VYRAPI UINT VYRGetJoystickCount(void);
// 1 when the stick answers with its capabilities; a given record receives them with
// the id and attached = 1.
VYRAPI int VYREnumJoystick(UINT id, __VYRJOYSTICK* joystick);
// Sticks 0 and 1 only: from now on the loop turns the stick into key events.
VYRAPI int VYRAttachMappedJoystick(UINT id);
VYRAPI void VYRReleaseMappedJoystick(UINT id);
// Reads the stick now and copies its flags, six axis positions, buttons, button number
// and point of view into `state`.
VYRAPI int VYRGetJoystickState(UINT id, JOYINFOEX* state);
