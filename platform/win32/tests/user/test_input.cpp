/*
 * Pushes made-up SDL events for keys, mouse and window into the event queue and checks which
 * Windows messages the test window gets for them, and in what order. A typical test makes a
 * window, queues events with the Push helpers, has them handled by Drain and then picks the kinds
 * of message it cares about out of received_ with Only. Tests that reuse the window clear
 * received_ between steps, because it keeps growing. A few tests call the Windows functions for
 * key state, capture and cursor directly and need no events.
 */
#include "window_fixture.h"

namespace {

// Flags of a key message's lParam. The low word is the repeat count, 1 in these values; bit 30
// says the key was down before and bit 31 that it is going up. A repeat therefore sets bit 30, a
// release both. The scan code bits (16 to 23) are zero here, so an implementation that fills them
// in needs new expectations.
constexpr LPARAM kFirstDown = 0x00000001;
constexpr LPARAM kRepeat = 0x40000001;
// Converted from an unsigned value: where LPARAM has 64 bits this stays the positive 0xC0000001
// and is not sign-extended.
constexpr LPARAM kUp = static_cast<LPARAM>(0xC0000001u);
// Bit 29 is the context code, set while Alt is held; it is or-ed onto the values above.
constexpr LPARAM kAlt = 1 << 29;

// One key event to push; repeat marks the auto-repeat of a key that is already down.
struct KeyStep {
  SDL_Scancode code;
  bool down;
  bool repeat;
};

// One row of the table below. The expected list is compared as a whole, so a surplus message or a
// wrong order fails as well as a missing one.
struct KeyCase {
  const char* what;
  std::vector<KeyStep> steps;
  std::vector<Received> expected;
};

class KeyboardTest : public WindowTest {};

// The rows share one window and one keyboard state. A row that presses Alt or Control must release
// it again at its end, or the keys of the next row would arrive as a different kind of message.
TEST_F(KeyboardTest, KeysBecomeKeyMessagesWithVirtualKeysAndFlags) {
  const KeyCase cases[] = {
      {"letter press, repeat and release",
       {{SDL_SCANCODE_A, true, false}, {SDL_SCANCODE_A, true, true}, {SDL_SCANCODE_A, false, false}},
       {{WM_KEYDOWN, 'A', kFirstDown}, {WM_KEYDOWN, 'A', kRepeat}, {WM_KEYUP, 'A', kUp}}},
      {"digits, function keys and the keypad",
       {{SDL_SCANCODE_0, true, false}, {SDL_SCANCODE_F11, true, false}, {SDL_SCANCODE_KP_5, true, false},
        {SDL_SCANCODE_KP_ENTER, true, false}},
       {{WM_KEYDOWN, '0', kFirstDown}, {WM_KEYDOWN, VK_F11, kFirstDown}, {WM_KEYDOWN, VK_NUMPAD0 + 5, kFirstDown},
        {WM_KEYDOWN, VK_RETURN, kFirstDown}}},
      {"Alt alone is a system key; its release no longer carries the context bit",
       {{SDL_SCANCODE_LALT, true, false}, {SDL_SCANCODE_LALT, false, false}},
       {{WM_SYSKEYDOWN, VK_MENU, kFirstDown | kAlt}, {WM_SYSKEYUP, VK_MENU, kUp}}},
      {"keys pressed and released under Alt",
       {{SDL_SCANCODE_RALT, true, false}, {SDL_SCANCODE_X, true, false}, {SDL_SCANCODE_X, false, false},
        {SDL_SCANCODE_RALT, false, false}},
       {{WM_SYSKEYDOWN, VK_MENU, kFirstDown | kAlt},
        {WM_SYSKEYDOWN, 'X', kFirstDown | kAlt},
        {WM_SYSKEYUP, 'X', kUp | kAlt},
        {WM_SYSKEYUP, VK_MENU, kUp}}},
      {"Control with Alt makes plain keys",
       {{SDL_SCANCODE_LCTRL, true, false}, {SDL_SCANCODE_LALT, true, false}, {SDL_SCANCODE_Q, true, false},
        {SDL_SCANCODE_Q, false, false}, {SDL_SCANCODE_LALT, false, false}, {SDL_SCANCODE_LCTRL, false, false}},
       {{WM_KEYDOWN, VK_CONTROL, kFirstDown},
        {WM_KEYDOWN, VK_MENU, kFirstDown},
        {WM_KEYDOWN, 'Q', kFirstDown},
        {WM_KEYUP, 'Q', kUp},
        {WM_KEYUP, VK_MENU, kUp},
        {WM_KEYUP, VK_CONTROL, kUp}}},
      {"F10 is a system key by itself",
       {{SDL_SCANCODE_F10, true, false}, {SDL_SCANCODE_F10, false, false}},
       {{WM_SYSKEYDOWN, VK_F10, kFirstDown}, {WM_SYSKEYUP, VK_F10, kUp}}},
      {"keys without a virtual key are dropped",
       {{SDL_SCANCODE_AUDIOMUTE, true, false}, {SDL_SCANCODE_LANG1, true, false}},
       {{WM_KEYDOWN, VK_HANGUL, kFirstDown}}},
  };
  MakeWindow();
  // Returning true makes *result the answer; returning false lets the message go on to the default
  // procedure. Default handling of system keys can act on the window, as Alt+F4 does in the next
  // test.
  handler_ = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
    *result = 0;
    return message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;  // keep the default handling out
  };
  for (const KeyCase& c : cases) {
    received_.clear();
    // The whole sequence is queued before Drain, so each message has to show the modifiers as they
    // were at its own place in the sequence, not as they are at the end.
    for (const KeyStep& step : c.steps) PushKey(step.code, step.down, step.repeat);
    Drain();
    // Both the plain and the system kinds are picked, so a key sent as the wrong kind shows up as
    // a mismatch.
    EXPECT_EQ(Only({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP}), c.expected) << c.what;
  }
}

// No handler is set here, so the system key reaches the default procedure, which turns F4 with the
// Alt bit into a close. The recorded messages outlive the window and can still be counted.
TEST_F(KeyboardTest, AltF4FromTheKeyboardClosesTheWindow) {
  MakeWindow();
  PushKey(SDL_SCANCODE_LALT, true);
  PushKey(SDL_SCANCODE_F4, true);
  Drain();
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_EQ(Only({WM_CLOSE}).size(), 1u);
  // The keys go up although the window is gone, so that the test does not end with Alt and F4
  // held.
  PushKey(SDL_SCANCODE_F4, false);
  PushKey(SDL_SCANCODE_LALT, false);
  Drain();
}

// Two views of the keyboard are compared: GetAsyncKeyState changes as soon as the event is pushed,
// GetKeyState when the thread takes the key message. In both, bit 0x8000 means down.
TEST_F(KeyboardTest, AsyncStateIsCurrentAndThreadStateFollowsTheQueue) {
  MakeWindow();
  PushKey(SDL_SCANCODE_RSHIFT, true);
  EXPECT_TRUE(GetAsyncKeyState(VK_RSHIFT) & 0x8000) << "known before any message is taken";
  EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
  EXPECT_FALSE(GetAsyncKeyState(VK_LSHIFT) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000) << "the thread has not taken the key message yet";
  Drain();
  EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
  EXPECT_TRUE(GetKeyState(VK_RSHIFT) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_LSHIFT) & 0x8000);
  // The message names the neutral VK_SHIFT; which side was pressed can be told from the state
  // functions alone.
  EXPECT_EQ(Only({WM_KEYDOWN}), (std::vector<Received>{{WM_KEYDOWN, VK_SHIFT, kFirstDown}}));

  // Left goes down before right comes up, so one Shift is held throughout. VK_SHIFT has to combine
  // both sides; following the last event would report it as up.
  PushKey(SDL_SCANCODE_LSHIFT, true);
  PushKey(SDL_SCANCODE_RSHIFT, false);
  Drain();
  EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000) << "held by the other side";
  PushKey(SDL_SCANCODE_LSHIFT, false);
  Drain();
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
  EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000);

  // The low bit is the toggle. Its starting value is unknown, so it is compared with itself: one
  // press and release must flip it once, not twice.
  SHORT toggle = GetKeyState(VK_CAPITAL) & 1;
  PushKey(SDL_SCANCODE_CAPSLOCK, true);
  PushKey(SDL_SCANCODE_CAPSLOCK, false);
  Drain();
  EXPECT_NE(GetKeyState(VK_CAPITAL) & 1, toggle) << "each press flips the toggle bit";
}

// Two key presses and three texts give four characters: 'a' from its key, the syllable committed
// with Enter, then 13 for Enter itself, which had no text of its own, and last the syllable that
// came without a key.
TEST_F(KeyboardTest, TranslationTypesTheCharactersOfKeys) {
  MakeWindow();
  PushKey(SDL_SCANCODE_A, true);
  PushText("a");
  PushKey(SDL_SCANCODE_A, false);
  PushKey(SDL_SCANCODE_RETURN, true);
  PushText(u8"\ud55c");  // an input method commits its text with the Enter key
  PushKey(SDL_SCANCODE_RETURN, false);
  PushText(u8"\ud55c");  // committed without a key of its own
  Drain();
  std::vector<Received> typed = Only({WM_CHAR});
  ASSERT_EQ(typed.size(), 4u);
  // The character takes over the lParam of the key press that typed it.
  EXPECT_EQ(typed[0], (Received{WM_CHAR, 'a', kFirstDown}));
  // The three UTF-8 bytes of the syllable arrive as one UTF-16 unit in one message.
  EXPECT_EQ(typed[1].wparam, 0xD55Cu);
  EXPECT_EQ(typed[2].wparam, 13u);
  EXPECT_EQ(typed[3].wparam, 0xD55Cu);

  MSG not_a_key{window_, WM_USER, 0, 0, 0, {}};
  EXPECT_FALSE(TranslateMessage(&not_a_key));
}

class MouseTest : public WindowTest {};

// A pop-up has no frame, so its client area starts at the window's own corner, 40,30. Button and
// move messages carry client coordinates, wheel messages screen coordinates.
TEST_F(MouseTest, MovesButtonsAndWheelBecomeMouseMessages) {
  MakeWindow(WS_POPUP, 40, 30, 200, 150);
  PushMotion(11, 22);
  PushButton(SDL_BUTTON_LEFT, true, 12, 23);
  // A move left of the window and below it while the left button is held.
  PushMotion(-5, 300);
  PushButton(SDL_BUTTON_LEFT, false, 14, 25);
  PushButton(SDL_BUTTON_RIGHT, true, 1, 2);
  PushButton(SDL_BUTTON_RIGHT, false, 1, 2);
  PushButton(SDL_BUTTON_MIDDLE, true, 3, 4);
  PushButton(SDL_BUTTON_MIDDLE, false, 3, 4);
  PushButton(SDL_BUTTON_X2, true, 5, 6);
  PushButton(SDL_BUTTON_X2, false, 5, 6);
  PushWheel(1, 7, 8);
  PushWheel(-2, 7, 8);
  Drain();
  // The low word of wParam lists the buttons held after the event, so a press includes its own
  // button and a release does not. For the extra buttons the high word says which one changed. For
  // the wheel it is the signed distance, 120 a notch: two notches back are -240, stored as 0xFF10.
  // The wheel's point is 47,38, that is 7,8 moved by the window's corner.
  const std::vector<Received> expected = {
      {WM_MOUSEMOVE, 0, MAKELPARAM(11, 22)},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 23)},
      {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-5), 300)},
      {WM_LBUTTONUP, 0, MAKELPARAM(14, 25)},
      {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 2)},
      {WM_RBUTTONUP, 0, MAKELPARAM(1, 2)},
      {WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(3, 4)},
      {WM_MBUTTONUP, 0, MAKELPARAM(3, 4)},
      {WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON2, XBUTTON2), MAKELPARAM(5, 6)},
      {WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), MAKELPARAM(5, 6)},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(40 + 7, 30 + 8)},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), MAKELPARAM(40 + 7, 30 + 8)},
  };
  std::vector<Received> got = Only({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP,
                                    WM_MBUTTONDOWN, WM_MBUTTONUP, WM_XBUTTONDOWN, WM_XBUTTONUP, WM_MOUSEWHEEL});
  EXPECT_EQ(got, expected);
  // The low word holds 65531; GET_X_LPARAM reads it as a signed 16-bit number and gets -5 back.
  EXPECT_EQ(GET_X_LPARAM(got[2].lparam), -5) << "points outside the window stay signed";
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[11].wparam), -240);
}

// Two events give two groups of three: hit test, cursor question, mouse message. The hit test
// takes screen coordinates, so client 10,10 becomes 50,40.
TEST_F(MouseTest, EachMouseMessageIsPrecededByTheCursorQuestion) {
  MakeWindow(WS_POPUP, 40, 30, 200, 150);
  PushMotion(10, 10);
  PushButton(SDL_BUTTON_LEFT, true, 10, 10);
  Drain();
  std::vector<Received> got = Only({WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN});
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[0], (Received{WM_NCHITTEST, 0, MAKELPARAM(50, 40)}));
  // The cursor question packs the hit-test result in the low word and the message that caused it
  // in the high word.
  EXPECT_EQ(got[1], (Received{WM_SETCURSOR, reinterpret_cast<WPARAM>(window_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)}));
  EXPECT_EQ(got[2].message, WM_MOUSEMOVE);
  EXPECT_EQ(got[4], (Received{WM_SETCURSOR, reinterpret_cast<WPARAM>(window_), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)}));
  EXPECT_EQ(got[5].message, WM_LBUTTONDOWN);

  // Without the clearing, the two questions recorded above would still be found below.
  received_.clear();
  SetCapture(window_);
  PushButton(SDL_BUTTON_LEFT, false, 10, 10);
  Drain();
  EXPECT_TRUE(Only({WM_SETCURSOR}).empty()) << "a captured mouse asks nothing";
}

// The last argument of PushButton is SDL's click count. Just the second of the three presses may
// become a double click, and then just in a class with CS_DBLCLKS; otherwise it stays a plain
// press.
TEST_F(MouseTest, DoubleClicksOnlyForClassesThatAskForThem) {
  struct Case {
    UINT class_style;
    UINT second_click;
  };
  for (Case c : {Case{CS_DBLCLKS, WM_LBUTTONDBLCLK}, Case{0, WM_LBUTTONDOWN}}) {
    RegisterClass(c.class_style);
    MakeWindow();
    PushButton(SDL_BUTTON_LEFT, true, 5, 5, 1);
    PushButton(SDL_BUTTON_LEFT, false, 5, 5, 1);
    PushButton(SDL_BUTTON_LEFT, true, 5, 5, 2);
    PushButton(SDL_BUTTON_LEFT, false, 5, 5, 2);
    PushButton(SDL_BUTTON_LEFT, true, 5, 5, 3);
    PushButton(SDL_BUTTON_LEFT, false, 5, 5, 3);
    Drain();
    std::vector<Received> downs = Only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(downs[1].message, c.second_click);
    EXPECT_EQ(downs[2].message, WM_LBUTTONDOWN) << "a third click starts again";
    // A class that still has a window cannot be unregistered, which would stand in the way of
    // giving it another style in the next round.
    DestroyWindow(window_);
  }
}

// Both moves are queued before Drain, so the first must keep the modifiers of its own moment even
// though the keys are up by the end. Left and right keys give the same flag.
TEST_F(MouseTest, ModifierKeysShowInTheMouseFlags) {
  MakeWindow();
  PushKey(SDL_SCANCODE_LSHIFT, true);
  PushKey(SDL_SCANCODE_RCTRL, true);
  PushMotion(1, 1);
  PushKey(SDL_SCANCODE_RCTRL, false);
  PushKey(SDL_SCANCODE_LSHIFT, false);
  PushMotion(2, 2);
  Drain();
  std::vector<Received> moves = Only({WM_MOUSEMOVE});
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].wparam, MK_SHIFT | MK_CONTROL);
  EXPECT_EQ(moves[1].wparam, 0u);
}

// SetCapture returns the previous holder: nothing at first, then the window itself when it
// captures twice.
TEST_F(MouseTest, CaptureFollowsTheWindow) {
  MakeWindow();
  EXPECT_EQ(SetCapture(window_), nullptr);
  EXPECT_EQ(GetCapture(), window_);
  EXPECT_EQ(SetCapture(window_), window_);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  SetCapture(window_);
  DestroyWindow(window_);
  EXPECT_EQ(GetCapture(), nullptr) << "a destroyed window loses the capture";
  // A null result also means that nobody held the capture before, so the last error is what shows
  // the failure.
  EXPECT_EQ(SetCapture(window_), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

// GetClipCursor gives the confinement in force, or the screen when there is none, which makes it
// usable both before and after ClipCursor.
TEST_F(MouseTest, CursorPositionStaysInsideTheConfinement) {
  MakeWindow();
  RECT screen{};
  ASSERT_TRUE(GetClipCursor(&screen));
  EXPECT_EQ(screen.right, GetSystemMetrics(SM_CXSCREEN)) << "no confinement: the whole screen";

  // The corners are swapped on both axes; the rectangle is expected back in order, as 100,50 to
  // 300,200.
  const RECT inverted{300, 200, 100, 50};
  ClipCursor(&inverted);
  RECT clip{};
  GetClipCursor(&clip);
  EXPECT_EQ(clip.left, 100);
  EXPECT_EQ(clip.top, 50);
  EXPECT_EQ(clip.right, 300);
  EXPECT_EQ(clip.bottom, 200);

  struct Case {
    int x, y;
    LONG expected_x, expected_y;
  };
  // A point inside stays, one before the rectangle moves to its first pixel, and one beyond moves
  // to 299,199, because the right and bottom edges do not belong to the area.
  for (Case c : {Case{150, 100, 150, 100}, Case{10, 10, 100, 50}, Case{1000, 1000, 299, 199}}) {
    ASSERT_TRUE(SetCursorPos(c.x, c.y));
    POINT at{};
    ASSERT_TRUE(GetCursorPos(&at));
    EXPECT_EQ(at.x, c.expected_x) << c.x << "," << c.y;
    EXPECT_EQ(at.y, c.expected_y) << c.x << "," << c.y;
  }
  // The confinement belongs to the screen and not to this window, so it has to be lifted by hand.
  ClipCursor(nullptr);
  GetClipCursor(&clip);
  EXPECT_EQ(clip.right, GetSystemMetrics(SM_CXSCREEN));
}

class WindowEventTest : public WindowTest {};

TEST_F(WindowEventTest, FocusSizeAndMovesBecomeWindowMessages) {
  MakeWindow(WS_CAPTION, 100, 100, 300, 200);
  // The display tells the new window of its focus when it gets to it, on a busy machine
  // after the focus the test gives it: it is given again until it stays.
  for (int tries = 0; tries < 10; ++tries) {
    received_.clear();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Drain();
    const std::vector<Received> activations = Only({WM_ACTIVATEAPP});
    // No activation message means that the application already counted as active; a last message
    // of TRUE means that the focus has settled. After ten rounds the test goes on either way.
    if (activations.empty() || activations.back().wparam == TRUE) break;
  }
  received_.clear();
  // Each focus event is pushed twice, but a message is due just when the state changes: four
  // events, two WM_ACTIVATEAPP.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 320, 240);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  // Drained halfway, because the empty client area can be seen only while the window is still
  // minimised.
  Drain();
  RECT client{};
  GetClientRect(window_, &client);
  EXPECT_EQ(client.right, 0) << "a minimised window has no client area";
  // The restore event brings no size; the 320 by 240 from before minimising has to come back by
  // itself.
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  PushWindowEvent(SDL_WINDOWEVENT_MOVED, 500, 400);
  Drain();
  const std::vector<Received> expected = {
      {WM_ACTIVATEAPP, FALSE, 0},
      {WM_ACTIVATEAPP, TRUE, 0},
      {WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 240)},
      {WM_SIZE, SIZE_MINIMIZED, 0},
      {WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 240)},
      {WM_EXITSIZEMOVE, 0, 0},
  };
  EXPECT_EQ(Only({WM_ACTIVATEAPP, WM_SIZE, WM_EXITSIZEMOVE}), expected);
  GetClientRect(window_, &client);
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 240);
  RECT outer{};
  GetWindowRect(window_, &outer);
  // The moved event gives the position of the client area, while GetWindowRect includes the frame,
  // so the outer edge lies one frame width further left.
  EXPECT_EQ(outer.left, 500 - GetSystemMetrics(SM_CXFIXEDFRAME));
}

// The default handling passes the request on step by step: the system command sends WM_CLOSE, and
// that destroys the window. Exactly two messages are expected, so the close must not also be sent
// directly.
TEST_F(WindowEventTest, TheCloseButtonGoesThroughTheSystemCommand) {
  MakeWindow(WS_CAPTION | WS_SYSMENU);
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  Drain();
  EXPECT_FALSE(IsWindow(window_));
  std::vector<Received> closing = Only({WM_SYSCOMMAND, WM_CLOSE});
  ASSERT_EQ(closing.size(), 2u);
  EXPECT_EQ(closing[0].wparam, SC_CLOSE);
}

}  // namespace
