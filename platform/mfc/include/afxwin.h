// The dialog application framework the launcher and the updater are written against:
// an application object, modal dialogs built from dialog templates, the standard
// controls (buttons, edit fields, static texts and pictures), window timers, fonts,
// bitmaps and message maps, drawn in SDL windows with FreeType text.
//
// Everything runs on one thread, the UI thread. A window is a record behind an HWND;
// the C++ object attached to it (a CWnd or a class derived from it) receives its
// messages through the message map of its class, and what the map does not handle
// goes to the built-in behaviour of the window's kind. Window text is kept as UTF-16
// and handed in and out in the system code page (CP_ACP).
#pragma once

#include <cstddef>
#include <string>

#include <windows.h>

// ---- handles and GDI values ----
struct HICON__;
typedef HICON__* HICON;
struct HBRUSH__;
typedef HBRUSH__* HBRUSH;
struct HFONT__;
typedef HFONT__* HFONT;
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
typedef HANDLE HGDIOBJ;
typedef DWORD COLORREF;

#ifndef RGB
#define RGB(r, g, b)                                                                        \
  (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<COLORREF>(static_cast<BYTE>(g)) << 8) | \
                         (static_cast<COLORREF>(static_cast<BYTE>(b)) << 16)))
#endif
#ifndef GetRValue
#define GetRValue(rgb) (static_cast<BYTE>(rgb))
#endif
#ifndef GetGValue
#define GetGValue(rgb) (static_cast<BYTE>((rgb) >> 8))
#endif
#ifndef GetBValue
#define GetBValue(rgb) (static_cast<BYTE>((rgb) >> 16))
#endif

// Background modes of a device context.
#ifndef TRANSPARENT
#define TRANSPARENT 1
#endif
#ifndef OPAQUE
#define OPAQUE 2
#endif

// The stock object this layer has: the brush that paints nothing.
#ifndef NULL_BRUSH
#define NULL_BRUSH 5
#endif
HGDIOBJ GetStockObject(int object);

#ifndef MAKELPARAM
#define MAKELPARAM(lo, hi) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))))
#endif
#ifndef MAKEWPARAM
#define MAKEWPARAM(lo, hi) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))))
#endif

// ---- window styles ----
#ifndef WS_POPUP
#define WS_POPUP 0x80000000u
#endif
#ifndef WS_CHILD
#define WS_CHILD 0x40000000u
#endif
#ifndef WS_VISIBLE
#define WS_VISIBLE 0x10000000u
#endif
#ifndef WS_CAPTION
#define WS_CAPTION 0x00C00000u
#endif
#ifndef WS_BORDER
#define WS_BORDER 0x00800000u
#endif
#ifndef WS_SYSMENU
#define WS_SYSMENU 0x00080000u
#endif
#ifndef WS_DISABLED
#define WS_DISABLED 0x08000000u
#endif
#ifndef WS_TABSTOP
#define WS_TABSTOP 0x00010000u
#endif
#ifndef DS_SETFONT
#define DS_SETFONT 0x00000040u
#endif
#ifndef DS_MODALFRAME
#define DS_MODALFRAME 0x00000080u
#endif
#ifndef DS_CENTER
#define DS_CENTER 0x00000800u
#endif

// Buttons.
#ifndef BS_PUSHBUTTON
#define BS_PUSHBUTTON 0x00000000u
#endif
#ifndef BS_DEFPUSHBUTTON
#define BS_DEFPUSHBUTTON 0x00000001u
#endif
#ifndef BS_BITMAP
#define BS_BITMAP 0x00000080u
#endif
#ifndef BS_FLAT
#define BS_FLAT 0x00008000u
#endif
// Edit fields.
#ifndef ES_LEFT
#define ES_LEFT 0x00000000u
#endif
#ifndef ES_PASSWORD
#define ES_PASSWORD 0x00000020u
#endif
#ifndef ES_AUTOHSCROLL
#define ES_AUTOHSCROLL 0x00000080u
#endif
#ifndef ES_READONLY
#define ES_READONLY 0x00000800u
#endif
// Static controls.
#ifndef SS_LEFT
#define SS_LEFT 0x00000000u
#endif
#ifndef SS_CENTER
#define SS_CENTER 0x00000001u
#endif
#ifndef SS_RIGHT
#define SS_RIGHT 0x00000002u
#endif
#ifndef SS_BITMAP
#define SS_BITMAP 0x0000000Eu
#endif
#ifndef SS_TYPEMASK
#define SS_TYPEMASK 0x0000001Fu
#endif

// ---- messages ----
#ifndef WM_CLOSE
#define WM_CLOSE 0x0010u
#endif
#ifndef WM_SETTEXT
#define WM_SETTEXT 0x000Cu
#endif
#ifndef WM_GETTEXT
#define WM_GETTEXT 0x000Du
#endif
#ifndef WM_GETTEXTLENGTH
#define WM_GETTEXTLENGTH 0x000Eu
#endif
#ifndef WM_SETFONT
#define WM_SETFONT 0x0030u
#endif
#ifndef WM_GETFONT
#define WM_GETFONT 0x0031u
#endif
#ifndef WM_KEYDOWN
#define WM_KEYDOWN 0x0100u
#endif
#ifndef WM_CHAR
#define WM_CHAR 0x0102u
#endif
#ifndef WM_INITDIALOG
#define WM_INITDIALOG 0x0110u
#endif
#ifndef WM_COMMAND
#define WM_COMMAND 0x0111u
#endif
#ifndef WM_TIMER
#define WM_TIMER 0x0113u
#endif
#ifndef WM_CTLCOLORSTATIC
#define WM_CTLCOLORSTATIC 0x0138u
#endif
#ifndef WM_MOUSEMOVE
#define WM_MOUSEMOVE 0x0200u
#endif
#ifndef WM_LBUTTONDOWN
#define WM_LBUTTONDOWN 0x0201u
#endif
#ifndef WM_LBUTTONUP
#define WM_LBUTTONUP 0x0202u
#endif
#ifndef DM_GETDEFID
#define DM_GETDEFID 0x0400u
#endif
#ifndef DC_HASDEFID
#define DC_HASDEFID 0x534Bu
#endif

// Control messages and notifications.
#ifndef BN_CLICKED
#define BN_CLICKED 0
#endif
#ifndef BM_GETIMAGE
#define BM_GETIMAGE 0x00F6u
#endif
#ifndef BM_SETIMAGE
#define BM_SETIMAGE 0x00F7u
#endif
#ifndef EM_SETREADONLY
#define EM_SETREADONLY 0x00CFu
#endif
#ifndef STM_SETIMAGE
#define STM_SETIMAGE 0x0172u
#endif
#ifndef IMAGE_BITMAP
#define IMAGE_BITMAP 0
#endif
#ifndef CTLCOLOR_STATIC
#define CTLCOLOR_STATIC 6
#endif

// ---- keys the dialogs and their controls answer ----
#ifndef VK_BACK
#define VK_BACK 0x08
#endif
#ifndef VK_TAB
#define VK_TAB 0x09
#endif
#ifndef VK_RETURN
#define VK_RETURN 0x0D
#endif
#ifndef VK_ESCAPE
#define VK_ESCAPE 0x1B
#endif
#ifndef VK_SPACE
#define VK_SPACE 0x20
#endif
#ifndef VK_END
#define VK_END 0x23
#endif
#ifndef VK_HOME
#define VK_HOME 0x24
#endif
#ifndef VK_LEFT
#define VK_LEFT 0x25
#endif
#ifndef VK_RIGHT
#define VK_RIGHT 0x27
#endif
#ifndef VK_DELETE
#define VK_DELETE 0x2E
#endif

#ifndef SW_HIDE
#define SW_HIDE 0
#endif
#ifndef SW_SHOW
#define SW_SHOW 5
#endif
#ifndef SW_SHOWNORMAL
#define SW_SHOWNORMAL 1
#endif

// ---- rectangles ----
class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& rect) : RECT(rect) {}  // NOLINT: converts like the RECT it is
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const RECT& other) const {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
  }
  bool operator!=(const RECT& other) const { return !(*this == other); }
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
};

class CCmdTarget;
class CWnd;
class CDC;

// ---- message maps ----
// A class's map lists the messages it handles; a message goes to the first entry
// that matches, searching the class's own map and then those of its bases.
struct BxMessageEntry {
  enum Kind { kEnd, kCommand, kCommandRange, kTimer, kMessage, kReflectCtlColor };
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  Kind nKind;
  void (CCmdTarget::*pfnCommand)();
  void (CCmdTarget::*pfnCommandRange)(UINT);
  void (CCmdTarget::*pfnTimer)(UINT_PTR);
  LRESULT (CCmdTarget::*pfnMessage)(WPARAM, LPARAM);
  HBRUSH (CCmdTarget::*pfnCtlColor)(CDC*, UINT);
};

struct BxMessageMap {
  const BxMessageMap* (*pfnGetBaseMap)();
  const BxMessageEntry* pEntries;
};

namespace bxmfc {

// Marks the reflected WM_CTLCOLORSTATIC in a map; never sent as a message.
constexpr UINT kReflectCtlColor = 0xBC00u + WM_CTLCOLORSTATIC;

inline BxMessageEntry EndEntry() { return BxMessageEntry{0, 0, 0, 0, BxMessageEntry::kEnd, {}, {}, {}, {}, {}}; }

template <class T>
BxMessageEntry CommandEntry(UINT nCode, UINT nID, void (T::*pfn)()) {
  BxMessageEntry entry = EndEntry();
  entry.nMessage = WM_COMMAND;
  entry.nCode = nCode;
  entry.nID = entry.nLastID = nID;
  entry.nKind = BxMessageEntry::kCommand;
  entry.pfnCommand = static_cast<void (CCmdTarget::*)()>(pfn);
  return entry;
}

template <class T>
BxMessageEntry CommandRangeEntry(UINT nFirst, UINT nLast, void (T::*pfn)(UINT)) {
  BxMessageEntry entry = EndEntry();
  entry.nMessage = WM_COMMAND;
  entry.nCode = BN_CLICKED;
  entry.nID = nFirst;
  entry.nLastID = nLast;
  entry.nKind = BxMessageEntry::kCommandRange;
  entry.pfnCommandRange = static_cast<void (CCmdTarget::*)(UINT)>(pfn);
  return entry;
}

template <class T>
BxMessageEntry TimerEntry(void (T::*pfn)(UINT_PTR)) {
  BxMessageEntry entry = EndEntry();
  entry.nMessage = WM_TIMER;
  entry.nKind = BxMessageEntry::kTimer;
  entry.pfnTimer = static_cast<void (CCmdTarget::*)(UINT_PTR)>(pfn);
  return entry;
}

template <class T>
BxMessageEntry MessageEntry(UINT nMessage, LRESULT (T::*pfn)(WPARAM, LPARAM)) {
  BxMessageEntry entry = EndEntry();
  entry.nMessage = nMessage;
  entry.nKind = BxMessageEntry::kMessage;
  entry.pfnMessage = static_cast<LRESULT (CCmdTarget::*)(WPARAM, LPARAM)>(pfn);
  return entry;
}

template <class T>
BxMessageEntry ReflectCtlColorEntry(HBRUSH (T::*pfn)(CDC*, UINT)) {
  BxMessageEntry entry = EndEntry();
  entry.nMessage = kReflectCtlColor;
  entry.nKind = BxMessageEntry::kReflectCtlColor;
  entry.pfnCtlColor = static_cast<HBRUSH (CCmdTarget::*)(CDC*, UINT)>(pfn);
  return entry;
}

}  // namespace bxmfc

#define afx_msg

#define DECLARE_MESSAGE_MAP()                        \
 protected:                                          \
  static const BxMessageMap* GetThisMessageMap();    \
  const BxMessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                     \
  const BxMessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const BxMessageMap* theClass::GetThisMessageMap() {                               \
    [[maybe_unused]] typedef theClass ThisClass;                                    \
    typedef baseClass TheBaseClass;                                                 \
    static const BxMessageEntry entries[] = {
#define END_MESSAGE_MAP()                                                           \
  bxmfc::EndEntry()                                                                 \
  }                                                                                 \
  ;                                                                                 \
  static const BxMessageMap map = {&TheBaseClass::GetThisMessageMap, entries};      \
  return &map;                                                                      \
  }

// Button clicks (WM_COMMAND with BN_CLICKED).
#define ON_BN_CLICKED(id, memberFxn) bxmfc::CommandEntry<ThisClass>(BN_CLICKED, id, memberFxn),
// Commands of the ids first to last; the handler receives the id.
#define ON_COMMAND_RANGE(first, last, memberFxn) bxmfc::CommandRangeEntry<ThisClass>(first, last, memberFxn),
// WM_TIMER to OnTimer(UINT_PTR nIDEvent).
#define ON_WM_TIMER() bxmfc::TimerEntry<ThisClass>(&ThisClass::OnTimer),
// Any message to LRESULT handler(WPARAM, LPARAM); Default() runs the built-in behaviour.
#define ON_MESSAGE(message, memberFxn) bxmfc::MessageEntry<ThisClass>(message, memberFxn),
// The colours of a static control, asked of the control itself before it paints:
// HBRUSH CtlColor(CDC* pDC, UINT nCtlColor). The brush fills the control (a null
// brush leaves the parent's picture), the device context gives the text colour and
// the background mode of the text.
#define ON_WM_CTLCOLOR_REFLECT() bxmfc::ReflectCtlColorEntry<ThisClass>(&ThisClass::CtlColor),

class CCmdTarget {
 public:
  CCmdTarget() = default;
  virtual ~CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // The first entry of the maps for the message (and for WM_COMMAND, the code and id).
  const BxMessageEntry* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;

 protected:
  static const BxMessageMap* GetThisMessageMap();
  virtual const BxMessageMap* GetMessageMap() const;
};

// ---- device contexts, fonts and bitmaps ----
namespace bxmfc {
struct Canvas;
}

// The drawing state a control's colours are set in (see ON_WM_CTLCOLOR_REFLECT).
class CDC {
 public:
  CDC();
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const { return m_crText; }
  COLORREF GetBkColor() const { return m_crBk; }
  int SetBkMode(int nBkMode);
  int GetBkMode() const { return m_nBkMode; }

 private:
  COLORREF m_crText;
  COLORREF m_crBk;
  int m_nBkMode;
};

class CFont {
 public:
  CFont() = default;
  ~CFont();
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  // A font of the face at nPointSize tenths of a point (96 pixels to the inch). A face
  // the machine lacks is drawn with the nearest one it has, as the font mapper does.
  BOOL CreatePointFont(int nPointSize, LPCSTR lpszFaceName, CDC* pDC = nullptr);
  BOOL DeleteObject();
  operator HFONT() const { return m_hObject; }

 private:
  HFONT m_hObject = nullptr;
};

class CBitmap {
 public:
  CBitmap() = default;
  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;

  // The bitmap resource nIDResource of the program; the picture is shared and lives
  // as long as the program.
  BOOL LoadBitmap(UINT nIDResource);
  operator HBITMAP() const { return m_hObject; }

 private:
  HBITMAP m_hObject = nullptr;
};

// ---- windows ----
class CWnd : public CCmdTarget {
 public:
  CWnd();
  ~CWnd() override;

  HWND m_hWnd;
  // The object attached to a window, or null for no window.
  static CWnd* FromHandle(HWND hWnd);

  // Attaches this object to the dialog item nID of pParent: its messages then reach
  // this object's message map.
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

  CWnd* GetDlgItem(int nID) const;
  CWnd* GetParent() const;
  int GetDlgCtrlID() const;
  DWORD GetStyle() const;

  void SetWindowText(LPCSTR lpszString);
  int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
  int GetWindowTextLength() const;
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);

  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;

  // Client rectangles start at (0, 0); window rectangles are in screen coordinates.
  void GetClientRect(LPRECT lpRect) const;
  void GetWindowRect(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;

  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  // Paints the window now when part of it is invalid.
  void UpdateWindow();

  // The big and the small icon of a top-level window; the desktop shows them for it.
  HICON SetIcon(HICON hIcon, BOOL bBigIcon);

  // WM_TIMER every nElapse milliseconds (at least 1) until KillTimer; setting an id
  // again restarts it with the new period.
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, std::nullptr_t lpfnTimer);
  BOOL KillTimer(UINT_PTR nIDEvent);

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // Sends a message to a window's object (or its built-in behaviour).
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  afx_msg void OnTimer(UINT_PTR nIDEvent);

  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // The built-in behaviour of the window's kind.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The built-in behaviour for the message being handled.
  LRESULT Default();

  DECLARE_MESSAGE_MAP()
};

class CButton : public CWnd {
 public:
  // A button at rect (client coordinates of pParentWnd) made at run time.
  BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The picture a BS_BITMAP button shows on its face; returns the one before.
  HBITMAP SetBitmap(HBITMAP hBitmap);
  HBITMAP GetBitmap() const;
};

class CEdit : public CWnd {
 public:
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
};

class CStatic : public CWnd {
 public:
  // The picture of an SS_BITMAP control, which takes the picture's size.
  HBITMAP SetBitmap(HBITMAP hBitmap);
};

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

  // Builds the dialog from its template, runs OnInitDialog, shows it and handles
  // messages until EndDialog; returns EndDialog's result, or -1 when the dialog could
  // not be made (no template, no display, no font). While it runs, its owner (the
  // parent window, else the dialog running modally before it) takes no input.
  virtual INT_PTR DoModal();
  // Ends the modal run with nResult once the message being handled returns.
  void EndDialog(int nResult);
  // Dialog units to pixels, by the average character width and the height of the
  // dialog's font.
  void MapDialogRect(LPRECT lpRect) const;

  virtual BOOL OnInitDialog();

 protected:
  virtual void OnOK();
  virtual void OnCancel();

  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;
};

// ---- the application ----
class CWinApp : public CCmdTarget {
 public:
  // The one application object of the program.
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  ~CWinApp() override;

  // The program's work. A dialog program runs its dialogs here and returns FALSE.
  virtual BOOL InitInstance();
  // Its result is the program's exit code.
  virtual int ExitInstance();

  // The icon resource nIDResource of the program (shared; never destroyed).
  HICON LoadIcon(UINT nIDResource) const;

  LPCSTR m_pszAppName;
  // After SetRegistryKey: the key, and the settings file the program's values live in.
  LPCSTR m_pszRegistryKey;
  LPCSTR m_pszProfileName;
  // The command line after the program's name, in the system code page.
  LPSTR m_lpCmdLine;

 protected:
  // Keeps the program's settings under the key: in the file
  // "<settings folder>/<key>/<application name>.ini", the settings folder being
  // $XDG_CONFIG_HOME, else ~/.config.
  void SetRegistryKey(LPCSTR lpszRegistryKey);

 private:
  friend int AfxWinMain();
  std::string m_strAppName;
  std::string m_strRegistryKey;
  std::string m_strProfileName;
  std::string m_strCmdLine;
};

CWinApp* AfxGetApp();

// The program's start: takes the command line, runs the application object's
// InitInstance and returns what its ExitInstance returns. Dialog programs do all their
// work inside InitInstance, so there is no loop for a main window after it.
int AfxWinMain();
