// The Windows interfaces the system calls, provided by this platform layer.
#pragma once

#include "win32/wintypes.h"
#include "win32/winbase.h"
#include "win32/fileapi.h"
#include "win32/winnls.h"
#include "win32/msgbox.h"
#include "win32/bxplatform.h"
#include "win32/crt.h"
#if __has_include("win32/winuser.h")
#include "win32/winuser.h"
#endif
#if __has_include("win32/wingdi.h")
#include "win32/wingdi.h"
#endif
#if __has_include("win32/shellapi.h")
#include "win32/shellapi.h"
#endif
#if __has_include("win32/winprocess.h")
#include "win32/winprocess.h"
#endif
#if __has_include("win32/winres.h")
#include "win32/winres.h"
#endif
#if __has_include("win32/sysinfoapi.h")
#include "win32/sysinfoapi.h"
#endif
#if __has_include("win32/tlhelp32.h")
#include "win32/tlhelp32.h"
#endif
#if __has_include("win32/synchapi.h")
#include "win32/synchapi.h"
#endif
