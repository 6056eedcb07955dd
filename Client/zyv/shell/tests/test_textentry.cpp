// A screen's text line: the caret that turns each half second gathered, and the hidden
// edit window it mirrors, cut at the line's limit, with its input method made plain.
#include <gtest/gtest.h>

#include <imm.h>

#include <string>

#include "shell/textentry.h"
#include "testsupport/engine_scene.h"

namespace {

std::u16string Shown(const WideString& text) { return text.text != nullptr ? std::u16string(text.text) : u""; }

TEST(TextLineCaret, TurnsEachTimeHalfASecondHasGathered) {
  const struct {
    float elapsed;
    int shown;
  } frames[] = {
      {0.25f, 0}, {0.125f, 0}, {0.125f, 1},  // half a second in three frames
      {0.375f, 1}, {0.125f, 0},              // the time left over is not carried
      {3.0f, 1},                             // a long frame turns it once
      {0.25f, 1}, {0.25f, 0},
  };
  CaretBlink caret;
  int frame = 0;
  for (const auto& f : frames) {
    caret.Advance(f.elapsed);
    EXPECT_EQ(caret.Shown(), f.shown) << "frame " << frame++;
  }
}

TEST(TextLineCaret, ARestartGathersAfreshAndShowsAsAsked) {
  CaretBlink caret;
  caret.Advance(0.375f);
  caret.Restart();
  caret.Advance(0.25f);
  EXPECT_EQ(caret.Shown(), 0) << "the time before the restart is gone";
  caret.Restart(1);
  EXPECT_EQ(Shown(caret.WithCaret(WideString(u"ab"))), u"ab_");
  caret.Advance(0.375f);
  EXPECT_EQ(caret.Shown(), 1);
  caret.Restart(0);
  EXPECT_EQ(Shown(caret.WithCaret(WideString(u"ab"))), u"ab");
}

class TextLineOnEditWindow : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    if (HasFatalFailure()) return;
    edit_ = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 0, 0, 200, 20, VYRGetHWND(), nullptr, nullptr, nullptr);
    ASSERT_NE(edit_, nullptr);
  }
  void TearDown() override {
    if (edit_ != nullptr) DestroyWindow(edit_);
    EngineSceneTest::TearDown();
  }
  HWND edit_ = nullptr;
};

TEST_F(TextLineOnEditWindow, TheLineMirrorsTheTypedTextUpToItsLimitWithTheCaret) {
  SetWindowTextW(edit_, u"abcdef");
  EXPECT_EQ(Shown(EditWindowText(edit_, 4)), u"abcd");
  EXPECT_EQ(Shown(EditWindowText(edit_, 10)), u"abcdef");
  EXPECT_EQ(Shown(EditWindowText(nullptr, 10)), u"") << "no window, no text";
  CaretBlink caret;
  EXPECT_EQ(Shown(caret.Mirror(edit_, 4, 0.5f)), u"abcd_");
  EXPECT_EQ(Shown(caret.Mirror(edit_, 4, 0.25f)), u"abcd_");
  EXPECT_EQ(Shown(caret.Mirror(edit_, 4, 0.25f)), u"abcd");
}

TEST_F(TextLineOnEditWindow, ATextEntryStartsEmptyFocusedAndPlain) {
  SetWindowTextW(edit_, u"old");
  HIMC context = ImmGetContext(edit_);
  ASSERT_NE(context, nullptr);
  ImmSetConversionStatus(context, IME_CMODE_NATIVE, 0);
  BeginTextEntry(edit_, 3);
  DWORD conversion = 99, sentence = 99;
  ASSERT_TRUE(ImmGetConversionStatus(context, &conversion, &sentence));
  ImmReleaseContext(edit_, context);
  EXPECT_EQ(conversion, static_cast<DWORD>(IME_CMODE_ALPHANUMERIC));
  EXPECT_EQ(GetFocus(), edit_);
  EXPECT_EQ(Shown(EditWindowText(edit_, 10)), u"");
  SetAlphanumericInput(nullptr);  // no window: nothing to switch
  BeginTextEntry(nullptr, 3);
}

}  // namespace
