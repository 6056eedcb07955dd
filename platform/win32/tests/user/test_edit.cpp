// Child edit controls: focus and keyboard routing, the text model (limit, caret keys,
// password), subclassing, and the input method's composition from SDL events.
#include <imm.h>

#include "window_fixture.h"

namespace {

class EditTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    MakeWindow();
    edit_ = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD | ES_AUTOHSCROLL, 10, 10, 100, 20, window_, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(edit_, nullptr);
    SetFocus(edit_);
  }

  void TearDown() override {
    SetImeMode(IME_CMODE_ALPHANUMERIC);
    WindowTest::TearDown();
  }

  void SetImeMode(DWORD mode) {
    HIMC context = ImmGetContext(window_);
    ImmSetConversionStatus(context, mode, IME_SMODE_NONE);
    ImmReleaseContext(window_, context);
  }

  std::u16string Text(HWND window = nullptr) {
    char16_t buffer[300] = {};
    GetWindowTextW(window != nullptr ? window : edit_, buffer, 300);
    return buffer;
  }

  DWORD Caret() {
    DWORD start = 0, end = 0;
    SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, end);
    return start;
  }

  void Type(const char* utf8) {
    PushText(utf8);
    Drain();
  }

  void Key(SDL_Scancode code) {
    PushKey(code, true);
    PushKey(code, false);
    Drain();
  }

  void PushEditing(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    event.edit.windowID = SdlId();
    SDL_strlcpy(event.edit.text, utf8, sizeof(event.edit.text));
    PushSdlEvent(event);
  }

  HWND edit_ = nullptr;
};

TEST_F(EditTest, AChildHasTheFocusAndTakesTheKeyboardInsteadOfItsParent) {
  EXPECT_EQ(GetFocus(), edit_);
  EXPECT_EQ(GetActiveWindow(), window_);
  EXPECT_EQ(GetWindowLongW(edit_, GWL_STYLE) & WS_VISIBLE, 0) << "made hidden";
  Type("ab");
  EXPECT_EQ(Text(), u"ab");
  EXPECT_TRUE(Only({WM_CHAR}).empty()) << "the parent saw none of it";

  EXPECT_EQ(SetFocus(window_), edit_);
  Type("c");
  EXPECT_EQ(Text(), u"ab");
  EXPECT_EQ(Only({WM_CHAR}), (std::vector<Received>{{WM_CHAR, u'c', 1}}));
  EXPECT_EQ(Only({WM_SETFOCUS}).size(), 1u);
  EXPECT_EQ(Only({WM_SETFOCUS})[0].wparam, reinterpret_cast<WPARAM>(edit_));
}

TEST_F(EditTest, TypingStopsAtTheLimitButSettingTheTextDoesNot) {
  SendMessageW(edit_, EM_LIMITTEXT, 3, 0);
  Type("abcd");
  EXPECT_EQ(Text(), u"abc");
  EXPECT_EQ(Caret(), 3u);
  Key(SDL_SCANCODE_BACKSPACE);
  Type("xy");
  EXPECT_EQ(Text(), u"abx");
  ASSERT_TRUE(SetWindowTextW(edit_, u"longer text"));
  EXPECT_EQ(Text(), u"longer text");
  EXPECT_EQ(Caret(), 0u) << "a new text puts the caret at the start";
  EXPECT_EQ(GetWindowTextLengthW(edit_), 11);
  char16_t small[5];
  EXPECT_EQ(GetWindowTextW(edit_, small, 5), 4);
  EXPECT_EQ(std::u16string(small), u"long");
}

TEST_F(EditTest, CaretKeysMoveWhereTypingGoes) {
  Type("abc");
  struct Step {
    SDL_Scancode key;  // SDL_SCANCODE_UNKNOWN: type `text` instead
    const char* text;
    const char16_t* expected;
    DWORD caret;
  };
  const Step steps[] = {
      {SDL_SCANCODE_LEFT, nullptr, u"abc", 2},          {SDL_SCANCODE_UP, nullptr, u"abc", 1},
      {SDL_SCANCODE_UNKNOWN, "X", u"aXbc", 2},          {SDL_SCANCODE_HOME, nullptr, u"aXbc", 0},
      {SDL_SCANCODE_LEFT, nullptr, u"aXbc", 0},         {SDL_SCANCODE_DELETE, nullptr, u"Xbc", 0},
      {SDL_SCANCODE_END, nullptr, u"Xbc", 3},           {SDL_SCANCODE_RIGHT, nullptr, u"Xbc", 3},
      {SDL_SCANCODE_BACKSPACE, nullptr, u"Xb", 2},      {SDL_SCANCODE_DOWN, nullptr, u"Xb", 2},
      {SDL_SCANCODE_RETURN, nullptr, u"Xb", 2},         {SDL_SCANCODE_ESCAPE, nullptr, u"Xb", 2},
  };
  for (const Step& step : steps) {
    step.key == SDL_SCANCODE_UNKNOWN ? Type(step.text) : Key(step.key);
    EXPECT_EQ(Text(), step.expected) << step.expected;
    EXPECT_EQ(Caret(), step.caret) << step.expected;
  }
  SetWindowTextW(edit_, u"one two three");
  Key(SDL_SCANCODE_END);
  PushKey(SDL_SCANCODE_LCTRL, true);
  Key(SDL_SCANCODE_LEFT);
  EXPECT_EQ(Caret(), 8u) << "Control moves by words";
  Key(SDL_SCANCODE_LEFT);
  EXPECT_EQ(Caret(), 4u);
  PushKey(SDL_SCANCODE_LCTRL, false);
  Drain();
}

TEST_F(EditTest, APasswordControlKeepsItsTextAndNamesItsMask) {
  HWND password = CreateWindowExW(0, u"EDIT", nullptr, WS_CHILD | ES_PASSWORD, 0, 0, 50, 20, window_, nullptr,
                                  nullptr, nullptr);
  ASSERT_NE(password, nullptr);
  SetFocus(password);
  Type("secret");
  EXPECT_EQ(Text(password), u"secret");
  EXPECT_EQ(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0), u'*');
  EXPECT_EQ(SendMessageW(edit_, EM_GETPASSWORDCHAR, 0, 0), 0);
}

TEST_F(EditTest, TheCompositionStandsAtTheCaretUntilTheInputMethodCommits) {
  SetImeMode(IME_CMODE_NATIVE);
  Type("ab");
  Key(SDL_SCANCODE_LEFT);
  PushEditing("\xe3\x85\x8e");  // the jamo HIEUH
  Drain();
  EXPECT_EQ(Text(), u"a\u314eb");
  PushEditing("\xed\x95\x98");  // HA
  Drain();
  EXPECT_EQ(Text(), u"a\ud558b");
  EXPECT_EQ(Caret(), 1u) << "the composition is not typed yet";
  PushText("\xed\x95\x9c");  // HAN committed
  PushEditing("");
  Drain();
  EXPECT_EQ(Text(), u"a\ud55cb");
  EXPECT_EQ(Caret(), 2u);

  SetImeMode(IME_CMODE_ALPHANUMERIC);
  PushEditing("\xe3\x85\x8e");
  Drain();
  EXPECT_EQ(Text(), u"a\ud55cb") << "no composition outside native mode";
  DWORD conversion = 7;
  HIMC context = ImmGetContext(edit_);
  ASSERT_NE(context, nullptr);
  EXPECT_TRUE(ImmGetConversionStatus(context, &conversion, nullptr));
  EXPECT_EQ(conversion, IME_CMODE_ALPHANUMERIC);
  EXPECT_EQ(ImmGetContext(reinterpret_cast<HWND>(0x1)), nullptr);
}

TEST_F(EditTest, AKeyTakenByACompositionArrivesAsTheProcessKey) {
  SetFocus(window_);
  SetImeMode(IME_CMODE_NATIVE);
  PushEditing("\xe3\x85\x8e");
  Drain();
  EXPECT_EQ(Only({WM_KEYDOWN}), (std::vector<Received>{{WM_KEYDOWN, VK_PROCESSKEY, 1}}));
  received_.clear();
  SetImeMode(IME_CMODE_ALPHANUMERIC);
  PushEditing("\xe3\x85\x8e");
  Drain();
  EXPECT_TRUE(Only({WM_KEYDOWN}).empty()) << "no composition outside native mode";
}

// A subclass that records the messages, swallows Enter and passes the rest on.
WNDPROC g_edit_procedure = nullptr;
std::vector<UINT> g_subclassed;

LRESULT Subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CHAR) g_subclassed.push_back(static_cast<UINT>(wparam));
  if (message == WM_CHAR && wparam == 13) return 0;
  return CallWindowProcW(g_edit_procedure, window, message, wparam, lparam);
}

TEST_F(EditTest, ASubclassSeesTheMessagesFirstAndPassesThemOn) {
  g_subclassed.clear();
  g_edit_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
  ASSERT_NE(g_edit_procedure, nullptr);
  EXPECT_EQ(GetWindowLongPtrW(edit_, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&Subclass));
  Type("hi");
  Key(SDL_SCANCODE_RETURN);
  EXPECT_EQ(Text(), u"hi");
  EXPECT_EQ(g_subclassed, (std::vector<UINT>{'h', 'i', 13}));
  EXPECT_EQ(SetWindowLongPtrW(edit_, GWLP_WNDPROC, 0), 0) << "a null procedure is refused";
}

// A subclass that records the key messages and gives the focus back to the parent on
// Enter, as a chat line does when its line is sent.
std::vector<Received> g_edit_keys;
HWND g_edit_parent = nullptr;

LRESULT SendingLine(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message >= WM_KEYDOWN && message <= WM_KEYUP) g_edit_keys.push_back(Received{message, wparam, lparam});
  if (message == WM_KEYDOWN && wparam == VK_RETURN) SetFocus(g_edit_parent);
  return CallWindowProcW(g_edit_procedure, window, message, wparam, lparam);
}

// Keys typed ahead, all waiting in the queue before the program takes the first, go to
// the window that has the focus as each is taken: Enter opens the line, the letters
// type into it, the next Enter sends it and the keys after it reach the parent again.
TEST_F(EditTest, KeysTypedAheadFollowTheFocusMovedByAnEarlierKey) {
  g_edit_keys.clear();
  g_edit_parent = window_;
  g_edit_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SendingLine)));
  SetFocus(window_);
  handler_ = [this](HWND, UINT message, WPARAM wparam, LPARAM, LRESULT*) {
    if (message == WM_KEYDOWN && wparam == VK_RETURN) SetFocus(edit_);
    return false;
  };
  auto tap = [this](SDL_Scancode code, const char* text) {
    PushKey(code, true);
    if (text != nullptr) PushText(text);
    PushKey(code, false);
  };
  tap(SDL_SCANCODE_RETURN, nullptr);
  tap(SDL_SCANCODE_Z, "z");
  tap(SDL_SCANCODE_O, "o");
  tap(SDL_SCANCODE_RETURN, nullptr);
  tap(SDL_SCANCODE_W, "w");
  Drain();

  EXPECT_EQ(Text(), u"zo");
  const LPARAM down = 1, up = 1 | (1 << 30) | (1u << 31);
  EXPECT_EQ(g_edit_keys, (std::vector<Received>{{WM_KEYUP, VK_RETURN, up},
                                                {WM_KEYDOWN, 'Z', down},
                                                {WM_KEYUP, 'Z', up},
                                                {WM_KEYDOWN, 'O', down},
                                                {WM_KEYUP, 'O', up},
                                                {WM_KEYDOWN, VK_RETURN, down}}));
  EXPECT_EQ(Only({WM_KEYDOWN, WM_KEYUP}), (std::vector<Received>{{WM_KEYDOWN, VK_RETURN, down},
                                                                 {WM_KEYUP, VK_RETURN, up},
                                                                 {WM_KEYDOWN, 'W', down},
                                                                 {WM_KEYUP, 'W', up}}));
  EXPECT_EQ(Only({WM_CHAR}), (std::vector<Received>{{WM_CHAR, 13, down}, {WM_CHAR, u'w', down}}))
      << "a key's characters go where the key went";
  EXPECT_EQ(GetKeyState(VK_RETURN) & 0x8000, 0);
}

// Keys waiting for a child that goes reach the window that has the focus after it.
TEST_F(EditTest, KeysWaitingForAChildThatGoesReachTheFocusAfterIt) {
  PushKey(SDL_SCANCODE_A, true);
  PushText("a");
  PushKey(SDL_SCANCODE_A, false);
  SDL_PumpEvents();
  MSG msg;
  ASSERT_FALSE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE)) << "the events became messages";
  DestroyWindow(edit_);
  ASSERT_EQ(GetFocus(), window_);
  Drain();
  EXPECT_EQ(Only({WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
            (std::vector<Received>{{WM_KEYDOWN, 'A', 1}, {WM_CHAR, u'a', 1}, {WM_KEYUP, 'A', 1 | (1 << 30) | (1u << 31)}}));
}

TEST_F(EditTest, ChildrenGoWithTheirParentAndMoveInsideIt) {
  ASSERT_TRUE(MoveWindow(edit_, 20, 30, 80, 25, TRUE));
  RECT rect{};
  ASSERT_TRUE(GetWindowRect(edit_, &rect));
  RECT parent{};
  GetWindowRect(window_, &parent);
  EXPECT_EQ(rect.left, parent.left + 20);
  EXPECT_EQ(rect.right - rect.left, 80);
  EXPECT_EQ(CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
  DestroyWindow(window_);
  EXPECT_FALSE(IsWindow(edit_));
  EXPECT_EQ(GetFocus(), nullptr);
}

}  // namespace
