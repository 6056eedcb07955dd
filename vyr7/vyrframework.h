// The engine frame: the one window and its message loop, the callbacks through which
// the program plugs in its start-up, shutdown, per-frame work, drawing and input, the
// loop clock, and the keyboard, mouse and joystick state kept for polling.
#pragma once

#include <mmsystem.h>

#include "vyrdef.h"

#define VYR_SUBSET_FRAMEWORK 0xf102fc79u
#define VYR_TITLE_SIZE 260u
#define VYR_MOUSE_BUTTONS 5u
#define VYR_JOYSTICKS 2u
#define VYR_JOYSTICK_BUTTONS 16u
// Per stick: the 16 button flags, then Y minimum, Y maximum, X minimum, X maximum.
#define VYR_JOYSTICK_KEYS 20u

// Event codes besides the window message numbers they share (256, 257, 512-525, 1025).
#define VYR_EVENT_ACTIVATE 2
#define VYR_EVENT_CLIENT_SIZE 21

// The record the Event callback receives. The values are pointer-sized, so an event
// may carry a pointer; those an event does not name are 0.
struct VYREVENT {
  int code;
  intptr_t a;
  intptr_t b;
  intptr_t c;
  intptr_t d;
};

// One joystick as VYREnumJoystick fills it from the system's capabilities.
struct __VYRJOYSTICK {
  DWORD id;
  DWORD attached;
  WCHAR product_name[MAXPNAMELEN];
  WCHAR driver_name[MAX_JOYSTICKOEMVXDNAME];
  DWORD x_min, x_max;
  DWORD y_min, y_max;
  DWORD z_min, z_max;
  DWORD r_min, r_max;
  DWORD u_min, u_max;
  DWORD v_min, v_max;
  DWORD buttons;
  DWORD period_min;
  DWORD period_max;
  DWORD caps;
};

struct VYRIFRAMEWORK {
  KZINTERFACE header;
  DWORD created;
  DWORD window_made;
  DWORD device_created;
  DWORD external_window;
  DWORD active;
  DWORD timer_stopped;
  DWORD exit_loop;
  DWORD windowed;
  DWORD create_argument;
  RECT window_rect;
  RECT client_rect;
  DWORD client_width;
  DWORD client_height;
  float aspect;
  DWORD mouse_move_events;
  DWORD dragging;
  DWORD cursor_shown;
  KZITIMER* timer;
  double time;
  float elapsed;
  KZSYSINFO sysinfo;
  DWORD exit_code;
  BYTE keys[256];
  LONG mouse_x;
  LONG mouse_y;
  LONG previous_mouse_x;
  LONG previous_mouse_y;
  BYTE mouse_buttons[VYR_MOUSE_BUTTONS];
  BYTE joystick_keys[VYR_JOYSTICKS][VYR_JOYSTICK_KEYS];
  DWORD any_joystick_attached;
  __VYRJOYSTICK joysticks[VYR_JOYSTICKS];
  WCHAR title[VYR_TITLE_SIZE];
  // VYRClose was called while the loop or a callback ran: the loop closes everything
  // once it has ended.
  DWORD close_requested;
  // The two cursor files, loaded on first use.
  HCURSOR cursors[2];
};

typedef int (*VYRCALLBACKCREATE)(void);
typedef void (*VYRCALLBACKCLOSE)(void);
typedef void (*VYRCALLBACKRENDERSTATE)(void);
typedef int (*VYRCALLBACKFRAME)(double time, float elapsed);
typedef int (*VYRCALLBACKRENDERFRAME)(double time, float elapsed);
typedef void (*VYRCALLBACKRENDERDEVICE)(double time, float elapsed);
typedef int (*VYRCALLBACKEVENT)(VYREVENT event);

// Each setter returns the function given. RenderFrame and RenderDevice take null as
// "none"; the others fall back to their defaults (Create and Frame return 1, Event
// returns 1, Close and RenderState do nothing).
VYRAPI VYRCALLBACKCREATE VYRSetCallbackCreate(VYRCALLBACKCREATE callback);
VYRAPI VYRCALLBACKCLOSE VYRSetCallbackClose(VYRCALLBACKCLOSE callback);
VYRAPI VYRCALLBACKRENDERSTATE VYRSetCallbackRenderState(VYRCALLBACKRENDERSTATE callback);
VYRAPI VYRCALLBACKFRAME VYRSetCallbackFrame(VYRCALLBACKFRAME callback);
VYRAPI VYRCALLBACKRENDERFRAME VYRSetCallbackRenderFrame(VYRCALLBACKRENDERFRAME callback);
VYRAPI VYRCALLBACKRENDERDEVICE VYRSetCallbackRenderDevice(VYRCALLBACKRENDERDEVICE callback);
VYRAPI VYRCALLBACKEVENT VYRSetCallbackEvent(VYRCALLBACKEVENT callback);

// ---- the frame and its window ----
VYRAPI int VYRCreate(DWORD argument);
// Title null gives "VYR Framework"; width or height 0 gives the screen size; icon
// null leaves the class without one (the program carries no icon resources here).
VYRAPI int VYRCreateWindowFrame(LPCWSTR title, int windowed, int width, int height, HICON icon, HMENU menu,
                                int no_window);
VYRAPI int VYRCreateWindowFrameEx(LPCWSTR title, int windowed, int caption, int centre, int x, int y, int width,
                                  int height, HICON icon, HMENU menu);
// Runs the loop until the window closes, VYRExit or VYRClose; 1 when it ended, 0 when
// the frame or its window is missing. A close asked for during the loop is carried
// out when the loop has ended.
VYRAPI int VYRRun(void);
VYRAPI void VYRExit(void);
// Closes the window, the device, the timer and the frame and returns the exit code.
// Called while the loop or a callback runs, it only asks the loop to end and close.
VYRAPI DWORD VYRClose(void);
VYRAPI DWORD VYR_win32_Close(void);
// The frame's close function: closes everything when `flag` is non-zero.
VYRAPI int VYRInternalClose(void* flag);
VYRAPI int VYRGetCloseState(void);
// Hands an event to the Event callback: 1 when it answered 0, else 0. Without a frame
// or once a non-zero close code is saved, 1 without calling it.
VYRAPI int VYRPushEvent(int code, intptr_t a, intptr_t b, intptr_t c, intptr_t d);
VYRAPI void VYRRenderDevice(void);
VYRAPI void VYRCalcTimer(void);
VYRAPI double VYRGetRunTime(void);
VYRAPI float VYRGetElapsedTime(void);
VYRAPI KZITIMER* VYRGetInternalTimer(void);
VYRAPI KZSYSINFO* VYRGetInternalSysinfo(void);
VYRAPI DWORD VYRGetExitCode(void);
VYRAPI void VYRSetExitCode(DWORD code);
VYRAPI void VYRResizeSelf(void);
VYRAPI int VYRGetClientRect(__KZRECT* rect);
VYRAPI void VYRShowCursor(int show);
// Releases any confinement of the cursor.
VYRAPI void VYRClipMouse(int flag);

VYRAPI void VYRSetHWND(HWND window);
VYRAPI HWND VYRGetHWND(void);
VYRAPI void VYRSetInstance(HINSTANCE instance);
VYRAPI HINSTANCE VYRGetInstance(void);
VYRAPI void VYRInitInstance(void);
