/*
 * Exercises the engine's single global frame from creation to teardown, with its window, run loop,
 * callbacks, cursor and icon. A frame must come from VYRCreate before VYRCreateWindowFrame accepts
 * a window, and VYRRun needs both. VYRClose removes the frame but leaves the exit code readable,
 * and a new frame can then be made. Engine callbacks are plain function pointers, so the lambdas
 * given to them capture nothing and share state with their test through static variables. A close
 * asked for inside the loop is carried out after the current turn.
 */
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "frame_fixture.h"

namespace {

using FrameLifecycle = FrameTest;

TEST_F(FrameLifecycle, CreateFillsTheFrameAndASecondCreateFails) {
  ASSERT_TRUE(VYRCreate(7));
  VYRIFRAMEWORK* frame = Frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_STREQ(KZInterfaceGetDesc(frame), "VYRIFRAMEWORK");
  EXPECT_EQ(KZInterfaceGetClass(frame), VYR_CLASS_ENGINE);
  EXPECT_EQ(KZInterfaceGetSubset(frame), VYR_SUBSET_FRAMEWORK);
  EXPECT_EQ(KZInterfaceGetPTR(frame), frame);
  EXPECT_EQ(KZInterfaceGetReference(frame), 1);
  EXPECT_EQ(frame->create_argument, 7u);
  EXPECT_EQ(frame->active, 1u);
  EXPECT_EQ(frame->mouse_move_events, 1u);
  EXPECT_EQ(frame->cursor_shown, 1u);
  EXPECT_EQ(frame->created, 1u);
  EXPECT_NE(VYRGetInternalTimer(), nullptr);
  // The system information is a member of the frame, so the pointer from the getter is good just
  // as long as the frame exists.
  ASSERT_EQ(VYRGetInternalSysinfo(), &frame->sysinfo);
  EXPECT_GT(frame->sysinfo.total_memory, 0u) << "the machine was surveyed";
  EXPECT_NE(log_.Text().find("[+FRAMEWORK] Create.\n"), std::string::npos);

  // The argument 8 differs from the first 7, so the last check of this test would notice a refused
  // create that still wrote into the existing frame.
  EXPECT_FALSE(VYRCreate(8));
  EXPECT_EQ(KZErrorGetCode(), VYR_ERROR_SECOND_FRAME);
  EXPECT_NE(log_.Text().find("[+FRAMEWORK] Cannot create 1 more framework.\n"), std::string::npos);
  EXPECT_EQ(Frame(), frame);
  EXPECT_EQ(frame->create_argument, 7u) << "the first frame is left as it was";
}

// Walks the required order one step at a time: without a frame the run and both window functions
// fail, and with a frame but no window the run still fails, with a different message.
TEST_F(FrameLifecycle, RunAndWindowsNeedTheirPredecessors) {
  EXPECT_FALSE(VYRRun());
  EXPECT_FALSE(VYRCreateWindowFrame(nullptr, 1, 100, 100, nullptr, nullptr, 0));
  EXPECT_FALSE(VYRCreateWindowFrameEx(nullptr, 1, 1, 1, 0, 0, 100, 100, nullptr, nullptr));
  EXPECT_NE(log_.Text().find("[+FRAMEWORK] Call 'VYRCreate()' function first..\n"), std::string::npos);
  ASSERT_TRUE(VYRCreate(0));
  EXPECT_FALSE(VYRRun());
  EXPECT_NE(log_.Text().find("[+FRAMEWORK] Call 'VYRCreateWindowFrame()' function to create window.\n"),
            std::string::npos);
}

TEST_F(FrameLifecycle, CloseTearsDownAndKeepsTheExitCode) {
  MakeFrame();
  HWND window = VYRGetHWND();
  ASSERT_TRUE(IsWindow(window));
  // Any value but zero will do here: 5 can be told apart from an untouched exit code when it comes
  // back from the close, the log and the later calls.
  VYRSetExitCode(5);
  EXPECT_EQ(VYRGetExitCode(), 5u);
  EXPECT_EQ(VYRClose(), 5u);
  EXPECT_EQ(Frame(), nullptr);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(VYRGetHWND(), nullptr);
  EXPECT_NE(log_.Text().find("[+FRAMEWORK] Closed. (Exit code: 5)\n"), std::string::npos);
  // UnregisterClassW returns FALSE for a class that is not registered, so failure is the wanted
  // result: VYRClose has already removed the class.
  EXPECT_TRUE(UnregisterClassW(u"shcl", nullptr) == FALSE) << "the close unregistered the class";

  EXPECT_EQ(VYRClose(), 5u) << "without a frame the saved code";
  EXPECT_EQ(VYR_win32_Close(), 5u);
  EXPECT_TRUE(VYRGetCloseState());
  // The result is the reverse of the callback's answer: 0 when the callback returned 1, as further
  // down with a new frame. Without a frame nothing is called and the result is 1.
  EXPECT_EQ(VYRPushEvent(100, 0, 0, 0, 0), 1);
  EXPECT_TRUE(events_.empty()) << "no frame, no event callback";

  ASSERT_TRUE(VYRCreate(0));
  EXPECT_FALSE(VYRGetCloseState()) << "a new frame starts open";
  EXPECT_EQ(VYRPushEvent(100, 1, 2, 3, 4), 0) << "the callback answered 1";
  EXPECT_EQ(events_, (std::vector<VYREVENT>{{100, 1, 2, 3, 4}}));
  EXPECT_EQ(VYRInternalClose(nullptr), 0);
  EXPECT_NE(Frame(), nullptr) << "a zero flag closes nothing";
  // Closing through the generic interface function has the same effect as VYRClose, because the
  // frame carries its own close function.
  EXPECT_EQ(KZInterfaceClose(Frame()), 1);
  EXPECT_EQ(Frame(), nullptr) << "the frame's close function closes everything";
}

TEST_F(FrameLifecycle, WindowsAreSizedPlacedAndStyledAsAsked) {
  int screen_width = GetSystemMetrics(SM_CXSCREEN);
  int screen_height = GetSystemMetrics(SM_CYSCREEN);
  // The width and height are those of the client area, not of the window with its borders; the
  // position is that of the outer window.
  struct Case {
    const char* what;
    std::function<int()> create;
    DWORD style;
    LONG width, height;
    bool centred;
    POINT at;  // window position when not centred
  };
  // A zero width asks for the whole screen, so the height of 200 in the third case is ignored. In
  // the extended form the last flag before the coordinates centres the window: the fifth case
  // passes 30 and 40, yet they have no effect.
  const Case cases[] = {
      {"windowed", [] { return VYRCreateWindowFrame(u"t", 1, 300, 200, nullptr, nullptr, 0); },
       WS_CAPTION | WS_MINIMIZEBOX | WS_VISIBLE, 300, 200, true, {}},
      {"pop-up", [] { return VYRCreateWindowFrame(nullptr, 0, 300, 200, nullptr, nullptr, 0); },
       WS_POPUP | WS_VISIBLE | WS_SYSMENU, 300, 200, false, {0, 0}},
      {"screen sized", [] { return VYRCreateWindowFrame(nullptr, 0, 0, 200, nullptr, nullptr, 0); },
       WS_POPUP | WS_VISIBLE | WS_SYSMENU, screen_width, screen_height, false, {0, 0}},
      {"extended with caption, placed",
       [] { return VYRCreateWindowFrameEx(u"t", 1, 1, 0, 30, 40, 200, 100, nullptr, nullptr); },
       WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, 200, 100, false, {30, 40}},
      {"extended pop-up, centred",
       [] { return VYRCreateWindowFrameEx(u"t", 0, 0, 1, 30, 40, 200, 100, nullptr, nullptr); },
       WS_POPUP | WS_VISIBLE | WS_SYSMENU, 200, 100, true, {}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(VYRCreate(0)) << c.what;
    ASSERT_TRUE(c.create()) << c.what;
    HWND window = VYRGetHWND();
    VYRIFRAMEWORK* frame = Frame();
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), c.style) << c.what;
    __KZRECT client{};
    ASSERT_TRUE(VYRGetClientRect(&client));
    EXPECT_EQ(client.right, c.width) << c.what;
    EXPECT_EQ(client.bottom, c.height) << c.what;
    EXPECT_EQ(frame->client_width, static_cast<DWORD>(c.width)) << c.what;
    // Both sides are converted before dividing; 300 by 200 gives 1.5, where integer division would
    // give 1.
    EXPECT_FLOAT_EQ(frame->aspect, static_cast<float>(c.width) / static_cast<float>(c.height)) << c.what;
    const RECT& outer = frame->window_rect;
    // Centring uses the outer rectangle, caption and borders included. On a screen 1000 wide, a
    // window 310 wide overall starts at (1000 - 310) / 2 = 345.
    if (c.centred) {
      EXPECT_EQ(outer.left, (screen_width - (outer.right - outer.left)) / 2) << c.what;
      EXPECT_EQ(outer.top, (screen_height - (outer.bottom - outer.top)) / 2) << c.what;
    } else {
      EXPECT_EQ(outer.left, c.at.x) << c.what;
      EXPECT_EQ(outer.top, c.at.y) << c.what;
    }
    EXPECT_EQ(frame->window_made, 1u);
    EXPECT_EQ(frame->external_window, 0u);
    // A second frame is refused while one exists, so each case closes its own. Draining the queue
    // keeps leftover messages of this window from reaching the next case.
    VYRClose();
    DrainQueue();
  }
}

TEST_F(FrameLifecycle, TitlesAreCopiedAndDefaulted) {
  ASSERT_TRUE(VYRCreate(0));
  ASSERT_TRUE(VYRCreateWindowFrame(nullptr, 1, 100, 100, nullptr, nullptr, 0));
  EXPECT_EQ(std::u16string(Frame()->title), u"VYR Framework");
  VYRClose();
  DrainQueue();
  // Longer than the title buffer, so the copy has to stop at VYR_TITLE_SIZE - 1 characters and
  // keep the last place for the terminator. The cut is tested just as long as VYR_TITLE_SIZE is at
  // most 400.
  std::u16string long_title(400, u'x');
  ASSERT_TRUE(VYRCreate(0));
  ASSERT_TRUE(VYRCreateWindowFrame(long_title.c_str(), 1, 100, 100, nullptr, nullptr, 0));
  EXPECT_EQ(std::u16string(Frame()->title), long_title.substr(0, VYR_TITLE_SIZE - 1));
}

TEST_F(FrameLifecycle, AdoptedAndAbsentWindowsAreNotClosedByTheEngine) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &DefWindowProcW;
  window_class.lpszClassName = u"adopted";
  ASSERT_NE(RegisterClassExW(&window_class), 0);
  // A pop-up without borders has a client area equal to its outer size, which is why 120 can be
  // expected as the client width below.
  HWND own = CreateWindowExW(0, u"adopted", u"own", WS_POPUP, 5, 6, 120, 90, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(own, nullptr);
  // The handle is set before the frame is created, and VYRCreateWindowFrame then takes this window
  // over instead of making one.
  VYRSetHWND(own);
  ASSERT_TRUE(VYRCreate(0));
  EXPECT_FALSE(VYRCreateWindowFrameEx(nullptr, 1, 1, 1, 0, 0, 100, 100, nullptr, nullptr))
      << "the extended form does not adopt";
  // The requested 999 by 999 is ignored, since an adopted window keeps its size.
  ASSERT_TRUE(VYRCreateWindowFrame(nullptr, 1, 999, 999, nullptr, nullptr, 0));
  EXPECT_EQ(Frame()->external_window, 1u);
  EXPECT_EQ(Frame()->client_width, 120u) << "the adopted window's size";
  EXPECT_TRUE(GetWindowLongW(own, GWL_STYLE) & WS_VISIBLE) << "shown";
  VYRClose();
  EXPECT_TRUE(IsWindow(own));
  // The engine leaves an adopted window to its owner. The window goes before its class, because a
  // class with a living window cannot be unregistered.
  DestroyWindow(own);
  UnregisterClassW(u"adopted", nullptr);

  // Clears the adopted handle, so that the second half starts with no window to take over.
  VYRSetHWND(nullptr);
  ASSERT_TRUE(VYRCreate(0));
  // The final argument of 1 asks for no window at all. The frame still counts the window step as
  // done, so VYRRun accepts it although the handle stays null.
  ASSERT_TRUE(VYRCreateWindowFrame(nullptr, 1, 100, 100, nullptr, nullptr, 1));
  EXPECT_EQ(VYRGetHWND(), nullptr);
  EXPECT_EQ(Frame()->window_made, 1u);
  EXPECT_EQ(RunTurns(2), 1) << "the loop runs without a window";
}

TEST_F(FrameLifecycle, AFailedWindowKeepsTheSystemError) {
  ASSERT_TRUE(VYRCreate(0));
  // The value 0x40 is no menu handle, so the system refuses the window with
  // ERROR_INVALID_MENU_HANDLE, 1401. That is 0x579, logged as the HRESULT 80070579, and it also
  // becomes the exit code that VYRClose returns.
  EXPECT_FALSE(VYRCreateWindowFrame(u"t", 1, 100, 100, nullptr, reinterpret_cast<HMENU>(0x40), 0));
  EXPECT_EQ(KZErrorGetCode(), VYR_ERROR_WINDOW);
  EXPECT_NE(log_.Text().find("[+WIN32] Create window failed. (80070579)\n"), std::string::npos);
  EXPECT_EQ(VYRGetExitCode(), ERROR_INVALID_MENU_HANDLE);
  EXPECT_EQ(VYRClose(), ERROR_INVALID_MENU_HANDLE);
  EXPECT_NE(log_.Text().find("[+FRAMEWORK] Closed. (Exit code: 1401)\n"), std::string::npos);
  EXPECT_TRUE(VYRGetCloseState());
}

using FrameLoop = FrameTest;

TEST_F(FrameLoop, OneTurnDrainsThenDrawsAndRenderDeviceFollowsOnlyANonZeroFrame) {
  MakeFrame();
  // The render callback cannot capture the fixture, so it reaches calls_ through this static
  // pointer, which is set again on each run and cleared at the end because calls_ dies with the
  // fixture.
  static std::vector<std::string>* calls = nullptr;
  calls = &calls_;
  VYRSetCallbackRenderDevice([](double, float) { calls->push_back("device"); });
  on_event_ = [this](const VYREVENT& e) {
    if (e.code == WM_USER + 1) calls_.push_back("event" + std::to_string(e.a));
  };
  // Posted before the loop starts, so the first turn's drain delivers it ahead of the first frame.
  PostMessageW(VYRGetHWND(), WM_USER + 1, 1, 0);
  // The answer of 0 in turn 2 makes that turn skip RenderDevice, so "frame2" is followed directly
  // by "frame3" in the expected list.
  const int answers[] = {1, 0, 1};
  EXPECT_EQ(RunTurns(3, [&](int turn) {
              // Posted while turn 1 is drawing, after its drain, so it waits for turn 2 and
              // arrives after "device" rather than before it.
              if (turn == 1) PostMessageW(VYRGetHWND(), WM_USER + 1, 2, 0);
              return answers[turn - 1];
            }),
            1);
  const std::vector<std::string> expected = {"event1", "frame1", "device", "event2", "frame2", "frame3", "device"};
  EXPECT_EQ(calls_, expected);
  EXPECT_NE(Frame(), nullptr) << "VYRExit ends the loop without closing";
  calls = nullptr;
}

TEST_F(FrameLoop, TheClockAdvancesOncePerTurn) {
  MakeFrame();
  static LONGLONG now = 0;
  // Assigned apart from the definition because a static is initialised once per process, and the
  // test may be repeated in it. The clock counts nanoseconds: 1000000000 is one second and
  // 16000000 is 16 ms.
  now = 1000000000;
  BxTestSetClock([] { return now; });
  RunTurns(4, [](int) {
    now += 16000000;  // 16 ms per turn
    return 1;
  });
  // Null takes the fake clock away again. This comes before the ASSERT, which would leave the test
  // at once if it failed.
  BxTestSetClock(nullptr);
  ASSERT_EQ(elapsed_.size(), 4u);
  // Starts at 1 because the difference in run time needs an earlier turn. The elapsed time is a
  // float and gets a wider tolerance than the double run time.
  for (size_t i = 1; i < elapsed_.size(); ++i) {
    EXPECT_NEAR(elapsed_[i], 0.016f, 1e-6) << i;
    EXPECT_NEAR(times_[i] - times_[i - 1], 0.016, 1e-9) << i;
  }
  EXPECT_DOUBLE_EQ(VYRGetRunTime(), times_.back());
  EXPECT_FLOAT_EQ(VYRGetElapsedTime(), elapsed_.back());

  Frame()->timer_stopped = 1;
  RunTurns(2, [](int) {
    now += 16000000;
    return 1;
  });
  EXPECT_DOUBLE_EQ(times_.back(), times_[3]) << "a stopped timer leaves the clock alone";
}

TEST_F(FrameLoop, WithoutRenderFrameTheDevicesPathRuns) {
  MakeFrame();
  static int paths = 0;
  paths = 0;
  // The first step is the render path that a turn takes when no RenderFrame callback is set; steps
  // left null are skipped. The third path asks for the exit, and the count stays at 3 because no
  // further turn begins.
  vyr::DeviceSteps steps{[] {
                           if (++paths == 3) VYRExit();
                         },
                         nullptr, nullptr};
  vyr::SetDeviceSteps(&steps);
  EXPECT_EQ(VYRRun(), 1);
  EXPECT_EQ(paths, 3);

  static int drawn = 0;
  drawn = 0;
  VYRSetCallbackRenderDevice([](double, float) { ++drawn; });
  VYRRenderDevice();
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(paths, 3) << "RenderDevice takes the place of the path";
  VYRSetCallbackRenderDevice(nullptr);
  // An inactive frame pauses before it draws. Just the lower bound is checked, since a sleep may
  // take longer than asked. No RenderDevice callback is set now, so the path runs and raises the
  // count to 4.
  Frame()->active = 0;
  auto start = std::chrono::steady_clock::now();
  VYRRenderDevice();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(19)) << "inactive: a pause first";
  EXPECT_EQ(paths, 4);
}

TEST_F(FrameLoop, DefaultCallbacksAnswerAndSettersReturnWhatTheyGot) {
  EXPECT_EQ(vyr::CallCreate(), 1);
  EXPECT_EQ(vyr::CallFrame(0.0, 0.0f), 1);
  vyr::CallClose();
  vyr::CallRenderState();
  VYRCALLBACKCREATE create = [] { return 0; };
  // The setter returns its argument, not the callback it replaces; null therefore comes back as
  // null although the default is installed in its place.
  EXPECT_EQ(VYRSetCallbackCreate(create), create);
  EXPECT_EQ(vyr::CallCreate(), 0);
  EXPECT_EQ(VYRSetCallbackCreate(nullptr), nullptr);
  EXPECT_EQ(vyr::CallCreate(), 1) << "null restores the default";
  VYRSetCallbackEvent(nullptr);
  ASSERT_TRUE(VYRCreate(0));
  EXPECT_EQ(VYRPushEvent(1, 0, 0, 0, 0), 0) << "the default Event answers 1";
}

// Closing from inside every callback ends the loop after the current turn and tears
// everything down once the loop is off the stack.
TEST_F(FrameLoop, CloseFromInsideAnyCallbackEndsTheLoopCleanly) {
  // The arrange function receives the fixture as an argument, so the table's lambdas can set its
  // hooks without capturing anything.
  struct Case {
    const char* what;
    std::function<void(FrameTest*)> arrange;
  };
  static int device_calls = 0;
  const Case cases[] = {
      {"RenderFrame",
       [](FrameTest* test) {
         test->each_ = [](int turn) {
           if (turn == 2) VYRClose();
           return 1;
         };
       }},
      {"RenderDevice",
       [](FrameTest*) {
         VYRSetCallbackRenderDevice([](double, float) {
           if (++device_calls == 2) VYRClose();
         });
       }},
      {"Event",
       [](FrameTest* test) {
         test->on_event_ = [](const VYREVENT& e) {
           if (e.code == WM_USER + 1) VYRClose();
         };
         // The message is posted in turn 2 and handled by the drain of turn 3, so this close comes
         // a turn later than the others. That is why the check below allows turn_ to reach 3.
         test->each_ = [](int turn) {
           if (turn == 2) PostMessageW(VYRGetHWND(), WM_USER + 1, 0, 0);
           return 1;
         };
       }},
      {"the device's render path",
       [](FrameTest*) {
         VYRSetCallbackRenderFrame(nullptr);
         // Static because the engine keeps the pointer and uses it during VYRRun, long after
         // arrange has returned.
         static vyr::DeviceSteps steps{[] { vyr::CallFrame(VYRGetRunTime(), VYRGetElapsedTime()); }, nullptr,
                                       nullptr};
         vyr::SetDeviceSteps(&steps);
         VYRSetCallbackFrame([](double, float) {
           VYRClose();
           return 1;
         });
       }},
      {"RenderState, as a reset inside the loop calls it",
       [](FrameTest*) {
         VYRSetCallbackRenderFrame(nullptr);
         static vyr::DeviceSteps steps{[] { vyr::CallRenderState(); }, nullptr, nullptr};
         vyr::SetDeviceSteps(&steps);
         VYRSetCallbackRenderState([] { VYRClose(); });
       }},
      {"Create, before the loop",
       [](FrameTest*) {
         // Here the close is requested before the loop exists. The frame stays alive until VYRRun,
         // which still returns 1 and then tears it down.
         VYRSetCallbackCreate([] {
           VYRClose();
           return 0;
         });
         EXPECT_EQ(vyr::CallCreate(), 0);
         EXPECT_NE(vyr::Framework(), nullptr) << "still there inside the device's creation";
       }},
  };
  for (const Case& c : cases) {
    device_calls = 0;
    MakeFrame();
    HWND window = VYRGetHWND();
    each_ = nullptr;
    on_event_ = nullptr;
    // A limit far above the expected turns, so a loop that ends by turn 3 was ended by the close
    // and not by running out of turns.
    turns_ = 100;
    turn_ = 0;
    // Installed again for each case, because the previous one ended with ResetCallbacks and some
    // cases remove it in arrange.
    VYRSetCallbackRenderFrame(&FrameTest::RenderFrame);
    c.arrange(this);
    EXPECT_EQ(VYRRun(), 1) << c.what;
    EXPECT_EQ(Frame(), nullptr) << c.what;
    EXPECT_FALSE(IsWindow(window)) << c.what;
    EXPECT_LE(turn_, 3) << c.what << ": the loop ended after the turn of the close";
    EXPECT_EQ(VYRClose(), 0u) << c.what << ": the later close finds nothing left";
    ResetCallbacks();
    VYRSetCallbackEvent(&FrameTest::RecordEvent);
    vyr::SetDeviceSteps(nullptr);
    DrainQueue();
  }
}

TEST_F(FrameLoop, TheTurnOfTheCloseIsFinished) {
  MakeFrame();
  static int drawn = 0;
  drawn = 0;
  VYRSetCallbackRenderDevice([](double, float) { ++drawn; });
  EXPECT_EQ(RunTurns(5, [](int turn) {
              // VYRClose returns here with the frame still in use, and the answer of 1 still leads
              // to RenderDevice: one turn and one drawing, though five turns were allowed.
              if (turn == 1) VYRClose();
              return 1;
            }),
            1);
  EXPECT_EQ(turn_, 1);
  EXPECT_EQ(drawn, 1) << "RenderDevice still draws the frame of the close";
}

TEST_F(FrameLoop, TheDeviceIsClosedWithTheFrameAndItsCloseCallbackMayAskAgain) {
  MakeFrame();
  static int closed = 0;
  closed = 0;
  // The close callback calls VYRClose again from inside the teardown. The counter is raised after
  // CallClose returns, so a count of 1 shows both that the nested call came back and that the step
  // ran once.
  static vyr::DeviceSteps steps{nullptr, nullptr, [] {
                                  vyr::CallClose();
                                  ++closed;
                                }};
  vyr::SetDeviceSteps(&steps);
  VYRSetCallbackClose([] { VYRClose(); });
  EXPECT_EQ(VYRClose(), 0u);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Frame(), nullptr);
}

TEST_F(FrameLoop, AltF4EndsTheLoopThroughTheQuitMessage) {
  MakeFrame(0);
  EXPECT_EQ(RunTurns(50, [this](int turn) {
              if (turn == 1) {
                PushKey(SDL_SCANCODE_LALT, true);
                PushKey(SDL_SCANCODE_F4, true);
              }
              return 1;
            }),
            1);
  EXPECT_LT(turn_, 50) << "the window's close ended the loop";
  EXPECT_EQ(VYRGetHWND(), nullptr);
  EXPECT_NE(Frame(), nullptr) << "the frame waits for VYRClose";
  // The virtual key code sits in bits 16 to 23 with bit 24 set beside it: VK_F4 is 0x73, giving
  // 0x01730000. Codes 256 and 257 equal WM_KEYDOWN and WM_KEYUP, so the list also shows that no
  // release was reported.
  const std::vector<VYREVENT> keys = {{256, VK_MENU << 16 | 1 << 24, 0, 0, 0}, {256, VK_F4 << 16 | 1 << 24, 0, 0, 0}};
  EXPECT_EQ(EventsOf({256, 257}), keys);
  EXPECT_EQ(VYRClose(), 0u);
  // Releases both keys, so that later tests do not start with Alt and F4 held down.
  PushKey(SDL_SCANCODE_F4, false);
  PushKey(SDL_SCANCODE_LALT, false);
  DrainQueue();
}

// Runs each test in a new temporary directory, because the engine looks for the cursor files by
// relative name in the current one.
class FrameCursorFiles : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // A writable array, since mkdtemp replaces the X characters in place with the name it chose.
    char pattern[] = "/tmp/vyrcursorXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    previous_ = previous;
    ASSERT_EQ(chdir(folder_.c_str()), 0);
  }
  void TearDown() override {
    // The order matters: the relative unlink calls need the temporary directory to be current
    // still, and rmdir needs it empty. A cursor file that was never written makes its unlink fail,
    // which is harmless.
    FrameTest::TearDown();
    unlink("cusor_1.ico");
    unlink("cusor_2.ico");
    EXPECT_EQ(chdir(previous_.c_str()), 0);
    rmdir(folder_.c_str());
  }
  // A 2 x 2 icon of 32-bit pixels, without a mask.
  static void WriteIcon(const char* name) {
    const uint8_t file[] = {0, 0, 1, 0, 1, 0,                                    // directory
                            2, 2, 0, 0, 1, 0, 32, 0, 56, 0, 0, 0, 22, 0, 0, 0,  // entry
                            40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 32, 0,   // header
                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read as soon as the function returns.
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(file), sizeof(file));
  }
  std::string folder_;
  std::string previous_;
};

TEST_F(FrameCursorFiles, TheCursorFilesAreLoadedOnceAndTheArrowStandsInForMissingOnes) {
  WriteIcon("cusor_1.ico");
  MakeFrame(1);
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  HCURSOR first = vyr::FrameCursor(Frame(), 0);
  EXPECT_NE(first, arrow);
  EXPECT_EQ(vyr::FrameCursor(Frame(), 0), first) << "loaded once";
  EXPECT_EQ(vyr::FrameCursor(Frame(), 1), arrow) << "no second file";

  SendMessageW(VYRGetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
  // SetCursor returns the cursor it replaces, so passing null reads the current one and clears it.
  // The arrow is expected because the second file does not exist.
  EXPECT_EQ(SetCursor(nullptr), arrow) << "a press shows the second cursor";
  EXPECT_EQ(GetCapture(), VYRGetHWND());
  SendMessageW(VYRGetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
  EXPECT_EQ(GetCapture(), nullptr);

  VYRShowCursor(1);
  EXPECT_EQ(SetCursor(nullptr), first) << "windowed: shown at once";
  VYRShowCursor(0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  // WM_SETCURSOR over the client area is the moment when a window chooses its cursor, so it could
  // bring a hidden one back.
  SendMessageW(VYRGetHWND(), WM_SETCURSOR, reinterpret_cast<WPARAM>(VYRGetHWND()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "a hidden cursor stays hidden";
  VYRShowCursor(1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// A frame made without an icon shows the program's own: here the icon file beside the
// executable under its name.
TEST_F(FrameCursorFiles, AFrameWithoutAnIconShowsTheProgramsOwn) {
  char program[4096];
  ASSERT_GT(GetModuleFileNameA(nullptr, program, sizeof(program)), 0u);
  const std::string beside = std::string(program) + ".ico";
  // This file lies beside the executable, outside the temporary directory, so TearDown does not
  // remove it and the test unlinks it once the icon is loaded.
  WriteIcon(beside.c_str());
  MakeFrame(1);
  auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(VYRGetHWND(), GCLP_HICON));
  unlink(beside.c_str());
  EXPECT_NE(icon, nullptr);
  VYRClose();
  // DestroyIcon fails for a handle that has already been destroyed, so failure here proves the
  // release.
  EXPECT_FALSE(DestroyIcon(icon)) << "the frame released its icon with its window";
}

}  // namespace
