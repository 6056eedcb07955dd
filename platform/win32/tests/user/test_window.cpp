/*
 * Checks the window functions themselves: registering classes, creating and destroying windows,
 * their frames and styles, the message queue, sending across threads, hit testing and painting.
 * Most tests use the fixture's window class, whose procedure records messages in received_ and
 * first offers them to handler_, which a test can set to answer in place of the default procedure.
 * Failing calls are checked by their result and often by the last error too, since a zero or null
 * result alone does not tell the reason.
 */
#include "window_fixture.h"

namespace {

LRESULT PlainProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

// Builds a class that is complete except for what the caller passes or changes. The name is kept
// as a pointer, so it must stay alive until the class is registered.
WNDCLASSEXW ClassNamed(LPCWSTR name) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &PlainProcedure;
  window_class.lpszClassName = name;
  return window_class;
}

TEST(WindowClasses, RegistrationIsCheckedAndNamesIgnoreCase) {
  struct Case {
    const char* what;
    WNDCLASSEXW window_class;
  };
  WNDCLASSEXW wrong_size = ClassNamed(u"c1");
  wrong_size.cbSize = sizeof(WNDCLASSEXW) - 4;
  WNDCLASSEXW no_procedure = ClassNamed(u"c1");
  no_procedure.lpfnWndProc = nullptr;
  // Each entry has a single defect, so the refusal can come from nothing else. The last one passes
  // an atom number where a pointer to a name belongs.
  const Case broken[] = {
      {"wrong size", wrong_size},
      {"no procedure", no_procedure},
      {"no name", ClassNamed(nullptr)},
      {"atom as name", ClassNamed(MAKEINTATOM(0xC001))},
  };
  for (const Case& c : broken) {
    // Cleared so that an error left by the previous row cannot pass for this one.
    SetLastError(0);
    EXPECT_EQ(RegisterClassExW(&c.window_class), 0) << c.what;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.what;
  }

  WNDCLASSEXW good = ClassNamed(u"Shcl-Test");
  ATOM atom = RegisterClassExW(&good);
  ASSERT_NE(atom, 0);
  WNDCLASSEXW same = ClassNamed(u"SHCL-test");
  EXPECT_EQ(RegisterClassExW(&same), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

  // The atom returned by the registration stands in for the name. This window also keeps the class
  // in use for the next check.
  HWND window = CreateWindowExW(0, MAKEINTATOM(atom), u"by atom", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
  ASSERT_NE(window, nullptr);
  // The same call is made three times: it fails while the window exists, succeeds once the window
  // is destroyed, and then fails with another error because the class is gone.
  EXPECT_FALSE(UnregisterClassW(u"shcl-test", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_TRUE(UnregisterClassW(u"shcl-test", nullptr));
  EXPECT_FALSE(UnregisterClassW(u"shcl-test", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
}

TEST_F(WindowTest, CreationSendsItsMessagesAndFailuresAreReported) {
  // Created visible, so the size and activation messages of the first showing come before the call
  // returns.
  window_ = CreateWindowExW(0, kClassName, u"x", WS_POPUP | WS_VISIBLE, 10, 20, 300, 200, nullptr, nullptr, nullptr,
                            nullptr);
  ASSERT_NE(window_, nullptr);
  std::vector<Received> making = Only({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_ACTIVATEAPP});
  ASSERT_EQ(making.size(), 4u);
  EXPECT_EQ(making[0].message, WM_NCCREATE);
  EXPECT_EQ(making[1].message, WM_CREATE);
  EXPECT_EQ(making[2], (Received{WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200)}));
  EXPECT_EQ(making[3], (Received{WM_ACTIVATEAPP, TRUE, 0})) << "the first shown window activates the application";
  EXPECT_TRUE(GetWindowLongW(window_, GWL_STYLE) & WS_VISIBLE);

  struct Case {
    const char* what;
    DWORD style;
    HWND parent;
    HMENU menu;
    LPCWSTR class_name;
    DWORD error;
  };
  // Each row has one reason to fail and its own error code. The window made above serves as the
  // parent, so that row is refused for having a parent and not for a bad handle.
  const Case failures[] = {
      {"child without parent", WS_CHILD, nullptr, nullptr, kClassName, ERROR_TLW_WITH_WSCHILD},
      {"parent", WS_POPUP, window_, nullptr, kClassName, ERROR_NOT_SUPPORTED},
      {"menu", WS_POPUP, nullptr, reinterpret_cast<HMENU>(0x1234), kClassName, ERROR_INVALID_MENU_HANDLE},
      {"unknown class", WS_POPUP, nullptr, nullptr, u"no such class", ERROR_CANNOT_FIND_WND_CLASS},
  };
  for (const Case& c : failures) {
    SetLastError(0);
    EXPECT_EQ(CreateWindowExW(0, c.class_name, u"x", c.style, 0, 0, 10, 10, c.parent, c.menu, nullptr, nullptr),
              nullptr)
        << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
}

// Answering WM_CREATE with -1 refuses the window. The caller gets null, but the procedure must
// still see both destroy messages so that it can free what it set up.
TEST_F(WindowTest, RefusedCreationDestroysTheWindow) {
  handler_ = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != WM_CREATE) return false;
    *result = -1;
    return true;
  };
  EXPECT_EQ(CreateWindowExW(0, kClassName, u"x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(Only({WM_DESTROY, WM_NCDESTROY}).size(), 2u);
  EXPECT_TRUE(UnregisterClassW(kClassName, nullptr)) << "no window of the class is left";
  // Puts the class back that was unregistered as proof.
  RegisterClass(CS_DBLCLKS);
}

// Each window has an outer size of 400 by 300 at 100,50, whatever its style; the frame is taken
// from the inside. The client area, AdjustWindowRect and the coordinate conversions must all agree
// on the same insets.
TEST_F(WindowTest, RectanglesFollowTheStyleFrame) {
  struct Case {
    const char* what;
    DWORD style;
    RECT insets;  // left, top, right, bottom frame sizes
  };
  // Expected insets are built from the system metrics, so the test holds for other frame sizes
  // too. The caption adds to the top inset alone.
  int caption = GetSystemMetrics(SM_CYCAPTION);
  int fixed = GetSystemMetrics(SM_CXFIXEDFRAME);
  int sizing = GetSystemMetrics(SM_CXSIZEFRAME);
  int border = GetSystemMetrics(SM_CXBORDER);
  const Case cases[] = {
      {"pop-up", WS_POPUP, {0, 0, 0, 0}},
      {"pop-up with border", WS_POPUP | WS_BORDER, {border, border, border, border}},
      {"caption and minimise box", WS_CAPTION | WS_MINIMIZEBOX, {fixed, fixed + caption, fixed, fixed}},
      {"overlapped gets a caption", WS_OVERLAPPED, {fixed, fixed + caption, fixed, fixed}},
      {"sizing frame", WS_OVERLAPPEDWINDOW, {sizing, sizing + caption, sizing, sizing}},
  };
  for (const Case& c : cases) {
    HWND window = CreateWindowExW(0, kClassName, u"x", c.style, 100, 50, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr) << c.what;
    RECT outer{}, inner{};
    EXPECT_TRUE(GetWindowRect(window, &outer));
    EXPECT_TRUE(GetClientRect(window, &inner));
    EXPECT_EQ(outer.left, 100) << c.what;
    EXPECT_EQ(outer.top, 50) << c.what;
    EXPECT_EQ(outer.right, 500) << c.what;
    EXPECT_EQ(outer.bottom, 350) << c.what;
    EXPECT_EQ(inner.right, 400 - c.insets.left - c.insets.right) << c.what;
    EXPECT_EQ(inner.bottom, 300 - c.insets.top - c.insets.bottom) << c.what;

    // The opposite calculation: growing the client area by the frame must give 400 by 300 again.
    // The style is read back from the window, so it is the one the window really has after
    // creation.
    RECT grown = inner;
    AdjustWindowRect(&grown, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE);
    EXPECT_EQ(grown.right - grown.left, 400) << c.what;
    EXPECT_EQ(grown.bottom - grown.top, 300) << c.what;

    // The client origin lies one inset inside the outer corner, and converting it back must return
    // to zero.
    POINT point{0, 0};
    EXPECT_TRUE(ClientToScreen(window, &point));
    EXPECT_EQ(point.x, 100 + c.insets.left) << c.what;
    EXPECT_EQ(point.y, 50 + c.insets.top) << c.what;
    EXPECT_TRUE(ScreenToClient(window, &point));
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 0);
    DestroyWindow(window);
  }

  // A pop-up has no frame, so the menu is the only thing added, and it moves the top edge above
  // zero.
  RECT with_menu{0, 0, 100, 100};
  AdjustWindowRect(&with_menu, WS_POPUP, TRUE);
  EXPECT_EQ(with_menu.top, -GetSystemMetrics(SM_CYMENU));

  HWND default_placed = CreateWindowExW(0, kClassName, u"x", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, 50, 40, nullptr,
                                        nullptr, nullptr, nullptr);
  RECT placed{};
  GetWindowRect(default_placed, &placed);
  EXPECT_EQ(placed.left, 0) << "a pop-up at the default position sits at the origin";
  EXPECT_EQ(placed.top, 0);
  DestroyWindow(default_placed);
}

// Uses a handle that was valid once, which is harder to recognise than a made-up number. Queries,
// posting, sending and a second destroy must all fail on it.
TEST_F(WindowTest, InvalidHandlesFail) {
  HWND stale = MakeWindow();
  DestroyWindow(stale);
  RECT rect;
  POINT point{};
  SetLastError(0);
  EXPECT_FALSE(IsWindow(stale));
  EXPECT_FALSE(GetWindowRect(stale, &rect));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(GetClientRect(stale, &rect));
  EXPECT_FALSE(ScreenToClient(stale, &point));
  EXPECT_FALSE(DestroyWindow(stale));
  EXPECT_FALSE(PostMessageW(stale, WM_USER, 0, 0));
  EXPECT_EQ(SendMessageW(stale, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(GetMenu(stale), nullptr);
  EXPECT_FALSE(DestroyMenu(reinterpret_cast<HMENU>(0x10)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
}

TEST_F(WindowTest, StyleChangesAreStoredAndShowOrHide) {
  MakeWindow(WS_POPUP);
  // Visibility is checked on the SDL window as well, to show that a style change reaches the real
  // window and not just the stored value.
  SDL_Window* sdl = BxWindowGetSdlWindow(window_);
  // The call returns the style before the change. It contains WS_VISIBLE although MakeWindow was
  // given WS_POPUP alone, because the helper also shows the window.
  LONG old_style = SetWindowLongW(window_, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_SYSMENU));
  EXPECT_EQ(static_cast<DWORD>(old_style), WS_POPUP | WS_VISIBLE);
  EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN) << "dropping WS_VISIBLE hides the window";
  SetWindowLongW(window_, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE | WS_SYSMENU));
  EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)), WS_POPUP | WS_VISIBLE | WS_SYSMENU);
  EXPECT_EQ(SetWindowLongW(window_, 12345, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  // The result tells whether the window was visible before, not whether the call worked, so hiding
  // it twice gives true and then false.
  EXPECT_TRUE(ShowWindow(window_, SW_HIDE)) << "it was visible";
  EXPECT_FALSE(ShowWindow(window_, SW_HIDE));
}

// Three messages are queued, the middle one without a window. Peeking without removal leaves the
// first in place, the range takes the second, the window filter then takes the first, and the
// third is left for the unfiltered call.
TEST_F(WindowTest, PostedMessagesComeInOrderThroughTheFilters) {
  MakeWindow();
  PostMessageW(window_, WM_USER + 1, 1, 10);
  PostMessageW(nullptr, WM_USER + 2, 2, 20);
  PostMessageW(window_, WM_USER + 3, 3, 30);
  MSG msg{};

  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 3, PM_REMOVE)) << "a range skips earlier messages";
  EXPECT_EQ(msg.message, WM_USER + 2);
  EXPECT_EQ(msg.hwnd, nullptr) << "a thread message";
  ASSERT_TRUE(PeekMessageW(&msg, window_, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1);
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_EQ(msg.lParam, 10);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 3);
  // Taking a message does not run the window procedure; dispatching does, and only then is it in
  // received_.
  EXPECT_EQ(DispatchMessageW(&msg), 0);
  EXPECT_EQ(received_.back(), (Received{WM_USER + 3, 3, 30}));
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));

  PostMessageW(window_, WM_USER + 4, 0, 0);
  DestroyWindow(window_);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "a destroyed window's messages are dropped";
}

// The quit request is posted first and still comes last. It behaves like a state of the thread
// rather than a place in the queue: it shows once the queue is empty, stays when peeked without
// removal and is gone after one removal.
TEST_F(WindowTest, QuitComesAfterEveryOtherMessageAndOnlyUnfiltered) {
  MakeWindow();
  PostQuitMessage(7);
  PostMessageW(window_, WM_USER, 0, 0);
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_FALSE(PeekMessageW(&msg, window_, 0, 0, PM_REMOVE)) << "a window filter never takes WM_QUIT";
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, SentMessagesRunAtOnceOnlyOnTheOwningThread) {
  MakeWindow();
  handler_ = [](HWND, UINT message, WPARAM wparam, LPARAM, LRESULT* result) {
    if (message != WM_USER) return false;
    *result = static_cast<LRESULT>(wparam * 2);
    return true;
  };
  // The handler doubles wParam, so 42 shows that it ran before the call returned.
  EXPECT_EQ(SendMessageW(window_, WM_USER, 21, 0), 42);
  HWND window = window_;
  // Starts at -1 so that the 0 expected later must have been written by the thread.
  LRESULT from_other = -1;
  DWORD error = 0;
  struct Args {
    HWND window;
    LRESULT* result;
    DWORD* error;
  } args{window, &from_other, &error};
  // This thread waits without handling messages, so a send that waited for the window's owner
  // would hang here. The call has to fail at once. Had the handler run, the result would be 2.
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* a = static_cast<Args*>(p);
        *a->result = SendMessageW(a->window, WM_USER, 1, 0);
        *a->error = GetLastError();
        return 0;
      },
      &args, 0, nullptr);
  // The thread writes into local variables of this test, so the test must not go on before it
  // ends.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  EXPECT_EQ(from_other, 0);
  EXPECT_EQ(error, ERROR_WINDOW_OF_OTHER_THREAD);
}

// Bit 29 of lParam says that Alt is held; without it F4 is ignored. With it the default procedure
// works through the whole chain within a single SendMessageW: system command, close, destroy and
// the final non-client message.
TEST_F(WindowTest, AltF4BecomesCloseAndCloseDestroys) {
  MakeWindow();
  SendMessageW(window_, WM_SYSKEYDOWN, VK_F4, 1);
  EXPECT_TRUE(IsWindow(window_)) << "F4 without the Alt context bit does nothing";
  SendMessageW(window_, WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
  EXPECT_FALSE(IsWindow(window_));
  std::vector<Received> closing = Only({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY});
  ASSERT_EQ(closing.size(), 4u);
  EXPECT_EQ(closing[0], (Received{WM_SYSCOMMAND, SC_CLOSE, 0}));
  EXPECT_EQ(closing[1].message, WM_CLOSE);
  EXPECT_EQ(closing[2].message, WM_DESTROY);
  EXPECT_EQ(closing[3].message, WM_NCDESTROY);
}

// Points are in screen coordinates. The client origin and the outer rectangle are read from the
// window, so the caption lies just above the origin and the border at the outer edges.
TEST_F(WindowTest, HitTestFindsThePartOfTheWindow) {
  MakeWindow(WS_CAPTION | WS_SYSMENU, 100, 100, 300, 200);
  RECT outer{};
  GetWindowRect(window_, &outer);
  POINT origin{0, 0};
  ClientToScreen(window_, &origin);
  struct Case {
    LONG x, y;
    LRESULT hit;
  };
  // Right and bottom edges are exclusive: one pixel inside the corner is still border, the corner
  // itself is already outside.
  const Case cases[] = {
      {origin.x + 5, origin.y + 5, HTCLIENT},
      {origin.x + 50, origin.y - 5, HTCAPTION},
      {outer.left, origin.y + 50, HTBORDER},
      {outer.right - 1, outer.bottom - 1, HTBORDER},
      {outer.right, outer.bottom, HTNOWHERE},
      {outer.left - 1, outer.top, HTNOWHERE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessageW(window_, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.hit) << c.x << "," << c.y;
}

// The handler first claims WM_PAINT without painting, so the window stays unpainted and the
// message must come again. Once validate is true, the message goes to the default procedure, which
// marks the window as painted.
TEST_F(WindowTest, PaintingIsAskedUntilTheWindowIsPainted) {
  bool validate = false;
  handler_ = [&validate](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != WM_PAINT || validate) return false;
    *result = 0;
    return true;  // answered without painting
  };
  window_ = CreateWindowExW(0, kClassName, u"x", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  // UpdateWindow sends the message directly, so it is recorded without any call to the message
  // loop.
  EXPECT_EQ(Only({WM_PAINT}).size(), 1u);
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, window_, WM_PAINT, WM_PAINT, PM_REMOVE)) << "still not painted";
  validate = true;
  DispatchMessageW(&msg);
  EXPECT_FALSE(PeekMessageW(&msg, window_, WM_PAINT, WM_PAINT, PM_REMOVE));
  UpdateWindow(window_);
  // Two in all: one from the first UpdateWindow and one from the dispatch. The second UpdateWindow
  // finds nothing to paint.
  EXPECT_EQ(Only({WM_PAINT}).size(), 2u) << "a painted window is not asked again";
}

// The size must match what SDL reports for the first display. An unknown index gives zero and not
// an error value.
TEST(SystemMetrics, ScreenSizeIsTheDesktopMode) {
  SDL_DisplayMode mode{};
  ASSERT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), mode.w);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), mode.h);
  EXPECT_EQ(GetSystemMetrics(SM_CXCURSOR), 32);
  EXPECT_EQ(GetSystemMetrics(9999), 0);
}

}  // namespace
