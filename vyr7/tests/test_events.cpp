/*
 * Drives the engine's window with synthetic input and window messages, then checks the events its
 * callback receives and the state it reports afterwards. Pushed input waits in the queue until a
 * loop turn handles it, while a sent window message is answered at once. A test therefore makes
 * the frame, pushes, runs a turn and compares the recorded events, picked out by their codes. The
 * record keeps growing, so a test that reuses a frame clears it first, and one that makes several
 * frames closes the old one and drains the queue in between.
 */
#include "frame_fixture.h"

namespace {

// Bit 24 lies just above the virtual key, which fills bits 16 to 23 of the event's first value.
constexpr intptr_t kAltBit = 1 << 24;

// Builds the expected key event: 'X' (0x58) under Alt gives 0x1580000. Code 256 is a press and 257
// a release, for system keys too.
VYREVENT Key(int code, int key, intptr_t alt = 0) {
  return VYREVENT{code, static_cast<intptr_t>(key) << 16 | alt, 0, 0, 0};
}

class FrameEvents : public FrameTest {
 protected:
  // Runs one loop turn over the events pushed so far.
  void Turn() { RunTurns(1); }
};

TEST_F(FrameEvents, KeysReachTheGameWithTheirVirtualKeyAndAltBit) {
  struct Step {
    SDL_Scancode code;
    bool down;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<VYREVENT> expected;
  };
  // The bit tells whether Alt is held once the message is handled. Alt's own press has it and its
  // release does not, while X released under Alt still has it. F10 goes the way of system keys
  // without Alt, so its events carry no bit.
  const Case cases[] = {
      {"plain key", {{SDL_SCANCODE_A, true}, {SDL_SCANCODE_A, false}}, {Key(256, 'A'), Key(257, 'A')}},
      {"the Alt key alone is reported, then swallowed",
       {{SDL_SCANCODE_LALT, true}, {SDL_SCANCODE_LALT, false}},
       {Key(256, VK_MENU, kAltBit), Key(257, VK_MENU)}},
      {"a key under Alt",
       {{SDL_SCANCODE_RALT, true}, {SDL_SCANCODE_X, true}, {SDL_SCANCODE_X, false}, {SDL_SCANCODE_RALT, false}},
       {Key(256, VK_MENU, kAltBit), Key(256, 'X', kAltBit), Key(257, 'X', kAltBit), Key(257, VK_MENU)}},
      {"F10 as a system key", {{SDL_SCANCODE_F10, true}, {SDL_SCANCODE_F10, false}},
       {Key(256, VK_F10), Key(257, VK_F10)}},
  };
  MakeFrame();
  for (const Case& c : cases) {
    // All cases share one frame, so the events of the case before are dropped here.
    events_.clear();
    for (const Step& step : c.steps) PushKey(step.code, step.down);
    Turn();
    EXPECT_EQ(EventsOf({256, 257}), c.expected) << c.what;
  }
  EXPECT_TRUE(IsWindow(VYRGetHWND())) << "no system menu, no close";
}

TEST_F(FrameEvents, TheKeyTableFollowsTheKeysAndShiftIsAskedNow) {
  MakeFrame();
  PushKey(SDL_SCANCODE_Q, true);
  Turn();
  EXPECT_EQ(VYRGetKeyTable()[static_cast<unsigned char>('Q')], 1);
  EXPECT_EQ(VYRGetKeyDown('Q'), 1);
  // 0x151 is cut to 0x51, the code of 'Q'.
  EXPECT_EQ(VYRGetKeyDown(0x100 | 'Q'), 1) << "only the low 8 bits count";
  PushKey(SDL_SCANCODE_Q, false);
  Turn();
  EXPECT_EQ(VYRGetKeyDown('Q'), 0);

  // Left and right shift are read from the system's present key state, so the press counts before
  // a turn has run. The key table is filled by messages and still shows 0.
  PushKey(SDL_SCANCODE_LSHIFT, true);
  EXPECT_EQ(VYRGetKeyDown(VK_LSHIFT), 1) << "no message processed yet";
  EXPECT_EQ(VYRGetKeyDown(VK_RSHIFT), 0);
  EXPECT_EQ(VYRGetKeyTable()[VK_SHIFT], 0);
  PushKey(SDL_SCANCODE_LSHIFT, false);
  EXPECT_EQ(VYRGetKeyDown(VK_LSHIFT), 0);
  // The two shift events are still queued; this turn uses them up.
  Turn();
}

TEST_F(FrameEvents, MouseEventsCarryPositionButtonsAndWheelDirection) {
  MakeFrame(1, 320, 240);
  PushMotion(10, 20);
  PushButton(SDL_BUTTON_LEFT, true, 15, 25);
  PushButton(SDL_BUTTON_LEFT, false, 15, 25);
  // The last argument is the click count: a second click is reported as 515 in place of 513, and
  // its release stays 514.
  PushButton(SDL_BUTTON_LEFT, true, 15, 25, 2);
  PushButton(SDL_BUTTON_LEFT, false, 15, 25, 2);
  PushButton(SDL_BUTTON_RIGHT, true, 1, 2);
  PushButton(SDL_BUTTON_RIGHT, false, 1, 2);
  PushButton(SDL_BUTTON_MIDDLE, true, 3, 4);
  PushButton(SDL_BUTTON_MIDDLE, false, 3, 4);
  PushButton(SDL_BUTTON_X1, true, 5, 6);
  PushButton(SDL_BUTTON_X1, false, 5, 6);
  PushWheel(1, 7, 8);
  PushWheel(-1, 9, 10);
  Turn();
  // The values after the code are x, y, the wheel direction and the buttons held. The wheel gives
  // 1 for forward and 0 for backward. A release lists no button, because the button is already up
  // by then.
  const std::vector<VYREVENT> expected = {
      {512, 10, 20, 0, 0},
      {513, 15, 25, 0, MK_LBUTTON},
      {514, 15, 25, 0, 0},
      {515, 15, 25, 0, MK_LBUTTON},
      {514, 15, 25, 0, 0},
      {516, 1, 2, 0, MK_RBUTTON},
      {517, 1, 2, 0, 0},
      {519, 3, 4, 0, MK_MBUTTON},
      {520, 3, 4, 0, 0},
      {523, 5, 6, 0, MK_XBUTTON1},
      {524, 5, 6, 0, 0},
      {522, 7, 8, 1, 0},
      {522, 9, 10, 0, 0},
  };
  // The codes only select; the events keep their order of arrival, so 523 and 524 come before the
  // wheel's 522.
  EXPECT_EQ(EventsOf({512, 513, 514, 515, 516, 517, 519, 520, 522, 523, 524}), expected);
  POINT position{};
  ASSERT_TRUE(VYRGetMousePosition(&position));
  // The wheel events came last, at (7, 8) and (9, 10), yet the position is still that of the X1
  // button.
  EXPECT_EQ(position.x, 5) << "the wheel leaves the position alone";
  EXPECT_EQ(position.y, 6);
}

TEST_F(FrameEvents, DraggingKeepsThePreviousPositionOneStepBehind) {
  MakeFrame();
  struct Step {
    std::function<void()> push;
    POINT position;
    POINT move;
    BYTE left;
  };
  // The move is the position less a remembered one. A press sets both to (12, 14), giving (0, 0).
  // During the drag the remembered point follows one step behind: (20, 30) less (12, 14) is (8,
  // 16), then (21, 35) less (20, 30) is (1, 5). After the release it stays at (20, 30), so (40,
  // 50) gives (20, 20).
  const Step steps[] = {
      {[this] { PushMotion(10, 10); }, {10, 10}, {10, 10}, 0},
      {[this] { PushButton(SDL_BUTTON_LEFT, true, 12, 14); }, {12, 14}, {0, 0}, 1},
      {[this] { PushMotion(20, 30); }, {20, 30}, {8, 16}, 1},
      {[this] { PushMotion(21, 35); }, {21, 35}, {1, 5}, 1},
      {[this] { PushButton(SDL_BUTTON_LEFT, false, 21, 35); }, {21, 35}, {1, 5}, 0},
      {[this] { PushMotion(40, 50); }, {40, 50}, {20, 20}, 0},
  };
  for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
    steps[i].push();
    Turn();
    POINT position{}, move{};
    VYRGetMousePosition(&position);
    VYRGetMouseMove(&move);
    EXPECT_EQ(position.x, steps[i].position.x) << "step " << i;
    EXPECT_EQ(position.y, steps[i].position.y) << "step " << i;
    EXPECT_EQ(move.x, steps[i].move.x) << "step " << i;
    EXPECT_EQ(move.y, steps[i].move.y) << "step " << i;
    EXPECT_EQ(VYRGetMouseButtonDown(0), steps[i].left) << "step " << i;
    EXPECT_EQ(VYRGetKeyDown(VK_LBUTTON), steps[i].left) << "step " << i;
    // The window holds the mouse capture just as long as the left button is down, so a drag goes
    // on beyond its edge.
    EXPECT_EQ(GetCapture() == VYRGetHWND(), steps[i].left == 1) << "step " << i;
  }
  EXPECT_EQ(VYRGetMouseButtonDown(5), 0);
}

TEST_F(FrameEvents, TurnedOffMouseMovesAreNotReported) {
  MakeFrame();
  Frame()->mouse_move_events = 0;
  POINT before{}, after{};
  VYRGetMousePosition(&before);
  // The target is taken relative to the position just read, so it surely differs and an unwanted
  // update would show.
  PushMotion(before.x + 7, before.y + 9);
  Turn();
  EXPECT_TRUE(EventsOf({512}).empty());
  VYRGetMousePosition(&after);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
}

TEST_F(FrameEvents, SwitchingAwayAndBackReportsTheClientSize) {
  MakeFrame(0, 300, 200);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // whatever the display did to the focus so far
  // Brings the frame to the active state first, so that the loss of focus below is a real change.
  Turn();
  events_.clear();
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Turn();
  // Event 2 carries 0 when the program goes to the background and 1 when it returns. The client
  // size, event 21, is sent before that 1.
  const std::vector<VYREVENT> expected = {{2, 0, 0, 0, 0}, {21, 300, 200, 0, 0}, {2, 1, 0, 0, 0}};
  EXPECT_EQ(EventsOf({2, 21}), expected);
  EXPECT_EQ(Frame()->active, 1u);
  events_.clear();
  SendMessageW(VYRGetHWND(), WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_EQ(EventsOf({2, 21}), (std::vector<VYREVENT>{{2, 1, 0, 0, 0}})) << "already active: no size";
}

TEST_F(FrameEvents, ResizingInWindowedModeOnceTheDeviceExists) {
  // The step is a plain function pointer and cannot capture, so its counter has to be static. It
  // is set to 0 again in case the test runs more than once in a process.
  static int resizes = 0;
  resizes = 0;
  // The frame is handed a pointer to this table, so the table must outlive the test body. Only the
  // resize step is filled in.
  static vyr::DeviceSteps steps{nullptr, [] { ++resizes; }, nullptr};
  vyr::SetDeviceSteps(&steps);
  struct Case {
    const char* what;
    int windowed;
    DWORD device;
    int resizes;
  };
  // The windowed case counts two resizes because the move calls the step as well as the size
  // change. Without a device, or as a pop-up, neither does.
  for (Case c : {Case{"windowed with a device", 1, 1, 2}, Case{"no device yet", 1, 0, 0}, Case{"pop-up", 0, 1, 0}}) {
    resizes = 0;
    MakeFrame(c.windowed, 300, 200);
    // The flag is set by hand; the test needs no real device to get past this check.
    Frame()->device_created = c.device;
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 400, 250);
    Turn();
    RECT clip{};
    // Read between the two events, so the clip seen is the one the size change left.
    GetClipCursor(&clip);
    PushWindowEvent(SDL_WINDOWEVENT_MOVED, 50, 60);
    Turn();
    EXPECT_EQ(resizes, c.resizes) << c.what;
    if (c.resizes > 0) {
      // The second size event comes from the move and repeats the same 400 x 250.
      const std::vector<VYREVENT> sizes = {{21, 400, 250, 0, 0}, {21, 400, 250, 0, 0}};
      EXPECT_EQ(EventsOf({21}), sizes) << c.what;
      EXPECT_EQ(Frame()->client_width, 400u);
      EXPECT_FLOAT_EQ(Frame()->aspect, 400.0f / 250.0f);
      RECT outer{};
      GetWindowRect(VYRGetHWND(), &outer);
      EXPECT_EQ(clip.right - clip.left, outer.right - outer.left) << "a resize confines the cursor to the window";
      EXPECT_EQ(Frame()->window_rect.top, outer.top) << "the move was read";
    } else {
      EXPECT_TRUE(EventsOf({21}).empty()) << c.what;
      EXPECT_EQ(Frame()->client_width, 300u) << c.what;
    }
    VYRClipMouse(1);
    GetClipCursor(&clip);
    EXPECT_EQ(clip.right, GetSystemMetrics(SM_CXSCREEN)) << "VYRClipMouse releases";
    VYRClose();
    // Leftover messages of the closed window must not reach the frame of the next case.
    DrainQueue();
  }

  MakeFrame(1, 300, 200);
  Frame()->device_created = 1;
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  Turn();
  EXPECT_EQ(EventsOf({21}), (std::vector<VYREVENT>{{21, 0, 0, 0, 0}}));
  EXPECT_FLOAT_EQ(Frame()->aspect, 300.0f / 200.0f) << "a zero height leaves the aspect";
  resizes = 0;
  VYRResizeSelf();
  EXPECT_EQ(resizes, 1);
}

TEST_F(FrameEvents, SystemMessagesAreAnsweredAsTheModeAsks) {
  MakeFrame(0, 300, 200);
  HWND window = VYRGetHWND();
  // The point lies far outside the 300 x 200 window, so HTCLIENT shows that the position is not
  // looked at.
  EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(9999, 9999)), HTCLIENT) << "pop-up: all client";
  EXPECT_EQ(SendMessageW(window, WM_POWERBROADCAST, PBT_APMQUERYSUSPEND, 0), 1);
  EXPECT_EQ(SendMessageW(window, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0), 1);
  EXPECT_EQ(SendMessageW(window, WM_POWERBROADCAST, 4, 0), 0);
  // An answer of 0 marks the command as handled, which keeps the screen saver from starting.
  EXPECT_EQ(SendMessageW(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
  // A posted message waits for the turn. Its code, WM_USER + 1 = 1025, and both parameters reach
  // the callback unchanged, the negative one included.
  PostMessageW(window, WM_USER + 1, 11, -22);
  Turn();
  EXPECT_EQ(EventsOf({WM_USER + 1}), (std::vector<VYREVENT>{{1025, 11, -22, 0, 0}}));
  SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(VYRGetHWND(), nullptr);
  VYRClose();
  DrainQueue();

  MakeFrame(1, 300, 200);
  EXPECT_EQ(SendMessageW(VYRGetHWND(), WM_NCHITTEST, 0, MAKELPARAM(9999, 9999)), HTNOWHERE) << "windowed: asked";
}

TEST_F(FrameEvents, TheEventAnswerIsInvertedAndEventsStopAfterAClose) {
  MakeFrame();
  VYRSetCallbackEvent([](VYREVENT) { return 0; });
  // The callback's 0 comes back as 1; the recording callback below gives 0 in the same way.
  EXPECT_EQ(VYRPushEvent(3, 0, 0, 0, 0), 1);
  VYRSetCallbackEvent(&FrameTest::RecordEvent);
  EXPECT_EQ(VYRPushEvent(3, 0, 0, 0, 0), 0);
  VYRSetExitCode(9);
  VYRClose();
  // Closing may report events of its own, so the record is emptied before the push that must not
  // arrive.
  events_.clear();
  EXPECT_EQ(VYRPushEvent(3, 0, 0, 0, 0), 1);
  EXPECT_TRUE(events_.empty());
}

}  // namespace
