#include "gameapplication.h"

#include <imm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "fx/zyvmesheffect.h"
#include "kzfile.h"
#include "kzinterface.h"
#include "kzzga.h"
#include "net/gameclient.h"
#include "net/loginserver.h"
#include "net/msglogin.h"
#include "net/netframework.h"
#include "privatefonts.h"
#include "screenhost.h"
#include "screens.h"
#include "shell/cameracontroller.h"
#include "shell/gamelog.h"
#include "shell/optionsrecord.h"
#include "shell/soundmanager.h"
#include "shell/statictables.h"
#include "shell/textentry.h"
#include "shell/texttable.h"
#include "shell/uicomponent.h"
#include "shell/uiprogress.h"
#include "shell/zyvactor.h"
#include "win32/bxplatform.h"

PhotoPartFlags* g_pPhotoPartFlags = nullptr;
TextTable* g_pTooltipTexts = nullptr;
WNDPROC g_pfnEditWndProc = nullptr;
AccessibilitySettings g_SavedAccessibility = {
    {sizeof(STICKYKEYS), 0}, {sizeof(TOGGLEKEYS), 0}, {sizeof(FILTERKEYS), 0, 0, 0, 0, 0}};

namespace {

const StartConfig kGameConfig = {0, 0, 0, u"Wendral Brallox", 1024, 768, nullptr, nullptr, 0, 0, 0, 0, 0};

const char* const kIntroArchive = ".\\Textures\\intro.zga";
const WORD kPeerPort = 9007;
const int kFailureCommand = 100;
const int kKeyF11 = 0x7A;
// The splash's own colour, which stands for the wait while the game logs in.
const D3DCOLOR kStartColour = 0xFFFFFFFF;

// The fonts of the game's Font folder, registered at start and withdrawn at close.
PrivateFontFolder g_PrivateFonts;

// The texture-stage presets every frame and the start use: anisotropic filtering on
// stages 0 and 1.
void SetAnisotropicFiltering() {
  for (DWORD stage = 0; stage < 2; ++stage)
    for (DWORD mode = 13; mode <= 15; ++mode) VYRSetTextureMode(stage, mode, 3);
}

FontResource* MakeFont(const WCHAR* face, int height, int weight) {
  FontResource* font = nullptr;
  if (!FontResource::Create(&font)) return nullptr;
  font->SetParams(face, height, weight, 0);
  return font;
}

void ReleaseFont(FontResource** font) {
  if (*font == nullptr) return;
  (*font)->Release();
  *font = nullptr;
}

// The punctuation and symbols of ASCII that a character name may not hold.
bool IsRefusedNameCharacter(WPARAM c) {
  return (c >= 33 && c <= 47) || (c >= 60 && c <= 64) || (c >= 91 && c <= 94) || c == 96 || (c >= 123 && c <= 126);
}

const int kLocationNameChoice = 3;

template <typename Record>
void SetRecord(UINT action, const Record& record) {
  Record copy = record;
  SystemParametersInfoW(action, sizeof(Record), &copy, 0);
}

// The shortcut bits of a record whose feature is off are cleared; a feature that is
// on keeps its record untouched.
template <typename Record>
void SwitchShortcutsOff(UINT action, const Record& saved) {
  const DWORD kOn = 0x1, kHotKeys = 0x4 | 0x8;
  if (saved.dwFlags & kOn) return;
  Record copy = saved;
  copy.dwFlags &= ~kHotKeys;
  SystemParametersInfoW(action, sizeof(Record), &copy, 0);
}

}  // namespace

void SaveAccessibilitySettings() {
  SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof(STICKYKEYS), &g_SavedAccessibility.sticky, 0);
  SystemParametersInfoW(SPI_GETTOGGLEKEYS, sizeof(TOGGLEKEYS), &g_SavedAccessibility.toggle, 0);
  SystemParametersInfoW(SPI_GETFILTERKEYS, sizeof(FILTERKEYS), &g_SavedAccessibility.filter, 0);
}

std::string ScreenshotFileName(const std::string& folder, int year, int month, int day, int hour, int minute,
                               int second) {
  int date = year * 10000 + month * 100 + day;
  char name[600];
  if (hour <= 12)
    snprintf(name, sizeof(name), "%s%d_AM_%02d-%-2d-%-2d.jpg", folder.c_str(), date, hour, minute, second);
  else
    snprintf(name, sizeof(name), "%s%d_PM_%02d-%-2d-%-2d.jpg", folder.c_str(), date, hour - 12, minute, second);
  return name;
}

LRESULT EditWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Keys held as the window takes the keyboard were meant for what had it before.
  if (message == WM_SETFOCUS) EditWindowKeys().Arm();
  if (EditWindowKeys().Drops(message, wparam)) return 0;
  if (message == WM_KEYDOWN && (wparam == VK_TAB || wparam == VK_RETURN || wparam == kKeyF11)) {
    intptr_t extended = (lparam >> 29) & 1;
    VYRPushEvent(WM_KEYDOWN, static_cast<intptr_t>(wparam) << 16 | extended << 24, 0, 0, 0);
  }
  if (message == WM_CHAR && g_pGameClient != nullptr &&
      g_pGameClient->Session().clientLocation == kLocationNameChoice && IsRefusedNameCharacter(wparam)) {
    g_pGameClient->ReportFailure(u"특수 문자 및 기호(~!@#$%?><...)는 닉네임으로 사용 할 수 없습니다.",
                                 GameClient::kNoQuit);
    return 0;
  }
  return CallWindowProcW(g_pfnEditWndProc, window, message, wparam, lparam);
}

GameApplication::GameApplication()
    : moduleManager(nullptr),
      loadingBackground(nullptr),
      loadingBar(nullptr),
      deactivated(0),
      editCreated(0),
      mainFont(nullptr),
      font16(nullptr),
      font12Bold(nullptr),
      font10Light(nullptr),
      font12BoldB(nullptr),
      font11Bold(nullptr),
      font12BoldC(nullptr),
      loadingPrepared(0),
      loadingStepCount(0),
      matchLoading(0),
      currentModuleId(0),
      refocusIme(0),
      editWindow(nullptr) {
  srand(11);
}

GameApplication::~GameApplication() = default;

const StartConfig* GameApplication::GetConfig() { return &kGameConfig; }

// The login server the environment names, if it names one; a value the game cannot use
// is refused (it is not quietly replaced by the default server): 0, the reason logged
// and shown, and the engine closed.
int GameApplication::ApplyLoginServerFromEnvironment(LoginServerSettings* settings) {
  char setting[64];
  DWORD length = GetEnvironmentVariableA(kLoginServerSetting, setting, sizeof(setting));
  if (length == 0 || (length < sizeof(setting) && ApplyLoginServerSetting(setting, settings))) return 1;
  if (length >= sizeof(setting)) strcpy(setting, "(too long)");
  char text[160];
  snprintf(text, sizeof(text), "%s=%s is not a login server the game takes (<dotted IPv4 address>:<port>)",
           kLoginServerSetting, setting);
  KZOutputLevelStringASC(0, "[Game] %s.\n", text);
  MessageBoxA(nullptr, text, "ERROR", MB_OK);
  NoteGameEnd(u"the login server's setting was refused.");
  VYRClose();
  return 0;
}

int GameApplication::OnCreate() {
  ShowStartColour();
  RegisterScreens();
  g_pSoundManager = new SoundManager();
  g_pSoundManager->Init();
  g_pPhotoPartFlags = new PhotoPartFlags();
  InstallEffectHooks();

  LoginServerSettings settings = DefaultLoginServerSettings();
  if (!ApplyLoginServerFromEnvironment(&settings)) return 0;
  PictureServerSettings pictures = DefaultPictureServerSettings();
  char picture_setting[96];
  DWORD length = GetEnvironmentVariableA(kPictureServerSetting, picture_setting, sizeof(picture_setting));
  if (length > 0 && length < sizeof(picture_setting)) ApplyPictureServerSetting(picture_setting, &pictures);
  SetPictureServerSettings(pictures);
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  ServerEndpoint login = SelectLoginServer(argc, argv, settings);
  WideString name(argc > 1 ? argv[1] : nullptr), key(argc > 2 ? argv[2] : nullptr);
  LocalFree(argv);

  NetFramework* framework = GetFramework();
  if (framework == nullptr || !framework->Startup()) SendMessageW(VYRGetHWND(), WM_DESTROY, 0, 0);
  if (framework == nullptr || (framework->GetEndpoint(NET_LOGIN)->Set(login.ip, login.port),
                               !framework->ConnectServer(framework->GetConnection(NET_LOGIN), login.ip,
                                                         &framework->GetEndpoint(NET_LOGIN)->port))) {
    KZOutputLevelStringASC(0, "[Game] Failed to connect to the login server at %s:%u.\n", login.ip,
                           static_cast<unsigned>(login.port));
    MessageBoxW(nullptr, u"Failed to connect to server", u"ERROR", MB_OK);
    NoteGameEnd(u"no connection to the login server.");
    VYRClose();
    return 0;
  }
  framework->GetPeer()->Open(kPeerPort);
  memset(&g_TutorialProgress, 0, sizeof(g_TutorialProgress));

  g_pGameClient = new GameClient(framework);
  g_pGameClient->Login().SetProgramArguments(name, key);
  g_pGameClient->Watch(NET_LOGIN, GameClient::kWaiting, 10.0f);

  ShowCursor(FALSE);
  mainFont = MakeFont(u"Verdana", 13, 600);
  g_PrivateFonts.Register(kPrivateFontFolder);
  CreateFonts();
  SetScreenHost(&g_ScreenHost);
  MakeFirstModule();
  SetAnisotropicFiltering();
  CreateLoadingScreen();

  SetWindowLongW(VYRGetHWND(), GWL_STYLE, static_cast<LONG>(WS_POPUP));
  ShowWindow(VYRGetHWND(), SW_SHOW);
  ShowStartColour();
  CreateEditWindow();
  RECT screen = {0, 0, 1024, 768};
  ClipCursor(&screen);
  editCreated = 1;

  g_pTooltipTexts = new TextTable();
  g_pTooltipTexts->LoadSection("ToolTip");
  g_pOptions->Load();
  g_pSoundManager->ApplyVolumes();
  return 1;
}

// The face fonts and the other Verdana fonts; the face names need the private fonts.
void GameApplication::CreateFonts() {
  for (int i = 0; i < 5; ++i) {
    int height = i == 0 ? 11 : 12;
    faceFonts.push_back(MakeFont(FontFaceTable[i].text, height, 400));
    faceFontsBold.push_back(MakeFont(FontFaceTable[i].text, height, 600));
  }
  font16 = MakeFont(u"Verdana", 16, 400);
  font12Bold = MakeFont(u"Verdana", 12, 600);
  font10Light = MakeFont(u"Verdana", 10, 300);
  font12BoldB = MakeFont(u"Verdana", 12, 600);
  font11Bold = MakeFont(u"Verdana", 11, 600);
  font12BoldC = MakeFont(u"Verdana", 12, 600);
  SetUIMainFont(mainFont);
}

void GameApplication::ReleaseFonts() {
  SetUIMainFont(nullptr);
  ReleaseFont(&mainFont);
  for (size_t i = 0; i < faceFonts.size() || i < faceFontsBold.size(); ++i) {
    if (i < faceFonts.size()) ReleaseFont(&faceFonts[i]);
    if (i < faceFontsBold.size()) ReleaseFont(&faceFontsBold[i]);
  }
  faceFonts.clear();
  faceFontsBold.clear();
  ReleaseFont(&font12Bold);
  ReleaseFont(&font16);
  ReleaseFont(&font10Light);
  ReleaseFont(&font12BoldB);
  ReleaseFont(&font11Bold);
  ReleaseFont(&font12BoldC);
}

// The logo screen is current from the first frame; no switch is involved, so
// currentModuleId stays 0. Without a logo screen the frames run without a module.
void GameApplication::MakeFirstModule() {
  ModuleFactory factory = FindModuleFactory(MODULE_SPLASH);
  if (factory == nullptr || moduleManager == nullptr) return;
  Module* first = factory();
  if (first == nullptr) return;
  moduleManager->modules.push_back(first);
  moduleManager->current = moduleManager->FindById(MODULE_SPLASH);
}

// The window is up from the device on, while the start-up still connects and loads for
// a while before the first frame, and its new style shows it anew: it shows the splash's
// white from its first frame, and the splash's own first frame is cleared in it too,
// rather than in the engine's grey.
void GameApplication::ShowStartColour() {
  VYRSetBackgroundColor(kStartColour);
  if (VYRBeginRender()) VYREndRender();
}

void GameApplication::CreateLoadingScreen() {
  const __KZRECT full = {0, 0, 1024, 768};
  const __KZRECT bar = {35, 780, 345, 845};
  WideString archive(kIntroArchive);
  loadingBackground = new zyvUIComponent();
  loadingBackground->CreateFrame(0, 0, 1024, 768, 1.0f, archive, LoadingImageTable.Default, &full, 1);
  loadingBackground->m_bVisible = 1;
  loadingBackground->m_bBlend = 0;
  loadingBar = new zyvUIProgress();
  loadingBar->CreateFrame(698, 683, 310, 65, 1.0f, archive, LoadingImageTable.Default, &bar, 1);
  loadingBar->SetLength(310);
  loadingBar->m_bVisible = 1;
  loadingBar->m_bBlend = 1;
}

HWND CreateGameEditWindow() {
  HWND engine = VYRGetHWND();
  HWND edit = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD | WS_BORDER, 10, 10, 800, 25, engine, nullptr,
                              VYRGetInstance(), nullptr);
  if (edit != nullptr) {
    SendMessageW(edit, EM_LIMITTEXT, 512, 0);
    g_pfnEditWndProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditWndProc)));
    ShowWindow(edit, SW_HIDE);
  }
  SetFocus(engine);
  SetAlphanumericInput(engine);
  return edit;
}

void GameApplication::CreateEditWindow() { editWindow = CreateGameEditWindow(); }

void GameApplication::DestroyEditWindow() {
  if (editWindow != nullptr) DestroyWindow(editWindow);
  editWindow = nullptr;
  editCreated = 0;
}

int GameApplication::OnRenderFrame(double, float) {
  SetAnisotropicFiltering();
  int code = g_pGameClient != nullptr ? g_pGameClient->ProcessMessages() : -1;
  if (g_pGameClient != nullptr) {
    g_pGameClient->UpdateTimers(elapsed);
    if (g_pGameClient->QuitCountdown() == 0.0f) {
      const WCHAR* reason = g_pGameClient->QuitReason().text;
      NoteGameEnd(reason != nullptr ? reason : g_pGameClient->FailureText().text);
      VYRClose();
      return 0;
    }
  }
  if (IDirect3DDevice9* device = VYRGetDeviceInterface()) device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
  if (moduleManager != nullptr && SwitchModule()) {
    DrawLoadingScreen();
    return 0;
  }
  Module* module = Current();
  if (module == nullptr) return 1;
  if (const WCHAR* failure = g_pGameClient != nullptr ? g_pGameClient->TakeFailureNotice() : nullptr) {
    module->ShowMessage(failure, 1, kFailureCommand);
  }
  if (code != 0 && code != -1) module->OnNetEvent(code);
  if (!module->Update()) return 0;
  TrimHeapAsTheScreenRuns();
  if (g_pSoundManager != nullptr) g_pSoundManager->Tick();
  if (refocusIme) {
    refocusIme = 0;
    HWND active = GetActiveWindow();
    HIMC context = ImmGetContext(active);
    ImmSetConversionStatus(context, IME_CMODE_NATIVE, 0);
    ImmReleaseContext(active, context);
    SetFocus(active);
    SetFocus(editWindow);
  }
  return 1;
}

// Carries out a pending switch. When it leaves a match's screen (the game screen or the
// result screen), what that screen loaded has been freed: the heap keeps freed blocks
// for the next load, and over matches those lie ever more scattered between the blocks
// that stay, so the process would grow by a few megabytes a match, and the result screen
// would load on top of the whole match's pages. Their pages go back to the system
// instead; a later load takes them again. So they do when a screen is left for the game
// screen, whose load would otherwise take its blocks among the pages the screen left
// freed and keep those too, and once a step-by-step load has ended: what its steps read
// and decoded and then dropped lies freed among the blocks the match keeps, in pages
// spread the wider the more matches the heap has served, which would stay the
// process's for the whole match.
int GameApplication::SwitchModule() {
  const Module* left = moduleManager->next != nullptr && moduleManager->deleteOld ? moduleManager->current : nullptr;
  const bool match_switch = left != nullptr && (left->m_dwTypeId == MODULE_RESULT || left->m_dwTypeId == MODULE_GAME ||
                                                moduleManager->next->m_dwTypeId == MODULE_GAME);
  const int loading = moduleManager->Switch();
  const bool load_ended = stepLoadRunning && loading == 0;
  stepLoadRunning = loading != 0;
  if (match_switch || load_ended) TrimHeap(true);
  return loading;
}

void GameApplication::TrimHeap(bool screenStarts) {
  BxTrimHeap();
  secondsSinceTrim = 0.0f;
  settleTrimDue = screenStarts;
}

// A screen makes much of what it draws over its first frames (the textures of its
// pictures, its text's glyphs), decoding into buffers it then drops; those pages would
// stay the process's as long as the screen runs, more or fewer as the blocks happened to
// fall. So a trim at a switch or at a load's end is followed by one more once the screen
// has run two seconds of the game's clock. A loaded match also loads now and then (an
// arm's sprites at its first shot, an item's model when it is picked up), so while a
// match is played the heap is trimmed again every twenty seconds. A trim that finds
// little to give back takes a few milliseconds.
void GameApplication::TrimHeapAsTheScreenRuns() {
  constexpr float kSecondsToSettle = 2.0f;
  constexpr float kPlayedSecondsBetweenTrims = 20.0f;
  const Module* module = Current();
  if (module == nullptr) return;
  secondsSinceTrim += elapsed;
  const bool settled = settleTrimDue && secondsSinceTrim >= kSecondsToSettle;
  const bool played = module->m_dwTypeId == MODULE_GAME && secondsSinceTrim >= kPlayedSecondsBetweenTrims;
  if (settled || played) TrimHeap(false);
}

int GameApplication::OnRenderDevice(double, float) {
  if (!VYRBeginRender()) return 0;
  Module* module = Current();
  if (module != nullptr && !module->Render()) {
    VYREndRender();
    return 0;
  }
  return VYREndRender();
}

void GameApplication::WriteBackAccessibility() {
  SetRecord(SPI_SETSTICKYKEYS, g_SavedAccessibility.sticky);
  SetRecord(SPI_SETTOGGLEKEYS, g_SavedAccessibility.toggle);
  SetRecord(SPI_SETFILTERKEYS, g_SavedAccessibility.filter);
}

void GameApplication::SetAccessibilityKeys(int flag) {
  if (flag) {
    WriteBackAccessibility();
    return;
  }
  SwitchShortcutsOff(SPI_SETSTICKYKEYS, g_SavedAccessibility.sticky);
  SwitchShortcutsOff(SPI_SETTOGGLEKEYS, g_SavedAccessibility.toggle);
  SwitchShortcutsOff(SPI_SETFILTERKEYS, g_SavedAccessibility.filter);
}

int GameApplication::OnEvent(VYREVENT event) {
  Application::OnEvent(event);
  if (event.code == VYR_EVENT_ACTIVATE) {
    deactivated = 1;
  } else {
    if (deactivated == 1) {
      if (g_pCamera != nullptr) g_pCamera->Init();
      if (currentModuleId != MODULE_GAME && currentModuleId != MODULE_TUTORIAL_STAGE) refocusIme = 1;
    }
    deactivated = 0;
    if (event.code == WM_KEYDOWN && matchLoading == 0 && EventKey(event) == kKeyF11) TakeScreenshot();
  }
  if (deactivated) {
    if (g_pCamera != nullptr) g_pCamera->Init();
    SetAccessibilityKeys(0);
    if (matchLoading) return 0;
    ClipCursor(nullptr);
    DestroyEditWindow();
  } else {
    WriteBackAccessibility();
    if (editCreated == 0) {
      CreateEditWindow();
      editCreated = 1;
    }
  }
  Module* module = Current();
  if (module == nullptr) return 1;
  return module->OnEvent(&event) ? 1 : 0;
}

void GameApplication::TakeScreenshot() {
  char directory[512];
  // A longer path is not written into the buffer at all: no shot rather than a shot
  // under a name made of whatever the buffer held.
  DWORD length = GetCurrentDirectoryA(sizeof(directory), directory);
  if (length == 0 || length >= sizeof(directory)) return;
  std::string folder = std::string(directory) + "\\ScreenShot\\";
  CreateDirectoryA(folder.c_str(), nullptr);

  IDirect3DDevice9* device = VYRGetDeviceInterface();
  IDirect3DSurface9* target = nullptr;
  if (device == nullptr || FAILED(device->GetRenderTarget(0, &target))) return;
  D3DSURFACE_DESC description;
  IDirect3DSurface9* copy = nullptr;
  if (SUCCEEDED(target->GetDesc(&description)) &&
      SUCCEEDED(device->CreateOffscreenPlainSurface(description.Width, description.Height, description.Format,
                                                    D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
      SUCCEEDED(device->GetRenderTargetData(target, copy))) {
    time_t now = ::time(nullptr);
    struct tm local = *localtime(&now);
    std::string name = ScreenshotFileName(folder, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                          local.tm_min, local.tm_sec);
    // A second shot within the same second gets a number rather than replacing the first.
    std::string base = name.substr(0, name.size() - 4);
    // The name is in the system code page, as the file library takes it.
    for (int n = 2; KZFileExist(nullptr, name.c_str()); ++n) name = base + "(" + std::to_string(n) + ").jpg";
    D3DXSaveSurfaceToFileA(name.c_str(), D3DXIFF_JPG, copy, nullptr, nullptr);
  }
  if (copy != nullptr) copy->Release();
  target->Release();
}

int GameApplication::SplitTextAtWidth(WideString& text, int font_index, int width, WideString& rest) {
  if (font_index < 0 || static_cast<size_t>(font_index) >= faceFonts.size() || faceFonts[font_index] == nullptr)
    return 0;
  __VYRDXFONT* font = faceFonts[font_index]->Font();
  if (font == nullptr || font->font == nullptr) return 0;
  HDC context = font->font->GetDC();
  int length = static_cast<int>(text.GetLength());
  int fitting = 0;
  SIZE size = {0, 0};
  GetTextExtentExPointW(context, text.text, length, width, &fitting, nullptr, &size);
  if (width >= size.cx) return 0;
  // The head keeps at least one character, so a caller that splits the rest again
  // always comes to an end, however narrow the width.
  if (fitting < 1) fitting = 1;
  if (fitting >= length) return 0;
  rest = text.Right(static_cast<DWORD>(length - fitting));
  text = text.Left(static_cast<DWORD>(fitting));
  return 1;
}

// Every step tests what it frees, so a close from inside a failed start-up and the
// close at the end both leave nothing behind and nothing freed twice.
void GameApplication::OnClose() {
  SetScreenHost(nullptr);
  UnregisterScreens();
  delete g_pPhotoPartFlags;
  g_pPhotoPartFlags = nullptr;
  if (g_pGameClient != nullptr) {
    g_pGameClient->Session().ownRecord.user.profile.listA.clear();
    g_pGameClient->Session().ownRecord.user.profile.listB.clear();
    g_pGameClient->Session().members.clear();
    delete g_pGameClient;
    g_pGameClient = nullptr;
  }
  DestroyFramework();
  zyvActor::CloseCellShading();
  ReleaseFonts();
  g_PrivateFonts.Unregister();
  UIDestroy(&loadingBackground);
  UIDestroy(&loadingBar);
  if (moduleManager != nullptr) {
    moduleManager->ReleaseAll();
    ModuleManager::FreeInstance();
    moduleManager = nullptr;
  }
  ClipCursor(nullptr);
  if (g_pSoundManager != nullptr) {
    g_pSoundManager->Shutdown();
    delete g_pSoundManager;
    g_pSoundManager = nullptr;
  }
  if (g_pTooltipTexts != nullptr) {
    g_pTooltipTexts->Clear();
    delete g_pTooltipTexts;
    g_pTooltipTexts = nullptr;
  }
}

int GameApplication::ChangeModule(int id, int delete_old) {
  ModuleFactory factory = FindModuleFactory(id);
  if (factory == nullptr || moduleManager == nullptr) return 0;
  Module* module = factory();
  if (module == nullptr) return 0;
  currentModuleId = id;
  // A pending module that never became current is released rather than kept to close.
  if (moduleManager->next != nullptr) moduleManager->Remove(moduleManager->next, 1);
  moduleManager->modules.push_back(module);
  moduleManager->next = module;
  moduleManager->deleteOld = delete_old;
  loadingPrepared = 0;
  return 1;
}

float GameApplication::LoadingProgress() const {
  Module* module = Current();
  if (module == nullptr) return 0.0f;
  unsigned total = module->LoadTotal();
  unsigned remaining = module->LoadRemaining();
  if (total == 0 || remaining >= total) return 0.0f;
  return static_cast<float>(static_cast<double>(total - remaining) / total);
}

void GameApplication::ChooseLoadingPictures() {
  __KZZGA* archive = nullptr;
  if (!KZOpenZGA(&archive, kIntroArchive)) archive = nullptr;
  const WideString* picture = nullptr;
  if (currentModuleId == MODULE_TUTORIAL_STAGE) {
    picture = &LoadingImageTable.Default;
  } else if (currentModuleId == MODULE_GAME && g_pGameClient != nullptr) {
    const INT kind = g_pGameClient->Session().ownRecord.room.gameKind;
    const INT entry = g_pGameClient->Session().ownRecord.room.mapIndex - 2;
    if (kind == 1 && entry >= 0 && entry < 14) picture = &LoadingImageTable.ByMap[entry];
    if (kind == 2 && entry >= 0 && entry < 3) picture = &LoadingImageTable.Push[entry];
  }
  if (picture != nullptr && archive != nullptr) {
    loadingBackground->LoadTexture(archive, *picture);
    loadingBar->LoadTexture(archive, *picture);
  }
  if (archive != nullptr) KZCloseZGA(archive);
  loadingPrepared = 1;
}

void GameApplication::DrawLoadingScreen() {
  if (loadingBackground == nullptr || loadingBar == nullptr) return;
  if (!loadingPrepared) ChooseLoadingPictures();
  float progress = LoadingProgress();
  if (!VYRBeginRender()) return;
  VYRTurnLighting(0);
  loadingBackground->Render(0);
  loadingBar->SetValue(progress, 1);
  loadingBar->Render(0);
  VYREndRender();
}
