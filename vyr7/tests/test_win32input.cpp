// Text input boxes: the hidden edit control, Enter and Escape as events, the caret
// that follows the keys, scrolling, hit-testing, the blinking caret and passwords.
#include "font_fixture.h"

namespace {

class InputBoxTest : public TextTest {
 protected:
  void SetUp() override {
    // The override replaces the base version, so it has to be called by hand, and first, before
    // the font and the box are made. A failed ASSERT in here makes googletest skip the test body.
    TextTest::SetUp();
    void* font = nullptr;
    ASSERT_EQ(VYRCreateDXFont(&font, u"Verdana", 13, 400, 0), 1);
    font_ = static_cast<__VYRDXFONT*>(font);
    box_ = Create(10, 20, 200, 20, 10, 0);
    ASSERT_NE(box_, nullptr);
  }

  // Gives null when creation fails, so callers can assert on it. Every box made here shares
  // output_, so the text of the latest Enter replaces what was there.
  VYRIWIN32INPUT* Create(int x, int y, int width, int height, int visible, int password, int caret_always = 0) {
    VYRWIN32INPUTARGS args{output_, x, y, width, height, visible, password, caret_always};
    void* out = nullptr;
    if (!VYRCreateWin32Input(&out, &args)) return nullptr;
    return static_cast<VYRIWIN32INPUT*>(out);
  }

  static void Type(VYRIWIN32INPUT* box, const std::u16string& text) {
    // SendMessageW returns only after the window has handled the message, so a test can check the
    // result on its next line. The character goes straight to the control, whether or not it has
    // the focus.
    for (char16_t c : text) SendMessageW(box->window, WM_CHAR, c, 1);
  }

  static void Key(VYRIWIN32INPUT* box, WPARAM key) { SendMessageW(box->window, WM_KEYDOWN, key, 1); }

  static std::u16string ControlText(VYRIWIN32INPUT* box) {
    // Longer than the control's limit of 255 characters, so the text read back is never cut by
    // this buffer.
    char16_t text[300] = {};
    GetWindowTextW(box->window, text, 300);
    return text;
  }

  static DWORD ControlCaret(VYRIWIN32INPUT* box) {
    // With nothing selected, the start of the selection is the caret's position.
    DWORD start = 0;
    SendMessageW(box->window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    return start;
  }

  // Each call also moves the box's blink clock on by elapsed, so the number and order of renders
  // in a test decide whether the caret is lit.
  RECT RenderInk(VYRIWIN32INPUT* box, float elapsed) {
    return InkOf([&] { VYRWin32InputRender(box, font_, elapsed); });
  }

  // Keeps the recorded order and drops other events, so tests can compare the whole list.
  std::vector<VYREVENT> InputEvents() const {
    std::vector<VYREVENT> kept;
    for (const VYREVENT& e : events_)
      if (e.code == VYR_EVENT_INPUT_ENTER || e.code == VYR_EVENT_INPUT_ESCAPE) kept.push_back(e);
    return kept;
  }

  Uint32 FrameSdlId() const { return SDL_GetWindowID(BxWindowGetSdlWindow(VYRGetHWND())); }

  __VYRDXFONT* font_ = nullptr;
  VYRIWIN32INPUT* box_ = nullptr;
  // Its address is handed to the boxes and comes back inside their events, so it must live as long
  // as they do.
  WCHAR output_[VYR_WIN32INPUT_TEXT] = {};
};

TEST_F(InputBoxTest, MakesAHiddenLimitedEditControlOfTheFrameWindow) {
  // The log counts from one, while the index field checked next counts from zero.
  EXPECT_EQ(LogCount("[+WIN32INPUT] Create. (Index: 1)\n"), 1);
  EXPECT_EQ(box_->index, 0u);
  EXPECT_EQ(box_->limit, 255u);
  EXPECT_EQ(Registered(VYRSUBSET_INPUT_METHOD), 1);
  EXPECT_TRUE(IsWindow(box_->window));
  // Masking with both styles and comparing with WS_CHILD alone proves two things at once: the
  // control is a child window and it is not visible.
  EXPECT_EQ(GetWindowLongW(box_->window, GWL_STYLE) & (WS_CHILD | WS_VISIBLE), static_cast<LONG>(WS_CHILD));
  // 300 characters are sent and 255 kept; after the render the box's own caret must match the kept
  // text.
  Type(box_, std::u16string(300, u'x'));
  EXPECT_EQ(ControlText(box_).size(), 255u);
  VYRWin32InputRender(box_, font_, 0);
  EXPECT_EQ(box_->caret, 255) << "characters the control refused do not move the caret past the text";

  VYRIWIN32INPUT* second = Create(0, 0, 10, 10, 5, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->index, 1u);
  EXPECT_EQ(VYRCreateWin32Input(nullptr, nullptr), 0);
  KZInterfaceClose(second);
  EXPECT_EQ(LogCount("[+WIN32INPUT] Closed.\n"), 1);
}

TEST_F(InputBoxTest, EnterHandsTheTextOverAndEmptiesTheControl) {
  VYRWin32InputSetFocus(box_);
  Type(box_, u"abc");
  EXPECT_EQ(box_->caret, 3);
  Type(box_, u"\r");
  EXPECT_EQ(std::u16string(output_), u"abc");
  EXPECT_EQ(ControlText(box_), u"");
  EXPECT_EQ(box_->caret, 0);
  const auto box = reinterpret_cast<intptr_t>(box_), output = reinterpret_cast<intptr_t>(output_);
  // The whole event is compared: the box, the buffer that received the text, and 13, the code of
  // the "\r" typed above.
  EXPECT_EQ(InputEvents(), (std::vector<VYREVENT>{{VYR_EVENT_INPUT_ENTER, box, output, 13, 0}}));
  EXPECT_EQ(box_->focused, 1u) << "Enter keeps the focus";
}

TEST_F(InputBoxTest, EscapeGivesTheFocusBackAndKeepsTheText) {
  VYRWin32InputSetFocus(box_);
  EXPECT_EQ(GetFocus(), box_->window);
  // A \x escape takes in every hex digit that follows it, so it has to stay at the end of this
  // literal. Its value 27 is what the event carries.
  Type(box_, u"abc\x1b");
  EXPECT_EQ(ControlText(box_), u"abc");
  EXPECT_EQ(box_->focused, 0u);
  EXPECT_EQ(GetFocus(), VYRGetHWND());
  const auto box = reinterpret_cast<intptr_t>(box_), output = reinterpret_cast<intptr_t>(output_);
  EXPECT_EQ(InputEvents(), (std::vector<VYREVENT>{{VYR_EVENT_INPUT_ESCAPE, box, output, 27, 0}}));
}

TEST_F(InputBoxTest, TheViewJumpsByWholeStepsOfVisibleCharacters) {
  struct Case {
    int caret, first;
  };
  // The first visible character is (caret / 10 - 1) x 10 in whole numbers, and not below 0. A
  // caret at 19 gives 0, at 20 gives 10, and at 35 gives (3 - 1) x 10 = 20.
  const Case cases[] = {{0, 0}, {9, 0}, {10, 0}, {19, 0}, {20, 10}, {29, 10}, {35, 20}};
  for (const Case& c : cases) {
    // The text is set before the caret, since rendering holds the caret within the text; 40
    // characters leave room for the largest case, 35.
    SetWindowTextW(box_->window, std::u16string(40, u'a').c_str());
    box_->caret = c.caret;
    VYRWin32InputRender(box_, font_, 0);
    EXPECT_EQ(box_->first_visible, c.first) << c.caret;
    EXPECT_EQ(box_->caret_columns, c.caret);
  }
  // A visible count of 0 has no step to divide the caret by, so this box must stay at the first
  // character.
  VYRIWIN32INPUT* no_step = Create(0, 0, 10, 10, 0, 0);
  Type(no_step, u"abc");
  VYRWin32InputRender(no_step, font_, 0);
  EXPECT_EQ(no_step->first_visible, 0) << "no visible count: no scrolling";
}

TEST_F(InputBoxTest, TheCaretFollowsTheKeysButControlArrowsAreIgnored) {
  VYRWin32InputSetFocus(box_);
  Type(box_, u"abcd");
  struct Step {
    WPARAM key;
    int caret;
  };
  // The steps build on each other, starting from 4 after "abcd". Up acts as left and down as
  // right, and at either end the caret stays put instead of wrapping.
  const Step steps[] = {{VK_LEFT, 3}, {VK_UP, 2}, {VK_HOME, 0}, {VK_LEFT, 0}, {VK_RIGHT, 1},
                        {VK_DOWN, 2}, {VK_END, 4}, {VK_RIGHT, 4}};
  for (const Step& step : steps) {
    Key(box_, step.key);
    EXPECT_EQ(box_->caret, step.caret) << step.key;
    EXPECT_EQ(ControlCaret(box_), static_cast<DWORD>(step.caret)) << "the control agrees";
  }
  Type(box_, u"\b");
  EXPECT_EQ(box_->caret, 3);
  // Control held: the arrows reach neither the box nor the control.
  PushSdlKey(FrameSdlId(), SDL_SCANCODE_LCTRL, true);
  PushSdlKey(FrameSdlId(), SDL_SCANCODE_LEFT, true);
  PushSdlKey(FrameSdlId(), SDL_SCANCODE_LEFT, false);
  PushSdlKey(FrameSdlId(), SDL_SCANCODE_RIGHT, true);
  // Pushed keys wait in a queue until this call, so the carets can be checked only after it.
  vyr::DrainMessages();
  EXPECT_EQ(box_->caret, 3);
  EXPECT_EQ(ControlCaret(box_), 3u);
  PushSdlKey(FrameSdlId(), SDL_SCANCODE_LCTRL, false);
  PushSdlKey(FrameSdlId(), SDL_SCANCODE_LEFT, true);
  vyr::DrainMessages();
  EXPECT_EQ(box_->caret, 2) << "the key events reach the focused box";
}

TEST_F(InputBoxTest, TheCaretMarkIsWideUnderKoreanText) {
  Type(box_, u"a\ud55cb");
  struct Case {
    int caret;
    std::u16string line;
  };
  // The line puts one blank under each character before the caret, an ordinary space for a narrow
  // one and U+3000 for a wide one, and then the mark. At caret 1 the mark is under the Korean
  // character and so is the wide U+FF3F; at the end of the text it is narrow.
  const Case cases[] = {{0, u"\u005f"}, {1, u"\u0020\uff3f"}, {2, u"\u0020\u3000\u005f"}, {3, u"\u0020\u3000\u0020\u005f"}};
  for (const Case& c : cases) {
    box_->caret = c.caret;
    VYRWin32InputRender(box_, font_, 0);
    EXPECT_EQ(std::u16string(box_->caret_line), c.line) << c.caret;
  }
}

TEST_F(InputBoxTest, ClicksOnTheEdgesAreInside) {
  // The rectangle is (10, 20) to (210, 40).
  struct Case {
    int x, y, take, inside;
    bool focused;
  };
  // Right and bottom edges count as inside, unlike in the Win32 PtInRect. With take at 0 a click
  // inside still answers 1, but the box loses the focus.
  const Case cases[] = {{10, 20, 1, 1, true},  {210, 40, 1, 1, true}, {211, 30, 1, 0, false},
                        {100, 19, 1, 0, false}, {100, 30, 0, 1, false}, {100, 41, 1, 0, false}};
  for (const Case& c : cases) {
    // Focus is given back before every case, so a false result means that this click took it away.
    VYRWin32InputSetFocus(box_);
    EXPECT_EQ(VYRWin32InputCheckBound(box_, c.x, c.y, c.take), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(box_->focused != 0, c.focused) << c.x << "," << c.y;
    EXPECT_EQ(GetFocus(), c.focused ? box_->window : VYRGetHWND()) << c.x << "," << c.y;
  }
  EXPECT_EQ(VYRWin32InputCheckBound(nullptr, 10, 20, 1), 0);
}

TEST_F(InputBoxTest, SetRectTakesWidthAndHeightAndMovesTheControl) {
  // The last two values are a size and not a corner: 30 + 100 gives right 130 and 40 + 25 gives
  // bottom 65.
  const __KZRECT rect{30, 40, 100, 25};
  ASSERT_EQ(VYRWin32InputSetRect(box_, &rect), 1);
  EXPECT_EQ(box_->rect.right, 130);
  EXPECT_EQ(box_->rect.bottom, 65);
  RECT control{}, frame{};
  GetWindowRect(box_->window, &control);
  GetWindowRect(VYRGetHWND(), &frame);
  EXPECT_EQ(control.right - control.left, 100);
  EXPECT_EQ(VYRWin32InputSetLocation(nullptr, 0, 0, 1, 1), 0);
}

TEST_F(InputBoxTest, TheCaretBlinksWhileTheBoxHasTheFocus) {
  SetWindowTextW(box_->window, u"Ab");
  // This render already moves the clock to 0.1, which is why the first step below reaches 0.2.
  const RECT text_only = RenderInk(box_, 0.1f);  // not focused: no caret
  VYRWin32InputSetFocus(box_);
  struct Step {
    float elapsed;
    bool caret;  // blink time after: 0.2, 0.6, 0 (past 0.8), 0.3
  };
  const Step steps[] = {{0.1f, true}, {0.4f, false}, {0.3f, true}, {0.3f, true}};
  for (const Step& step : steps) {
    RECT ink = RenderInk(box_, step.elapsed);
    // A lit caret draws below or to the right of the text, so it shows up as ink beyond the text's
    // own extent.
    EXPECT_EQ(ink.bottom > text_only.bottom || ink.right > text_only.right, step.caret) << box_->blink_time;
  }
  VYRIWIN32INPUT* always = Create(10, 50, 200, 20, 10, 0, 1);
  SetWindowTextW(always->window, u"Ab");
  RECT ink = RenderInk(always, 0.1f);
  // This box sits at y 50 and the first one at 20, so the bottom of the bare text is moved down by
  // 30 before comparing.
  EXPECT_GT(ink.bottom, 50 + text_only.bottom - 20) << "the caret shows without the focus";
}

TEST_F(InputBoxTest, APasswordIsOnlyEverDrawnAsItsMarks) {
  VYRIWIN32INPUT* password = Create(10, 20, 200, 20, 10, 1);
  ASSERT_NE(password, nullptr);
  Type(password, u"pw12");
  EXPECT_EQ(ControlText(password), u"pw12") << "the control keeps the secret itself";
  const auto drawn = [&](VYRIWIN32INPUT* box) {
    Clear();
    VYRBeginScene();
    VYRWin32InputRender(box, font_, 0.5f);  // the caret is in its dark half
    VYREndScene();
    return Read();
  };
  const std::vector<D3DCOLOR> masked = drawn(password);
  // Four marks typed as plain text in a box with the same rectangle must give the same pixels. The
  // next drawing, of the real characters, must differ, which shows that the comparison can tell
  // them apart.
  SetWindowTextW(box_->window, u"****");
  EXPECT_TRUE(drawn(box_) == masked);
  SetWindowTextW(box_->window, u"pw12");
  EXPECT_FALSE(drawn(box_) == masked);
}

TEST_F(InputBoxTest, SetTextPutsTheCaretAtTheEnd) {
  EXPECT_EQ(VYRWin32InputSetText(box_, u""), 0);
  EXPECT_EQ(VYRWin32InputSetText(box_, nullptr), 0);
  ASSERT_EQ(VYRWin32InputSetText(box_, u"hello"), 1);
  EXPECT_EQ(ControlText(box_), u"hello");
  EXPECT_EQ(box_->caret, 5);
  EXPECT_EQ(ControlCaret(box_), 5u);
  // Lands after "hello" only if the control's caret was moved to the end along with the box's.
  Type(box_, u"!");
  EXPECT_EQ(ControlText(box_), u"hello!");
}

TEST_F(InputBoxTest, ClosingTheFocusedBoxForgetsIt) {
  VYRIWIN32INPUT* other = Create(0, 60, 50, 20, 5, 0);
  VYRWin32InputSetFocus(box_);
  // Copied first, because the box may not be read once it is closed.
  HWND control = box_->window;
  KZInterfaceClose(box_);
  box_ = nullptr;
  EXPECT_FALSE(IsWindow(control));
  // The call answers with the window that had the focus before.
  EXPECT_EQ(VYRWin32InputSetFocus(other), VYRGetHWND()) << "the focus went back to the frame's window";
  EXPECT_EQ(other->focused, 1u);
  HWND other_control = other->window;
  VYRCloseDevice();
  EXPECT_FALSE(IsWindow(other_control)) << "the device's close closes every box";
  EXPECT_EQ(LogCount("[+WIN32INPUT] Closed.\n"), 2);
}

}  // namespace
