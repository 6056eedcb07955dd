// What tests need to drive dialogs: a hook that runs whenever the message loop has
// nothing left to do, input fed through the same path as the display's events, and
// the pixels of a dialog's last painted picture.
#pragma once

#include <afxwin.h>

#include <functional>

// Called with the dialog running modally (the innermost one) each time the loop has
// handled all waiting input, messages, paints and due timers. While a hook is set the
// loop looks again at least every 10 ms. An empty function removes the hook.
void BxTestSetIdleHook(std::function<void(CDialog* pActive)> hook);

// A left click in the middle of a control, or at a point of a window's client area;
// or only the press or the release of the button there.
void BxTestClick(CWnd* pControl);
void BxTestClickAt(CWnd* pWindow, int x, int y);
void BxTestMouseButton(CWnd* pWindow, int x, int y, bool bDown);
// A press and release of a key (VK_*) in the top-level window of pWindow.
void BxTestPressKey(CWnd* pWindow, int nVirtKey, bool bShift = false);
// Text typed into the top-level window of pWindow (UTF-8).
void BxTestType(CWnd* pWindow, const char* pszText);
// The close box of a top-level window.
void BxTestClose(CWnd* pWindow);

// The colour at a client point of a window's top-level picture, painted first when it
// is out of date; 0xFFFFFFFF outside it.
COLORREF BxTestGetPixel(CWnd* pWindow, int x, int y);
