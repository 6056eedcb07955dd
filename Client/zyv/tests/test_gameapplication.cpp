// The application's own rules: the accessibility shortcut bits against the settings
// store, the screenshots (names, and files taken from a real device), cutting a text at
// a width, and the hidden edit control's filter, keys held into a text line among it.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "gameapplication.h"
#include "imagegen.h"
#include "jpeg_reader.h"
#include "net/gameclient.h"
#include "net/netframework.h"
#include "scratch_folder.h"
#include "sdl_events.h"
#include "shell/statictables.h"
#include "shell/textentry.h"
#include "shell/uiprogress.h"
#include "testsupport/engine_scene.h"
#include "zgawriter.h"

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

// The application on an engine with a 1024 by 768 window and a device, in a scratch
// working folder.
class GameOnDevice : public EngineSceneTest {
 protected:
  void TearDown() override {
    for (FontResource* font : app_.faceFonts)
      if (font != nullptr) font->Release();
    app_.faceFonts.clear();
    EngineSceneTest::TearDown();
  }

  ScratchFolder folder_{ScratchFolder::kEnter};
  GameApplication app_;
};

// The game's edit window on the engine's window, given keys as the system reports them:
// SDL's events, through the window messages the engine's loop takes.
class HeldKeys : public GameOnDevice {
 protected:
  void SetUp() override {
    GameOnDevice::SetUp();
    if (HasFatalFailure()) return;
    app_.OnEvent({WM_MOUSEMOVE, 0, 0, 0, 0});  // the application's first event makes the edit window
    ASSERT_NE(app_.editWindow, nullptr);
  }
  static Uint32 Window() { return SDL_GetWindowID(BxWindowGetSdlWindow(VYRGetHWND())); }
  // A key goes down, or repeats while held, and types its character.
  static void Press(SDL_Scancode key, const char* typed, bool repeat = false) {
    PushSdlKey(Window(), key, true, repeat);
    PushSdlText(Window(), typed);
    Pump();
  }
  static void Release(SDL_Scancode key) {
    PushSdlKey(Window(), key, false);
    Pump();
  }
  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  std::u16string Line() const {
    const WideString text = EditWindowText(app_.editWindow, 30);
    return text.text != nullptr ? std::u16string(text.text) : u"";
  }
};

// W walks the robot as the match ends and is still held when the result's text line
// begins: its repeats type nothing there, while a key pressed on the screen types. The
// next screen's line (the edit window keeps the keyboard) holds back a key held across
// the change of screens the same way, until it is let go and pressed again.
TEST_F(HeldKeys, AKeyDownBeforeATextLineBeganTypesNothingIntoIt) {
  ASSERT_NE(GetFocus(), app_.editWindow) << "the match has the keyboard";
  Press(SDL_SCANCODE_W, "w");
  BeginTextEntry(app_.editWindow, 30);
  ASSERT_EQ(GetFocus(), app_.editWindow);
  for (int repeat = 0; repeat < 4; ++repeat) Press(SDL_SCANCODE_W, "w", true);
  EXPECT_EQ(Line(), u"") << "the held key's repeats";
  Press(SDL_SCANCODE_G, "g");
  Press(SDL_SCANCODE_G, "g", true);
  EXPECT_EQ(Line(), u"gg") << "a key pressed on the screen, and its repeat";
  Release(SDL_SCANCODE_G);
  Press(SDL_SCANCODE_W, "w", true);
  EXPECT_EQ(Line(), u"gg") << "still held";
  Release(SDL_SCANCODE_W);
  Press(SDL_SCANCODE_W, "w");
  EXPECT_EQ(Line(), u"ggw") << "pressed again after its release";

  // W still down as the next screen begins its line.
  BeginTextEntry(app_.editWindow, 30);
  Press(SDL_SCANCODE_W, "w", true);
  Press(SDL_SCANCODE_H, "h");
  Press(SDL_SCANCODE_W, "w", true);
  EXPECT_EQ(Line(), u"h");
  Release(SDL_SCANCODE_H);
  Release(SDL_SCANCODE_W);
}

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    names.insert(entry.path().filename().string());
  return names;
}

// The screenshot name of a moment, without its folder.
std::string ShotName(time_t moment) {
  struct tm local = *localtime(&moment);
  return ScreenshotFileName("", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                            local.tm_sec);
}

// Whatever second the next shot lands in, a shot of that second is already in `shots`:
// it is kept and the new one is numbered.
void ExpectANumberedShotBesideAnEarlierOne(GameApplication& app, const std::string& shots) {
  time_t now = time(nullptr);
  for (time_t moment = now; moment <= now + 120; ++moment)
    if (!std::filesystem::exists(shots + "/" + ShotName(moment)))
      std::ofstream(shots + "/" + ShotName(moment)) << "earlier shot";
  std::set<std::string> placed = FilesIn(shots);
  app.TakeScreenshot();
  std::set<std::string> now_there = FilesIn(shots);
  std::vector<std::string> added;
  for (const std::string& file : now_there)
    if (placed.count(file) == 0) added.push_back(file);
  ASSERT_EQ(added.size(), 1u);
  const std::string numbered = added[0];
  ASSERT_GT(numbered.size(), 7u);
  EXPECT_EQ(numbered.substr(numbered.size() - 7), "(2).jpg") << numbered;
  EXPECT_EQ(placed.count(numbered.substr(0, numbered.size() - 7) + ".jpg"), 1u) << numbered;
  EXPECT_TRUE(ReadJpegFile(shots + "/" + numbered).ok);
}

TEST_F(GameOnDevice, AScreenshotIsAJpegOfTheScreenInTheShotFolderNamedByTheClock) {
  IDirect3DDevice9* device = VYRGetDeviceInterface();
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF3060C0u, 1.0f, 0), D3D_OK);
  const std::string shots = folder_.path() + "/ScreenShot";

  time_t before = time(nullptr);
  app_.TakeScreenshot();
  time_t after = time(nullptr);
  std::set<std::string> first = FilesIn(shots);
  ASSERT_EQ(first.size(), 1u) << "the folder is made and holds the one shot";
  const std::string name = *first.begin();
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d{8}_(AM|PM)_\d\d-[0-9 ]{2}-[0-9 ]{2}\.jpg)"))) << name;
  // Named by some second the shot was taken in, however long a loaded machine took.
  bool named_by_its_second = false;
  for (time_t moment = before; moment <= after; ++moment) named_by_its_second |= name == ShotName(moment);
  EXPECT_TRUE(named_by_its_second) << name;

  JpegPicture jpeg = ReadJpegFile(shots + "/" + name);
  ASSERT_TRUE(jpeg.ok);
  EXPECT_EQ(jpeg.width, 1024u);
  EXPECT_EQ(jpeg.height, 768u);
  const uint32_t middle = jpeg.At(512, 384);
  EXPECT_NEAR(middle >> 16 & 0xFF, 0x30, 8);
  EXPECT_NEAR(middle >> 8 & 0xFF, 0x60, 8);
  EXPECT_NEAR(middle & 0xFF, 0xC0, 8);

  ExpectANumberedShotBesideAnEarlierOne(app_, shots);
  EXPECT_TRUE(ReadJpegFile(shots + "/" + name).ok) << "the first shot is untouched";
}

TEST_F(GameOnDevice, AShotInTheSecondOfAnEarlierOneIsNumberedInAFolderNamedInKorean) {
  const std::string korean = folder_.path() + "/\xEA\xB2\x8C\xEC\x9E\x84";  // "게임" in UTF-8
  ASSERT_TRUE(std::filesystem::create_directories(korean + "/ScreenShot"));
  std::filesystem::current_path(korean);
  ExpectANumberedShotBesideAnEarlierOne(app_, korean + "/ScreenShot");
  std::filesystem::current_path(folder_.path());
}

TEST_F(GameOnDevice, F11TakesAScreenshotUnlessAMatchIsLoading) {
  const VYREVENT f11 = {WM_KEYDOWN, 0x7A << 16, 0, 0, 0};
  app_.matchLoading = 1;
  app_.OnEvent(f11);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() + "/ScreenShot"));
  app_.matchLoading = 0;
  app_.OnEvent({WM_KEYDOWN, 0x7B << 16, 0, 0, 0});
  EXPECT_FALSE(std::filesystem::exists(folder_.path() + "/ScreenShot")) << "F12 is no screenshot key";
  app_.OnEvent(f11);
  EXPECT_EQ(FilesIn(folder_.path() + "/ScreenShot").size(), 1u);
}

TEST_F(GameOnDevice, AWorkingFolderPathTooLongForTheShotFolderTakesNoScreenshot) {
  app_.TakeScreenshot();
  ASSERT_EQ(FilesIn(folder_.path() + "/ScreenShot").size(), 1u);
  std::string deep = folder_.path();
  while (deep.size() <= 520) deep += "/" + std::string(60, 'd');
  ASSERT_TRUE(std::filesystem::create_directories(deep));
  std::filesystem::current_path(deep);
  app_.TakeScreenshot();
  std::filesystem::current_path(folder_.path());
  EXPECT_EQ(FilesIn(folder_.path() + "/ScreenShot").size(), 1u) << "not in the folder of the shot before";
  EXPECT_TRUE(FilesIn(deep).empty());
}

// The file name after ".\Textures\".
std::string PictureName(const WideString& path) {
  std::string text;
  for (const WCHAR* c = path.text; *c != 0; ++c) text.push_back(static_cast<char>(*c));
  return text.substr(text.find_last_of('\\') + 1);
}

// The loading screen in a folder whose intro archive holds each loading picture once,
// every one of its own size, so that the size tells which picture a widget shows (sizes
// are powers of two, which textures keep).
class LoadingPictures : public GameOnDevice {
 protected:
  void SetUp() override {
    GameOnDevice::SetUp();
    std::vector<const WideString*> all = {&LoadingImageTable.Default};
    for (const WideString& picture : LoadingImageTable.ByMap) all.push_back(&picture);
    for (const WideString& picture : LoadingImageTable.Push) all.push_back(&picture);
    std::vector<ZgaNode> files;
    for (const WideString* picture : all) {
      const std::string name = PictureName(*picture);
      if (sizes_.count(name) != 0) continue;
      const DWORD k = static_cast<DWORD>(sizes_.size()), width = 8u << (k % 4), height = 8u << (k / 4);
      sizes_[name] = width * 1000 + height;
      files.push_back(ZgaFile(name, imagegen::WritePng(imagegen::Pixels(width, height, 0xFF808080u))));
    }
    ZgaWriteOptions options;
    options.dot_entries = true;
    std::filesystem::create_directories(folder_.path() + "/Textures");
    std::ofstream(folder_.path() + "/Textures/intro.zga", std::ios::binary)
        << ZgaBuildArchive({ZgaDirectory("Textures", files)}, options);

    framework_ = GetFramework();
    ASSERT_NE(framework_, nullptr);
    g_pGameClient = new GameClient(framework_);
    const __KZRECT full = {0, 0, 1024, 768}, bar = {35, 780, 345, 845};
    app_.loadingBackground = new zyvUIComponent();
    app_.loadingBackground->CreateFrame(0, 0, 1024, 768, 1.0f, WideString(".\\Textures\\intro.zga"),
                                        LoadingImageTable.Default, &full, 1);
    app_.loadingBar = new zyvUIProgress();
    app_.loadingBar->CreateFrame(698, 683, 310, 65, 1.0f, WideString(".\\Textures\\intro.zga"),
                                 LoadingImageTable.Default, &bar, 1);
  }
  void TearDown() override {
    UIDestroy(&app_.loadingBackground);
    UIDestroy(&app_.loadingBar);
    delete g_pGameClient;
    g_pGameClient = nullptr;
    DestroyFramework();
    GameOnDevice::TearDown();
  }
  static DWORD Shown(zyvUIComponent* widget) {
    void* texture = VYRPrimitiveGetTexture(widget->Quad());
    return VYRTextureGetWidth(texture) * 1000 + VYRTextureGetHeight(texture);
  }
  DWORD Size(const WideString& picture) { return sizes_[PictureName(picture)]; }

  std::map<std::string, DWORD> sizes_;
  NetFramework* framework_ = nullptr;
};

TEST_F(LoadingPictures, TheMatchShowsThePictureOfItsKindAndMapAndOtherScreensKeepTheLastOne) {
  ASSERT_EQ(Shown(app_.loadingBackground), Size(LoadingImageTable.Default));
  MemberRecord& own = g_pGameClient->Session().ownRecord;
  struct {
    int module, kind, map;
    const WideString& shown;
  } steps[] = {
      {MODULE_GAME, 1, 2, LoadingImageTable.ByMap[0]},  // map 2 is the first picture
      {MODULE_GAME, 1, 15, LoadingImageTable.ByMap[13]},        {MODULE_GAME, 2, 3, LoadingImageTable.Push[1]},
      {MODULE_GAME, 2, 5, LoadingImageTable.Push[1]},   // past the push table: kept
      {MODULE_GAME, 1, 16, LoadingImageTable.Push[1]},  // past the normal table: kept
      {MODULE_GAME, 1, 1, LoadingImageTable.Push[1]},   // before either table: kept
      {MODULE_GAME, 3, 2, LoadingImageTable.Push[1]},   // no such kind: kept
      {MODULE_SHOP, 1, 2, LoadingImageTable.Push[1]},   // not a match: kept
      {MODULE_TUTORIAL_STAGE, 1, 2, LoadingImageTable.Default},
  };
  for (const auto& step : steps) {
    app_.currentModuleId = step.module;
    own.room.gameKind = step.kind;
    own.room.mapIndex = step.map;
    app_.loadingPrepared = 0;
    app_.DrawLoadingScreen();
    EXPECT_EQ(app_.loadingPrepared, 1);
    EXPECT_EQ(Shown(app_.loadingBackground), Size(step.shown)) << step.module << " " << step.kind << " " << step.map;
    EXPECT_EQ(Shown(app_.loadingBar), Size(step.shown)) << step.module << " " << step.kind << " " << step.map;
  }

  // Chosen once per module: later frames of the same module do not choose again.
  app_.currentModuleId = MODULE_GAME;
  own.room.gameKind = 1;
  own.room.mapIndex = 2;
  app_.DrawLoadingScreen();
  EXPECT_EQ(Shown(app_.loadingBackground), Size(LoadingImageTable.Default));
}

// The widths of the first 0, 1, ... characters of `text` in the font.
std::vector<int> PrefixWidths(FontResource* font, const std::u16string& text) {
  HDC context = font->Font()->font->GetDC();
  std::vector<int> widths;
  for (size_t count = 0; count <= text.size(); ++count) {
    SIZE size = {0, 0};
    EXPECT_TRUE(GetTextExtentExPointW(context, text.c_str(), static_cast<int>(count), 0, nullptr, nullptr, &size));
    widths.push_back(size.cx);
  }
  return widths;
}

std::u16string ShownText(const WideString& text) { return text.text != nullptr ? text.text : u""; }

TEST_F(GameOnDevice, ATextIsCutWhereItsHeadStillFitsTheWidth) {
  for (int i = 0; i < 2; ++i) {
    FontResource* font = nullptr;
    ASSERT_TRUE(FontResource::Create(&font));
    ASSERT_TRUE(font->SetParams(FontFaceTable[i].text, i == 0 ? 11 : 12, 400, 0));
    app_.faceFonts.push_back(font);
  }
  app_.faceFonts.push_back(nullptr);

  const std::u16string sentence = u"Wide fields hold long names, 한글 too";
  for (int index = 0; index < 2; ++index) {
    SCOPED_TRACE(index);
    std::vector<int> widths = PrefixWidths(app_.faceFonts[index], sentence);
    const int full = widths.back();
    ASSERT_GT(full, 50);
    // Widths between and on the prefixes' widths; the expected cut is the longest prefix
    // no wider than the width.
    for (int width : {full, full + 5, full - 1, widths[10], widths[10] + 1, widths[20] - 1, 1}) {
      size_t fitting = 0;
      while (fitting < sentence.size() && widths[fitting + 1] <= width) ++fitting;
      // A width narrower than the first character still cuts after it.
      if (fitting == 0) fitting = 1;
      WideString text(sentence.c_str()), rest(u"old rest");
      int cut = app_.SplitTextAtWidth(text, index, width, rest);
      if (width >= full) {
        EXPECT_EQ(cut, 0) << width;
        EXPECT_EQ(ShownText(text), sentence) << width;
        EXPECT_EQ(ShownText(rest), u"old rest") << width;
        continue;
      }
      EXPECT_EQ(cut, 1) << width;
      EXPECT_EQ(ShownText(text), sentence.substr(0, fitting)) << width;
      EXPECT_EQ(ShownText(text) + ShownText(rest), sentence) << width;
    }
  }

  // A single character wider than the width stays whole: there is nothing to cut.
  WideString single(u"W"), untouched(u"old rest");
  EXPECT_EQ(app_.SplitTextAtWidth(single, 0, 1, untouched), 0);
  EXPECT_EQ(ShownText(single), u"W");
  EXPECT_EQ(ShownText(untouched), u"old rest");

  for (int index : {-1, 2, 3, 5}) {
    WideString text(sentence.c_str()), rest(u"old rest");
    EXPECT_EQ(app_.SplitTextAtWidth(text, index, 10, rest), 0) << index;
    EXPECT_EQ(ShownText(text), sentence) << index;
    EXPECT_EQ(ShownText(rest), u"old rest") << index;
  }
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
  g_pGameClient->Session().clientLocation = 3;
  for (WPARAM c : {WPARAM('!'), WPARAM('/'), WPARAM('<'), WPARAM('@'), WPARAM('['), WPARAM('^'), WPARAM('`'),
                   WPARAM('{'), WPARAM('~')}) {
    g_pGameClient->TakeFailureNotice();
    EXPECT_EQ(EditWndProc(nullptr, WM_CHAR, c, 0), 0) << c;
    EXPECT_EQ(g_pGameClient->HasFailureNotice(), 1) << c;
  }
  EXPECT_TRUE(g_passed.empty());
  EXPECT_EQ(std::u16string(g_pGameClient->FailureText().text).substr(0, 5), u"특수 문자");

  g_pGameClient->TakeFailureNotice();
  for (WPARAM c : {WPARAM('a'), WPARAM('Z'), WPARAM('0'), WPARAM('_'), WPARAM(0x7F), WPARAM(0xD55C)})
    EXPECT_EQ(EditWndProc(nullptr, WM_CHAR, c, 0), 7) << c;
  EXPECT_EQ(g_passed, (std::vector<UINT>{'a', 'Z', '0', '_', 0x7F, 0xD55C}));
  EXPECT_EQ(g_pGameClient->HasFailureNotice(), 0);

  g_passed.clear();
  g_pGameClient->Session().clientLocation = 4;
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
      {WM_KEYDOWN, 0x09 << 16}, {WM_KEYDOWN, 0x0D << 16 | 1 << 24}, {WM_KEYDOWN, 0x7A << 16}};
  EXPECT_EQ(g_events, expected);
  EXPECT_EQ(g_passed.size(), 4u) << "every key goes on to the control too";
}

}  // namespace
