// The window layer's message loop runs the calls posted to its thread.
#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(MessageLoop, PeekMessageRunsTheCallsPostedToTheThread) {
  int runs = 0;
  BxPostThreadCall(
      GetCurrentThreadId(), [](void* context) { ++*static_cast<int*>(context); }, &runs);
  MSG message;
  EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(runs, 1);
}

}  // namespace
