// A test window whose procedure records every message it receives, and helpers that
// feed it SDL events the way the display would.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <windows.h>

#include "display_sync.h"
#include "sdl_events.h"

struct Received {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

inline bool operator==(const Received& a, const Received& b) {
  return a.message == b.message && a.wparam == b.wparam && a.lparam == b.lparam;
}

inline std::ostream& operator<<(std::ostream& out, const Received& r) {
  return out << "{0x" << std::hex << r.message << ", 0x" << r.wparam << ", 0x" << r.lparam << std::dec << "}";
}

class WindowTest : public ::testing::Test {
 protected:
  static constexpr const char16_t* kClassName = u"bxtest";

  void SetUp() override {
    current_ = this;
    RegisterClass(CS_DBLCLKS);
  }

  void TearDown() override {
    if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
    ReleaseCapture();
    ClipCursor(nullptr);
    UnregisterClassW(kClassName, nullptr);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    current_ = nullptr;
  }

  void RegisterClass(UINT style) {
    UnregisterClassW(kClassName, nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.style = style;
    window_class.lpfnWndProc = &WindowTest::Procedure;
    window_class.lpszClassName = kClassName;
    ASSERT_NE(RegisterClassExW(&window_class), 0);
  }

  // A shown window with the given style and window rectangle; the messages of its
  // making are dropped from the record.
  HWND MakeWindow(DWORD style = WS_POPUP, int x = 40, int y = 30, int width = 200, int height = 150) {
    window_ = CreateWindowExW(0, kClassName, u"test", style, x, y, width, height, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(window_, nullptr) << "error " << GetLastError();
    IgnoreDisplayPointer();
    ShowWindow(window_, SW_SHOW);
    Settle();
    received_.clear();
    return window_;
  }

  // Takes in what the display has for the new window (mapping, exposure, pointer
  // crossings) and handles it, so tests start from a quiet queue.
  void Settle() {
    EXPECT_TRUE(SyncDisplay(BxWindowGetSdlWindow(window_)));
    Drain();
  }

  // Takes, translates and dispatches every waiting message.
  void Drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit_seen_ = true;
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // The recorded messages of the kinds given, in order.
  std::vector<Received> Only(std::initializer_list<UINT> kinds) const {
    std::vector<Received> kept;
    for (const Received& r : received_)
      for (UINT kind : kinds)
        if (r.message == kind) kept.push_back(r);
    return kept;
  }

  Uint32 SdlId() const { return SDL_GetWindowID(BxWindowGetSdlWindow(window_)); }

  void PushKey(SDL_Scancode code, bool down, bool repeat = false) { PushSdlKey(SdlId(), code, down, repeat); }

  void PushText(const char* utf8) { PushSdlText(SdlId(), utf8); }

  void PushMotion(int x, int y) { PushSdlMotion(SdlId(), x, y); }

  void PushButton(Uint8 button, bool down, int x, int y, Uint8 clicks = 1) {
    PushSdlButton(SdlId(), button, down, x, y, clicks);
  }

  void PushWheel(int steps, int x, int y) { PushSdlWheel(SdlId(), steps, x, y); }

  void PushWindowEvent(Uint8 kind, int data1 = 0, int data2 = 0) { PushSdlWindowEvent(SdlId(), kind, data1, data2); }

  static LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    WindowTest* test = current_;
    if (test == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    test->received_.push_back(Received{message, wparam, lparam});
    if (test->handler_) {
      LRESULT result = 0;
      if (test->handler_(window, message, wparam, lparam, &result)) return result;
    }
    return DefWindowProcW(window, message, wparam, lparam);
  }

  // Returns true when it answered the message itself (with *result).
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> handler_;
  std::vector<Received> received_;
  HWND window_ = nullptr;
  bool quit_seen_ = false;

  static inline WindowTest* current_ = nullptr;
};
