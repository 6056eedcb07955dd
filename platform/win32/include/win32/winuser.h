// Windows, window classes, the message queue and window procedures, keyboard and
// mouse input, cursors, screen metrics and display modes, over SDL2.
//
// Every thread has its own message queue. Input and window events of the SDL windows
// become WM_* messages when the thread that opened the display looks into its queue
// (PeekMessageW) or asks for the keyboard state (GetAsyncKeyState). Only top-level
// windows exist; no window has a menu.
#pragma once

#include "win32/wintypes.h"

struct SDL_Window;

typedef WORD ATOM;
struct HICON__;
typedef HICON__* HICON;
typedef HICON HCURSOR;
struct HMENU__;
typedef HMENU__* HMENU;
struct HBRUSH__;
typedef HBRUSH__* HBRUSH;

typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

#define MAKEINTRESOURCEW(id) (reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(id))))
#define MAKEINTATOM(atom) MAKEINTRESOURCEW(atom)
#define MAKELPARAM(lo, hi) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))))
#define MAKEWPARAM(lo, hi) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))))
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<SHORT>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<SHORT>(HIWORD(lp))))
#define GET_WHEEL_DELTA_WPARAM(wp) (static_cast<SHORT>(HIWORD(wp)))
#define GET_KEYSTATE_WPARAM(wp) (LOWORD(wp))
#define GET_XBUTTON_WPARAM(wp) (HIWORD(wp))

// ---- window classes ----
#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u
#define CS_DBLCLKS 0x0008u

struct WNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
};

#define ERROR_INVALID_WINDOW_HANDLE 1400u
#define ERROR_INVALID_MENU_HANDLE 1401u
#define ERROR_INVALID_CURSOR_HANDLE 1402u
#define ERROR_TLW_WITH_WSCHILD 1406u
#define ERROR_CANNOT_FIND_WND_CLASS 1407u
#define ERROR_WINDOW_OF_OTHER_THREAD 1408u
#define ERROR_CLASS_ALREADY_EXISTS 1410u
#define ERROR_CLASS_DOES_NOT_EXIST 1411u
#define ERROR_CLASS_HAS_WINDOWS 1412u
#define ERROR_INVALID_INDEX 1413u
// General codes that other families report too.
#ifndef ERROR_BAD_FORMAT
#define ERROR_BAD_FORMAT 11u
#endif
#ifndef ERROR_NOT_SUPPORTED
#define ERROR_NOT_SUPPORTED 50u
#endif
#ifndef ERROR_MOD_NOT_FOUND
#define ERROR_MOD_NOT_FOUND 126u
#endif
#ifndef ERROR_PROC_NOT_FOUND
#define ERROR_PROC_NOT_FOUND 127u
#endif

// Class names compare without regard to case; MAKEINTATOM names a class by its atom.
ATOM RegisterClassExW(const WNDCLASSEXW* window_class);
BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE instance);

// ---- windows ----
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_MAXIMIZE 0x01000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

#define CW_USEDEFAULT (static_cast<int>(0x80000000u))

struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};

// A top-level window (no parent, no WS_CHILD, no menu) has an SDL window. A CW_USEDEFAULT
// position puts a pop-up window at (0, 0) and lets the window manager place an
// overlapped one; a CW_USEDEFAULT size is 0. A child window (WS_CHILD, a parent of the
// same thread; the menu is its control id) lives inside its parent's client area,
// takes no mouse input and is never drawn by this layer; it takes keyboard input while
// it has the focus. Sends WM_NCCREATE, WM_CREATE and WM_SIZE (and WM_SETTEXT with the
// name for a child); WS_VISIBLE shows the window. The system class "Edit" exists from
// the start (see the edit controls below).
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter);
// Destroys the window's children first, then sends WM_DESTROY and WM_NCDESTROY, drops
// the window's queued messages and its mouse capture. Only the thread that made the
// window may destroy it.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_RESTORE 9

// Showing a window activates it: the first activation of the application sends
// WM_ACTIVATEAPP. Returns whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
// Sends WM_PAINT when the window needs painting.
BOOL UpdateWindow(HWND window);

#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_WNDPROC (-4)
LONG GetWindowLongW(HWND window, int index);
// Of the window's class only its icon is read; a window shows its class's icon.
#define GCLP_HICON (-14)
ULONG_PTR GetClassLongPtrW(HWND window, int index);
// The style is stored as given (the frame is not recomputed); WS_VISIBLE shows or
// hides the window.
LONG SetWindowLongW(HWND window, int index, LONG value);

// GWLP_WNDPROC replaces the window procedure (subclassing) and returns the previous
// one; the other indices are those of SetWindowLongW.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrW(HWND window, int index);
// Calls `procedure` for the window, as a subclass passes messages on.
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Places a child in its parent's client area, or a top-level window on the screen
// (window rectangle); sends WM_SIZE when the size changes.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);

// Sends WM_SETTEXT; the name of a top-level window is its title.
BOOL SetWindowTextW(HWND window, LPCWSTR text);
// Sends WM_GETTEXT: at most size - 1 characters and the terminator; the count copied.
int GetWindowTextW(HWND window, LPWSTR buffer, int size);
int GetWindowTextLengthW(HWND window);

// The window that takes keyboard input: SetFocus sends WM_KILLFOCUS to the previous
// one and WM_SETFOCUS to the new one, activates its top-level window and returns the
// previous focus window; null takes the focus from every window (keyboard input then
// goes to the active window). Showing (activating) a top-level window gives it the
// focus unless one of its children has it.
HWND SetFocus(HWND window);
HWND GetFocus();
HWND GetActiveWindow();

BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL ScreenToClient(HWND window, LPPOINT point);
BOOL ClientToScreen(HWND window, LPPOINT point);
// Grows a client rectangle to the window rectangle of the style.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);

// No window has a menu: GetMenu gives null and DestroyMenu refuses every handle.
HMENU GetMenu(HWND window);
BOOL DestroyMenu(HMENU menu);

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXFIXEDFRAME 7
#define SM_CYFIXEDFRAME 8
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXSIZEFRAME 32
#define SM_CYSIZEFRAME 33
int GetSystemMetrics(int index);

// ---- messages ----
#define WM_NULL 0x0000u
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_SIZE 0x0005u
#define WM_SETFOCUS 0x0007u
#define WM_KILLFOCUS 0x0008u
#define WM_SETTEXT 0x000Cu
#define WM_GETTEXT 0x000Du
#define WM_GETTEXTLENGTH 0x000Eu
#define WM_PAINT 0x000Fu
#define WM_CLOSE 0x0010u
#define WM_QUIT 0x0012u
#define WM_ACTIVATEAPP 0x001Cu
#define WM_SETCURSOR 0x0020u
#define WM_NCCREATE 0x0081u
#define WM_NCDESTROY 0x0082u
#define WM_NCHITTEST 0x0084u
#define WM_KEYDOWN 0x0100u
#define WM_KEYUP 0x0101u
#define WM_CHAR 0x0102u
#define WM_SYSKEYDOWN 0x0104u
#define WM_SYSKEYUP 0x0105u
#define WM_SYSCHAR 0x0106u
#define WM_SYSCOMMAND 0x0112u
#define WM_MOUSEMOVE 0x0200u
#define WM_LBUTTONDOWN 0x0201u
#define WM_LBUTTONUP 0x0202u
#define WM_LBUTTONDBLCLK 0x0203u
#define WM_RBUTTONDOWN 0x0204u
#define WM_RBUTTONUP 0x0205u
#define WM_RBUTTONDBLCLK 0x0206u
#define WM_MBUTTONDOWN 0x0207u
#define WM_MBUTTONUP 0x0208u
#define WM_MBUTTONDBLCLK 0x0209u
#define WM_MOUSEWHEEL 0x020Au
#define WM_XBUTTONDOWN 0x020Bu
#define WM_XBUTTONUP 0x020Cu
#define WM_XBUTTONDBLCLK 0x020Du
#define WM_POWERBROADCAST 0x0218u
#define WM_EXITSIZEMOVE 0x0232u
#define WM_USER 0x0400u

#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

#define HTERROR (-2)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTBORDER 18

#define SC_MINIMIZE 0xF020u
#define SC_MAXIMIZE 0xF030u
#define SC_CLOSE 0xF060u
#define SC_RESTORE 0xF120u
#define SC_SCREENSAVE 0xF140u
#define SC_MONITORPOWER 0xF170u

#define PBT_APMQUERYSUSPEND 0x0000u
#define PBT_APMRESUMESUSPEND 0x0007u

#define MK_LBUTTON 0x0001u
#define MK_RBUTTON 0x0002u
#define MK_SHIFT 0x0004u
#define MK_CONTROL 0x0008u
#define MK_MBUTTON 0x0010u
#define MK_XBUTTON1 0x0020u
#define MK_XBUTTON2 0x0040u
#define XBUTTON1 0x0001u
#define XBUTTON2 0x0002u
#define WHEEL_DELTA 120

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u

// Delivers pending window events to their procedures, then gives the first queued
// message of the window (null: of any window or the thread) within the range (0, 0:
// all). WM_QUIT comes once the queue holds nothing else; WM_PAINT after it, for a
// window that needs painting.
BOOL PeekMessageW(LPMSG message, HWND window, UINT first, UINT last, UINT remove);
// For a key-down message, queues WM_CHAR (WM_SYSCHAR with Alt) for each character
// the key typed; returns TRUE for any key message.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageW(const MSG* message);
// Same-thread windows only: the procedure runs at once.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// A null window posts to the calling thread's own queue.
BOOL PostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exit_code);
// Answers what a window procedure leaves to the system: Alt+F4 (WM_SYSKEYDOWN with the
// context bit) becomes SC_CLOSE, SC_CLOSE becomes WM_CLOSE, WM_CLOSE destroys the window,
// WM_SETCURSOR sets the class cursor in the client area, WM_NCHITTEST finds the part
// of the window under a screen point, WM_PAINT marks the window painted.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---- edit controls (class "Edit") ----
// A single line of text with a caret. Characters typed (WM_CHAR) go in at the caret
// while the text is shorter than the limit; backspace (8) takes the character before
// the caret; other control characters (Enter, Escape, Tab...) change nothing. Keys
// (WM_KEYDOWN): Left and Up, Right and Down move the caret (with Control, by words);
// Home and End go to the ends; Delete takes the character after the caret. WM_SETTEXT
// replaces the text whatever the limit and puts the caret at the start. While the IME
// composes (WM_IME_COMPOSITION, imm.h), the composition stands at the caret and is part
// of the text WM_GETTEXT gives; the committed characters replace it.
#define ES_PASSWORD 0x0020u
#define ES_AUTOHSCROLL 0x0080u
// wParam, lParam: where to write the start and end of the selection (the caret: both
// the same); returns them as start | end << 16.
#define EM_GETSEL 0x00B0u
// wParam: the most characters typing may reach; 0 for the largest, 0x7FFFFFFE.
#define EM_LIMITTEXT 0x00C5u
// The character drawn in place of each character of an ES_PASSWORD control ('*'), 0
// for other controls.
#define EM_GETPASSWORDCHAR 0x00D2u

// ---- keyboard ----
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_XBUTTON1 0x05
#define VK_XBUTTON2 0x06
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_HANGUL 0x15
#define VK_HANJA 0x19
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F4 0x73
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F24 0x87
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_102 0xE2
#define VK_PROCESSKEY 0xE5
// Letters and digits are their upper-case ASCII codes ('A' to 'Z', '0' to '9').

// Key messages carry the virtual key in wParam; lParam holds the repeat count 1, the
// context bit 29 (Alt down), the previous-state bit 30 and the transition bit 31.

// Bit 0x8000: the key or mouse button is down now (after the events that reached the
// system so far). The generic VK_SHIFT, VK_CONTROL and VK_MENU follow either side.
SHORT GetAsyncKeyState(int key);
// Bit 0x8000: down as of the last input message taken from this thread's queue;
// bit 1: toggled (every press flips it).
SHORT GetKeyState(int key);

// ---- mouse capture, cursor position and confinement ----
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
// Confines the cursor to a screen rectangle; null releases it.
BOOL ClipCursor(LPCRECT rect);
// The confinement, or the screen when there is none.
BOOL GetClipCursor(LPRECT rect);
// Moves the cursor to a screen point, kept inside the confinement.
BOOL SetCursorPos(int x, int y);
BOOL GetCursorPos(LPPOINT point);

// ---- cursors ----
#define IDC_ARROW MAKEINTRESOURCEW(32512)

// The system cursor; only IDC_ARROW exists. The handle is shared and never destroyed.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// Reads an icon (.ico) or cursor (.cur) file; the image nearest to the system cursor
// size is taken. Icons have their hot spot in the middle.
HCURSOR LoadCursorFromFileW(LPCWSTR path);
BOOL DestroyCursor(HCURSOR cursor);
// Null removes the cursor from the screen. Returns the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
// The cursor is visible while the display count is 0 or more; returns the new count.
int ShowCursor(BOOL show);

// ---- icons ----
// The icon `index` of an icon file, or of a program: a program's icons are, on this
// system, in the icon file beside it under its name with the extension ".ico" (in place
// of ".exe"). Only index 0 exists; null when there is no such icon. Release it with
// DestroyIcon.
HICON ExtractIconA(HINSTANCE instance, LPCSTR file, UINT index);
BOOL DestroyIcon(HICON icon);

// ---- display modes ----
#define ENUM_CURRENT_SETTINGS (static_cast<DWORD>(-1))
#define ENUM_REGISTRY_SETTINGS (static_cast<DWORD>(-2))
#define DM_BITSPERPEL 0x00040000u
#define DM_PELSWIDTH 0x00080000u
#define DM_PELSHEIGHT 0x00100000u
#define DM_DISPLAYFREQUENCY 0x00400000u
#define CDS_FULLSCREEN 0x00000004u
#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)

// The fields of a display mode that this layer reads and fills.
struct DEVMODEW {
  WORD dmSize;
  DWORD dmFields;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFrequency;
};

// Modes of the first display: ENUM_CURRENT_SETTINGS and ENUM_REGISTRY_SETTINGS give the
// desktop mode, 0, 1, ... the listed modes.
BOOL EnumDisplaySettingsW(LPCWSTR device, DWORD mode_number, DEVMODEW* mode);
// The desktop mode stays as it is: a request for it (or null) succeeds, a listed other
// mode fails with DISP_CHANGE_FAILED, anything else with DISP_CHANGE_BADMODE.
LONG ChangeDisplaySettingsW(DEVMODEW* mode, DWORD flags);

// ---- modules: the system libraries this layer carries itself ----
typedef INT_PTR (*FARPROC)();
// Only the multimedia library "winmm.dll" (any folder, any case) loads; its functions
// are this layer's own.
HMODULE LoadLibraryW(LPCWSTR path);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);
// The folder named as the system folder: "C:\Windows\System32".
UINT GetSystemDirectoryW(LPWSTR buffer, UINT size);
// The folder named as the Windows folder: "C:\Windows". No such folder exists on this
// machine: files asked for under it are not found.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);

// ---- system settings ----
#define SPI_GETBEEP 0x0001u
#define SPI_SETBEEP 0x0002u
#define SPIF_UPDATEINIFILE 0x0001u
#define SPIF_SENDCHANGE 0x0002u
#define SPI_GETFILTERKEYS 0x0032u
#define SPI_SETFILTERKEYS 0x0033u
#define SPI_GETTOGGLEKEYS 0x0034u
#define SPI_SETTOGGLEKEYS 0x0035u
#define SPI_GETSTICKYKEYS 0x003Au
#define SPI_SETSTICKYKEYS 0x003Bu

// Bits 0, 2 and 3 of the three accessibility records mean the same in each: the
// feature is on, its shortcut keys are active, and the shortcut asks first.
#define SKF_STICKYKEYSON 0x00000001u
#define SKF_AVAILABLE 0x00000002u
#define SKF_HOTKEYACTIVE 0x00000004u
#define SKF_CONFIRMHOTKEY 0x00000008u
#define TKF_TOGGLEKEYSON 0x00000001u
#define TKF_AVAILABLE 0x00000002u
#define TKF_HOTKEYACTIVE 0x00000004u
#define TKF_CONFIRMHOTKEY 0x00000008u
#define FKF_FILTERKEYSON 0x00000001u
#define FKF_AVAILABLE 0x00000002u
#define FKF_HOTKEYACTIVE 0x00000004u
#define FKF_CONFIRMHOTKEY 0x00000008u

typedef struct tagSTICKYKEYS {
  UINT cbSize;
  DWORD dwFlags;
} STICKYKEYS;
typedef struct tagTOGGLEKEYS {
  UINT cbSize;
  DWORD dwFlags;
} TOGGLEKEYS;
typedef struct tagFILTERKEYS {
  UINT cbSize;
  DWORD dwFlags;
  DWORD iWaitMSec;
  DWORD iDelayMSec;
  DWORD iRepeatMSec;
  DWORD iBounceMSec;
} FILTERKEYS;
static_assert(sizeof(STICKYKEYS) == 8 && sizeof(TOGGLEKEYS) == 8 && sizeof(FILTERKEYS) == 24,
              "accessibility records keep their sizes");

// The settings live in this process (nothing on the machine changes): SPI_GETBEEP
// writes the warning-beep switch (on at start) into the BOOL at `pv_param`; SPI_SETBEEP
// sets it from `ui_param`. The accessibility records (sticky, toggle and filter keys)
// start as a fresh user profile has them (features off, shortcuts active and asking);
// their GET and SET take the record at `pv_param` with `ui_param` and its cbSize both
// equal to the record's size. Anything else fails with ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfoW(UINT action, UINT ui_param, PVOID pv_param, UINT win_ini);

// ---- beside the Windows names ----
// The SDL window behind a window (for the drawing layer and for tests), or null.
SDL_Window* BxWindowGetSdlWindow(HWND window);
