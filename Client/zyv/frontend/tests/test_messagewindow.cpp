// The message window: lines broken at the font's measure, always at least one
// character a line; a written text sent to the player the window names.
#include <gtest/gtest.h>

#include <string>

#include "frontend/tests/messenger_bench.h"
#include "frontend/zyvmessagewindow.h"

namespace {

// The fixture gives a MessageWindow a real font and that font's device context. One test wraps
// texts against widths measured on this same context, so its expected breaks hold whatever pixel
// sizes the font has. The other opens the window for writing, renders a frame so that it picks up
// the edit control's text, clicks its OK button and reads the packet that the messenger server
// received. The font is created after the bench is up and released before the bench goes down.
class MessageWindowTest : public MessengerBench {
 protected:
  void SetUp() override {
    MessengerBench::SetUp();
    // An ASSERT that fails in the bench's SetUp returns only from that function, so this check
    // keeps the font from being made on a bench that is not ready.
    if (HasFatalFailure()) return;
    ASSERT_EQ(FontResource::Create(&font_), 1);
    ASSERT_EQ(font_->SetParams(u"Verdana", 13, 600, 0), 1);
    dc_ = font_->Font()->font->GetDC();
  }
  void TearDown() override {
    if (font_ != nullptr) font_->Release();
    MessengerBench::TearDown();
  }
  int Width(const std::u16string& text) const {
    // With a null fit count Windows ignores the maximum extent, so the 0 sets no limit and the
    // whole text is measured.
    SIZE size{};
    GetTextExtentExPointW(dc_, text.c_str(), static_cast<int>(text.size()), 0, nullptr, nullptr, &size);
    return size.cx;
  }
  std::u16string Wrapped(const std::u16string& text, int width) const {
    // WrapText puts the line breaks into the string it is given, so a copy is wrapped and read
    // back. A null text counts as empty.
    WideString wide(text.c_str());
    MessageWindow::WrapText(wide, width, dc_);
    return wide.text != nullptr ? std::u16string(wide.text) : u"";
  }

  FontResource* font_ = nullptr;
  HDC dc_ = nullptr;
};

TEST_F(MessageWindowTest, WrapTextBreaksAtTheWidthAndAlwaysMovesOn) {
  const int word = Width(u"abcd");
  ASSERT_GT(word, 0);
  struct Case {
    std::u16string text;
    int width;
    std::u16string wrapped;
  };
  const Case cases[] = {
      {u"abcd", word + 1, u"abcd"},            // narrower than the width: unchanged
      {u"abcdabcd", word + 1, u"abcd\nabcd"},  // a line that fits, then the rest
      // Below one character: one a line, the last one broken too as it is not narrower.
      {u"abc", 1, u"a\nb\nc\n"},
      {u"abc", 0, u"a\nb\nc\n"},
      {u"abc", -5, u"a\nb\nc\n"},
      {u"", 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " at " + std::to_string(c.width));
    EXPECT_EQ(Wrapped(c.text, c.width), c.wrapped);
  }
}

TEST_F(MessageWindowTest, AWrittenTextGoesToTheNamedPlayerAsAMessengerChat) {
  HWND edit = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 0, 0, 200, 20, VYRGetHWND(), nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  MessageWindow window;
  window.Create(font_);
  EXPECT_FALSE(window.IsOpen());
  window.Open(MessageWindow::kWriting, "Pal", WideString());
  ASSERT_TRUE(window.IsOpen());
  SetWindowTextW(edit, u"hello");
  ASSERT_TRUE(VYRBeginRender());
  window.Render(0.6f, edit);
  EXPECT_EQ(Shown(window.m_pText), u"hello") << "the caret blinked off after half a second";
  ASSERT_TRUE(VYREndRender());
  const float x = window.m_pOk->m_fX + 3, y = window.m_pOk->m_fY + 3;
  VYREVENT press{WM_LBUTTONDOWN, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
  VYREVENT release{WM_LBUTTONUP, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
  EXPECT_EQ(window.OnEvent(press, edit), 1);
  EXPECT_EQ(window.OnEvent(release, edit), 1);
  EXPECT_FALSE(window.IsOpen());
  const std::vector<FramedPacket> got = MessengerReceived();
  ASSERT_EQ(Ids(got), (std::vector<int>{MSG_MSGR_CHAT}));
  EXPECT_EQ(got[0].payload[0], 2) << "a whisper";
  // The text field takes 129 bytes from byte 2, so the name starts at 2 + 129 = 131.
  EXPECT_EQ(TextAt(got[0].payload, 2, 129), "hello");
  EXPECT_EQ(TextAt(got[0].payload, 131, 21), "Pal");
  window.Release();
  DestroyWindow(edit);
}

}  // namespace
