// The application's own rules: the accessibility shortcut bits against the settings
// store, the screenshot names, and the hidden edit control's filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/gameclient.h"
#include "net/netframework.h"
#include "gameapplication.h"

namespace {

template <typename Record>
Record Read(UINT action) {
  Record record{};
  record.cbSize = sizeof(Record);
  EXPECT_TRUE(SystemParametersInfoW(action, sizeof(Record), &record, 0));
  return record;
}

template <typename Record>
void Write(UINT action, DWORD flags) {
  Record record = Read<Record>(action - 1);
  record.dwFlags = flags;
  EXPECT_TRUE(SystemParametersInfoW(action, sizeof(Record), &record, 0));
}

TEST(Accessibility, DeactivationSwitchesOnlyTheShortcutsOfFeaturesThatAreOff) {
  // Sticky keys on, toggle keys off with shortcuts, filter keys off with shortcuts.
  Write<STICKYKEYS>(SPI_SETSTICKYKEYS, 0x1FF);
  Write<TOGGLEKEYS>(SPI_SETTOGGLEKEYS, 0x3E);
  Write<FILTERKEYS>(SPI_SETFILTERKEYS, 0x7E);
  SaveAccessibilitySettings();

  GameApplication app;
  app.SetAccessibilityKeys(0);
  EXPECT_EQ(Read<STICKYKEYS>(SPI_GETSTICKYKEYS).dwFlags, 0x1FFu) << "a feature that is on is left alone";
  EXPECT_EQ(Read<TOGGLEKEYS>(SPI_GETTOGGLEKEYS).dwFlags, 0x32u) << "bits 2 and 3 cleared";
  EXPECT_EQ(Read<FILTERKEYS>(SPI_GETFILTERKEYS).dwFlags, 0x72u);

  app.SetAccessibilityKeys(1);
  EXPECT_EQ(Read<TOGGLEKEYS>(SPI_GETTOGGLEKEYS).dwFlags, 0x3Eu) << "the saved settings come back";
  EXPECT_EQ(Read<FILTERKEYS>(SPI_GETFILTERKEYS).dwFlags, 0x7Eu);

  // Losing the focus switches them off; the next other event writes them back.
  app.OnEvent({2, 0, 0, 0, 0});
  EXPECT_EQ(Read<TOGGLEKEYS>(SPI_GETTOGGLEKEYS).dwFlags, 0x32u);
  EXPECT_EQ(app.deactivated, 1);
  app.OnEvent({512, 10, 20, 0, 0});
  EXPECT_EQ(Read<TOGGLEKEYS>(SPI_GETTOGGLEKEYS).dwFlags, 0x3Eu);
  EXPECT_EQ(app.deactivated, 0);
  EXPECT_EQ(app.refocusIme, 1) << "outside a match the next frame gives the focus back to the text entry";
}

TEST(Screenshot, NamesFollowTheClockInTwelveHourForm) {
  struct {
    int hour, minute, second;
    const char* name;
  } cases[] = {
      {12, 5, 7, "F\\20261214_AM_12-5 -7 .jpg"},
      {0, 30, 0, "F\\20261214_AM_00-30-0 .jpg"},
      {13, 0, 9, "F\\20261214_PM_01-0 -9 .jpg"},
      {23, 59, 59, "F\\20261214_PM_11-59-59.jpg"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScreenshotFileName("F\\", 2026, 12, 14, c.hour, c.minute, c.second), c.name) << c.hour;
}

std::vector<UINT> g_passed;
LRESULT RecordingProcedure(HWND, UINT message, WPARAM wparam, LPARAM) {
  g_passed.push_back(message == WM_CHAR ? static_cast<UINT>(wparam) : message);
  return 7;
}

std::vector<std::pair<int, intptr_t>> g_events;
int RecordEvent(VYREVENT event) {
  g_events.push_back({event.code, event.a});
  return 1;
}

class EditFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    g_passed.clear();
    g_events.clear();
    g_pfnEditWndProc = RecordingProcedure;
    framework_ = GetFramework();
    ASSERT_NE(framework_, nullptr);
    g_pGameClient = new GameClient(framework_);
  }
  void TearDown() override {
    delete g_pGameClient;
    g_pGameClient = nullptr;
    DestroyFramework();
    g_pfnEditWndProc = nullptr;
  }
  NetFramework* framework_ = nullptr;
};

TEST_F(EditFilter, ANameRefusesSymbolsAndLetsTheRestThrough) {
  g_pGameClient->clientLocation = 3;
  for (WPARAM c : {WPARAM('!'), WPARAM('/'), WPARAM('<'), WPARAM('@'), WPARAM('['), WPARAM('^'), WPARAM('`'),
                   WPARAM('{'), WPARAM('~')}) {
    g_pGameClient->showFailure = 0;
    EXPECT_EQ(EditWndProc(nullptr, WM_CHAR, c, 0), 0) << c;
    EXPECT_EQ(g_pGameClient->showFailure, 1) << c;
  }
  EXPECT_TRUE(g_passed.empty());
  EXPECT_EQ(std::u16string(g_pGameClient->failureText.text).substr(0, 5), u"특수 문자");

  g_pGameClient->showFailure = 0;
  for (WPARAM c : {WPARAM('a'), WPARAM('Z'), WPARAM('0'), WPARAM('_'), WPARAM(0x7F), WPARAM(0xD55C)})
    EXPECT_EQ(EditWndProc(nullptr, WM_CHAR, c, 0), 7) << c;
  EXPECT_EQ(g_passed, (std::vector<UINT>{'a', 'Z', '0', '_', 0x7F, 0xD55C}));
  EXPECT_EQ(g_pGameClient->showFailure, 0);

  g_passed.clear();
  g_pGameClient->clientLocation = 4;
  EXPECT_EQ(EditWndProc(nullptr, WM_CHAR, '!', 0), 7) << "outside the name choice symbols pass";
  EXPECT_EQ(g_passed, (std::vector<UINT>{'!'}));
}

TEST_F(EditFilter, TabEnterAndF11ReachTheEngineAsKeyEvents) {
  ASSERT_TRUE(VYRCreate(0));
  VYRSetCallbackEvent(RecordEvent);
  for (WPARAM key : {WPARAM(VK_TAB), WPARAM(VK_RETURN), WPARAM(0x7A), WPARAM('A')})
    EXPECT_EQ(EditWndProc(nullptr, WM_KEYDOWN, key, key == VK_RETURN ? (1 << 29) : 0), 7);
  VYRClose();
  std::vector<std::pair<int, intptr_t>> expected = {
      {256, 0x09 << 16}, {256, 0x0D << 16 | 1 << 24}, {256, 0x7A << 16}};
  EXPECT_EQ(g_events, expected);
  EXPECT_EQ(g_passed.size(), 4u) << "every key goes on to the control too";
}

}  // namespace
