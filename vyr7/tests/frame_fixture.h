// A test frame: the callbacks record what the loop does, the loop runs a given
// number of turns, and SDL events are fed to the frame's window as the display would.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "log_capture.h"
#include "display_sync.h"
#include "sdl_events.h"
#include "vyr.h"
#include "vyrprivate.h"

inline bool operator==(const VYREVENT& a, const VYREVENT& b) {
  return a.code == b.code && a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d;
}

inline std::ostream& operator<<(std::ostream& out, const VYREVENT& e) {
  return out << "{" << e.code << ", 0x" << std::hex << e.a << std::dec << ", " << e.b << ", " << e.c << ", " << e.d
             << "}";
}

class FrameTest : public ::testing::Test {
 public:
  void SetUp() override {
    current_ = this;
    ResetCallbacks();
    VYRSetCallbackEvent(&FrameTest::RecordEvent);
    VYRSetHWND(nullptr);
  }

  void TearDown() override {
    if (vyr::Framework() != nullptr) VYRClose();
    vyr::SetDeviceSteps(nullptr);
    ResetCallbacks();
    VYRSetHWND(nullptr);
    ClipCursor(nullptr);
    DrainQueue();
    current_ = nullptr;
  }

  static void ResetCallbacks() {
    VYRSetCallbackCreate(nullptr);
    VYRSetCallbackClose(nullptr);
    VYRSetCallbackRenderState(nullptr);
    VYRSetCallbackFrame(nullptr);
    VYRSetCallbackRenderFrame(nullptr);
    VYRSetCallbackRenderDevice(nullptr);
    VYRSetCallbackEvent(nullptr);
  }

  // Drops whatever the thread's queue still holds (a closed window leaves WM_QUIT).
  static void DrainQueue() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // A frame with a window; the events of its making and of the display settling are
  // dropped from the record.
  void MakeFrame(int windowed = 1, int width = 320, int height = 240) {
    ASSERT_TRUE(VYRCreate(0));
    ASSERT_TRUE(VYRCreateWindowFrame(u"frame test", windowed, width, height, nullptr, nullptr, 0));
    IgnoreDisplayPointer();
    EXPECT_TRUE(SyncDisplay(BxWindowGetSdlWindow(VYRGetHWND())));
    vyr::DrainMessages();
    events_.clear();
    calls_.clear();
  }

  VYRIFRAMEWORK* Frame() const { return vyr::Framework(); }

  // Runs the loop for `turns` turns of RenderFrame; `each` runs in every turn and
  // gives RenderFrame's answer. VYRExit's flag stays set once the loop has ended, so it
  // is cleared for the next run.
  int RunTurns(int turns, std::function<int(int turn)> each = nullptr) {
    if (Frame() != nullptr) Frame()->exit_loop = 0;
    turns_ = turns;
    turn_ = 0;
    each_ = std::move(each);
    VYRSetCallbackRenderFrame(&FrameTest::RenderFrame);
    return VYRRun();
  }

  // The recorded events with the given codes, in order.
  std::vector<VYREVENT> EventsOf(std::initializer_list<int> codes) const {
    std::vector<VYREVENT> kept;
    for (const VYREVENT& e : events_)
      for (int code : codes)
        if (e.code == code) kept.push_back(e);
    return kept;
  }

  Uint32 SdlId() const { return SDL_GetWindowID(BxWindowGetSdlWindow(VYRGetHWND())); }

  void PushKey(SDL_Scancode code, bool down) { PushSdlKey(SdlId(), code, down); }

  void PushMotion(int x, int y) { PushSdlMotion(SdlId(), x, y); }

  void PushButton(Uint8 button, bool down, int x, int y, Uint8 clicks = 1) {
    PushSdlButton(SdlId(), button, down, x, y, clicks);
  }

  void PushWheel(int steps, int x, int y) { PushSdlWheel(SdlId(), steps, x, y); }

  void PushWindowEvent(Uint8 kind, int data1 = 0, int data2 = 0) { PushSdlWindowEvent(SdlId(), kind, data1, data2); }

  static int RecordEvent(VYREVENT event) {
    current_->events_.push_back(event);
    if (current_->on_event_) current_->on_event_(event);
    return 1;
  }

  static int RenderFrame(double time, float elapsed) {
    FrameTest* test = current_;
    ++test->turn_;
    test->times_.push_back(time);
    test->elapsed_.push_back(elapsed);
    test->calls_.push_back("frame" + std::to_string(test->turn_));
    int result = test->each_ ? test->each_(test->turn_) : 1;
    if (test->turn_ >= test->turns_) VYRExit();
    return result;
  }

  std::vector<VYREVENT> events_;
  std::vector<std::string> calls_;
  std::vector<double> times_;
  std::vector<float> elapsed_;
  std::function<void(const VYREVENT&)> on_event_;
  std::function<int(int)> each_;
  int turns_ = 0;
  int turn_ = 0;
  LogCapture log_;

  static inline FrameTest* current_ = nullptr;
};
