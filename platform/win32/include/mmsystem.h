// Windows multimedia: the millisecond clock, the timer resolution and joysticks.
#pragma once

#include "win32/wintypes.h"

typedef UINT MMRESULT;
#define MMSYSERR_NOERROR 0u
#define MMSYSERR_INVALPARAM 11u
#define TIMERR_NOERROR 0u
#define TIMERR_NOCANDO 97u

DWORD timeGetTime();

// The system timer already ticks finer than 1 ms here, so every period of 1 ms or more
// is granted; 0 gives TIMERR_NOCANDO. Each begin is paired with an end of the same period.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);

// ---- joysticks (SDL joysticks; ids are SDL's device indices) ----
#define JOYSTICKID1 0u
#define JOYSTICKID2 1u
#define JOYERR_NOERROR 0u
#define JOYERR_PARMS 165u
#define JOYERR_UNPLUGGED 167u

#define MAXPNAMELEN 32
#define MAX_JOYSTICKOEMVXDNAME 260

#define JOYCAPS_HASZ 0x0001u
#define JOYCAPS_HASR 0x0002u
#define JOYCAPS_HASU 0x0004u
#define JOYCAPS_HASV 0x0008u
#define JOYCAPS_HASPOV 0x0010u
#define JOYCAPS_POV4DIR 0x0020u

struct JOYCAPSW {
  WORD wMid;
  WORD wPid;
  WCHAR szPname[MAXPNAMELEN];
  UINT wXmin;
  UINT wXmax;
  UINT wYmin;
  UINT wYmax;
  UINT wZmin;
  UINT wZmax;
  UINT wNumButtons;
  UINT wPeriodMin;
  UINT wPeriodMax;
  UINT wRmin;
  UINT wRmax;
  UINT wUmin;
  UINT wUmax;
  UINT wVmin;
  UINT wVmax;
  UINT wCaps;
  UINT wMaxAxes;
  UINT wNumAxes;
  UINT wMaxButtons;
  WCHAR szRegKey[MAXPNAMELEN];
  WCHAR szOEMVxD[MAX_JOYSTICKOEMVXDNAME];
};
typedef JOYCAPSW* LPJOYCAPSW;

#define JOY_RETURNX 0x00000001u
#define JOY_RETURNY 0x00000002u
#define JOY_RETURNZ 0x00000004u
#define JOY_RETURNR 0x00000008u
#define JOY_RETURNU 0x00000010u
#define JOY_RETURNV 0x00000020u
#define JOY_RETURNPOV 0x00000040u
#define JOY_RETURNBUTTONS 0x00000080u
// Every part above.
#define JOY_RETURNALL 0x000000FFu

#define JOY_POVCENTERED 0xFFFFu
#define JOY_POVFORWARD 0u
#define JOY_POVRIGHT 9000u
#define JOY_POVBACKWARD 18000u
#define JOY_POVLEFT 27000u

struct JOYINFOEX {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwXpos;
  DWORD dwYpos;
  DWORD dwZpos;
  DWORD dwRpos;
  DWORD dwUpos;
  DWORD dwVpos;
  DWORD dwButtons;
  DWORD dwButtonNumber;
  DWORD dwPOV;
  DWORD dwReserved1;
  DWORD dwReserved2;
};
typedef JOYINFOEX* LPJOYINFOEX;

// The number of joystick ids the system serves (16); not all of them are plugged.
UINT joyGetNumDevs();
// Axes report 0 to 65535 (SDL's -32768 to 32767 moved up); axes the stick lacks have
// a range of 0 to 0. `size` must be sizeof(JOYCAPSW).
MMRESULT joyGetDevCapsW(UINT_PTR id, LPJOYCAPSW caps, UINT size);
// Reads the stick now; dwSize must be sizeof(JOYINFOEX). Only the parts named in
// dwFlags are filled, and dwFlags is left as given.
MMRESULT joyGetPosEx(UINT id, LPJOYINFOEX info);
