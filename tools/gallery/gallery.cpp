// The gallery: runs the game against the stand-in servers, walks the road a player takes
// through every screen (splash, intro, avatar selection, picture upload, tutorial, lobby
// with its dialogs and the messenger, shop, inventory, bean factory, a room in both
// modes, the loading screen, the match, the result and the event board) and writes one
// 1024 x 768 PNG of each into the folder named on its command line. It runs in the game
// folder the data kit filled, under a display (a virtual one on a machine without).
#include <windows.h>

#include <d3d9test.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frontend/zyvlobby.h"
#include "gameapplication.h"
#include "hud/gamescene.h"
#include "hud/zyvresultscene.h"
#include "imagegen.h"
#include "net/gameclient.h"
#include "shell/basemodule.h"
#include "standinservers.h"
#include "vyr.h"

namespace {

// Each frame steps the screens' clocks by this much, so their animations and delays run
// the same however fast the machine draws.
constexpr float kStep = 1.0f / 30;
// How long any one step of the road may take in real time before the gallery gives up.
constexpr auto kPatience = std::chrono::seconds(90);

const WCHAR* const kCharacter = u"Eggbert";
const WCHAR* const kKey = u"0123456789abcdef";

class Gallery {
 public:
  explicit Gallery(std::string folder) : folder_(std::move(folder)) {}

  bool Run() {
    if (!StartServers() || !StartGame()) return false;
    return Walk({{"splash", [&] { return ShowLogo(); }},
                 {"intro", [&] { return Reach(MODULE_INTRO); }},
                 {"avatar-selection", [&] { return Open(MODULE_AVATAR_SELECT, 45); }},
                 {"picture-upload", [&] { return Open(MODULE_AVATAR_PHOTO, 10); }},
                 {"tutorial", [&] { return Open(MODULE_TUTORIAL, 20); }},
                 {"lobby", [&] { return Go([] { g_pGameClient->SendMsg8150(); }, 4, MODULE_LOBBY); }},
                 {"lobby-create-room", [&] { return LobbyDialog(&LobbyScene::ShowCreateRoomDialog); }},
                 {"lobby-password", [&] { return LobbyDialog(&LobbyScene::ShowPasswordDialog); }},
                 {"lobby-options", [&] { return BaseDialog(&BaseModule::OpenOptions); }},
                 {"lobby-quit", [&] { return BaseDialog(&BaseModule::ShowQuitDialog); }},
                 {"messenger", [&] { return Messenger(); }},
                 {"shop", [&] { return Go([] { g_pGameClient->SendMsg8126(); }, 11, MODULE_SHOP); }},
                 {"inventory", [&] { return Go([] { g_pGameClient->SendMsg8133(0); }, 12, MODULE_INVENTORY); }},
                 {"bean-factory", [&] { return Go([] { g_pGameClient->SendFactoryMsg9403(); }, 14, MODULE_FACTORY); }},
                 {"room", [&] { return NewRoom(); }},
                 {"room-teams", [&] { return TeamRoom(); }},
                 {"loading", [&] { return StartMatch(); }},
                 {"match", [&] { return PlayMatch(); }},
                 {"result", [&] { return EndMatch(); }},
                 {"event-board", [&] { return OpenBoard(); }}});
  }

  void Close() {
    if (app_ != nullptr && app_->engineCreated) {
      app_->engineCreated = 0;
      VYRClose();
    }
    delete app_;
    app_ = nullptr;
  }

 private:
  struct Stop {
    const char* name;
    std::function<bool()> reach;
  };

  bool Walk(const std::vector<Stop>& road) {
    for (const Stop& stop : road) {
      if (!stop.reach()) return Fail(std::string("the road did not reach ") + stop.name);
      PointerAside();
      if (!Shoot(stop.name)) return Fail(std::string("could not write the picture of ") + stop.name);
      printf("gallery: %s\n", stop.name);
      fflush(stdout);
    }
    return true;
  }

  static bool Fail(const std::string& why) {
    fprintf(stderr, "gallery: %s\n", why.c_str());
    return false;
  }

  bool StartServers() {
    if (!servers_.Load(STANDIN_SCRIPTS) || !servers_.Start()) return Fail(servers_.Error());
    const std::string login = "127.0.0.1:" + std::to_string(servers_.Port(StandInServers::kLogin));
    setenv("BX_LOGIN_SERVER", login.c_str(), 1);
    return true;
  }

  bool StartGame() {
    app_ = new GameApplication();
    app_->moduleManager = ModuleManager::GetInstance();
    if (!app_->Create(0, nullptr, 0) || g_pGameClient == nullptr) return Fail("the game did not start");
    // The gallery's own command line names the picture folder, not a character.
    g_pGameClient->SetProgramArguments(WideString(kCharacter), WideString(kKey));
    return true;
  }

  Module* Current() const { return app_->moduleManager->current; }
  int CurrentId() const { return Current() != nullptr ? static_cast<int>(Current()->m_dwTypeId) : 0; }
  template <typename Screen>
  Screen* CurrentAs() const {
    return dynamic_cast<Screen*>(Current());
  }

  // One frame as the engine's loop runs it: the window's messages, the frame's update,
  // then its drawing unless the update drew the loading screen instead.
  void Frame() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    app_->time += kStep;
    app_->elapsed = kStep;
    if (app_->OnRenderFrame(app_->time, kStep)) app_->OnRenderDevice(app_->time, kStep);
  }

  bool Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
    return true;
  }

  bool FramesUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
      Frame();
      if (done()) return true;
    }
    return false;
  }

  // Frames until screen `id` is the current one and has settled (its opening run).
  bool Reach(int id) {
    return FramesUntil([&] { return CurrentId() == id && app_->moduleManager->next == nullptr; }) && Frames(30);
  }

  // A screen opened by id, as the screens themselves open the next one.
  bool Open(int id, int frames) {
    if (!app_->ChangeModule(id, 1)) return false;
    // Not every screen carries its id (the picture upload), so the made screen is watched.
    const Module* made = app_->moduleManager->next;
    return FramesUntil([&] { return Current() == made && app_->moduleManager->next == nullptr; }) && Frames(frames);
  }

  // The splash shows its logo once the game server took the login: it waits 1.5 s,
  // fades the logo in over 1 s and holds it 2 s.
  bool ShowLogo() {
    return FramesUntil([] { return g_pGameClient->IsGameServerLoggedIn() != 0; }) &&
           Frames(static_cast<int>(3.0f / kStep));
  }

  // A request whose answer moves the player to `location`, where the current screen
  // switches to `id` (or, from a screen that does not follow the location, the gallery).
  bool Go(const std::function<void()>& send, int location, int id) {
    send();
    if (!FramesUntil([&] { return g_pGameClient->clientLocation == location; })) return false;
    if (Frames(60) && CurrentId() != id && app_->moduleManager->next == nullptr) app_->ChangeModule(id, 1);
    return Reach(id);
  }

  bool LobbyDialog(void (LobbyScene::*show)(int)) {
    LobbyScene* lobby = CurrentAs<LobbyScene>();
    if (lobby == nullptr) return false;
    CloseDialogs(lobby);
    (lobby->*show)(1);
    return Frames(10);
  }

  bool BaseDialog(void (BaseModule::*open)()) {
    BaseModule* screen = CurrentAs<BaseModule>();
    if (screen == nullptr) return false;
    CloseDialogs(screen);
    (screen->*open)();
    return Frames(10);
  }

  // The friends' list the menu's friends entry asks for, in the lobby's messenger.
  bool Messenger() {
    BaseModule* screen = CurrentAs<BaseModule>();
    if (screen == nullptr) return false;
    CloseDialogs(screen);
    ClickOn(screen->menuButtons[6]);
    return Frames(30);
  }

  // The game's pointer moved to an empty corner of a menu screen, so it covers nothing
  // of the picture (in the match the pointer turns the player, so it stays).
  void PointerAside() {
    if (CurrentAs<BaseModule>() == nullptr) return;
    VYREVENT event{512, 1012, 650, 0, 0};
    Current()->OnEvent(&event);
    Frame();
  }

  void CloseDialogs(BaseModule* screen) {
    if (LobbyScene* lobby = CurrentAs<LobbyScene>()) {
      if (lobby->CreateDialogOpen()) lobby->ShowCreateRoomDialog(0);
      if (lobby->PasswordDialogOpen()) lobby->ShowPasswordDialog(0);
    }
    screen->CloseOptions();
    screen->HideMessage();
    Frames(2);
  }

  void ClickOn(const zyvUIComponent* control) {
    if (control == nullptr || Current() == nullptr) return;
    const float x = control->m_fX + control->m_fWidth / 2, y = control->m_fY + control->m_fHeight / 2;
    for (int code : {512, 513, 514}) {
      VYREVENT event{code, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
      Current()->OnEvent(&event);
    }
  }

  // From the bean factory through the lobby into a new room, each for himself.
  bool NewRoom() {
    if (!Go([] { g_pGameClient->SendMsg8150(); }, 4, MODULE_LOBBY)) return false;
    return Go([] { g_pGameClient->SendRoomCreate("Standin", 0, 1, 1, 1, 6, nullptr, 0); }, 5, MODULE_ROOM) &&
           FramesUntil([] { return g_pGameClient->members.size() == 2; }) && Frames(30);
  }

  bool TeamRoom() {
    g_pGameClient->SendRoomMode(2);
    if (!FramesUntil([] { return g_pGameClient->ownRecord.room.roomMode == 2; }) || !Frames(30)) return false;
    // The server's notice of the change is read; the room behind it is the picture.
    if (BaseModule* room = CurrentAs<BaseModule>()) room->HideMessage();
    return Frames(2);
  }

  // The start the room asks for: the game screen loads its match behind the loading screen.
  bool StartMatch() {
    g_pGameClient->SendMsg8030();
    return FramesUntil(
        [&] { return CurrentId() == MODULE_GAME && Current()->IsLoading() && app_->LoadingProgress() > 0.3f; });
  }

  bool PlayMatch() {
    return FramesUntil([&] {
             GameScene* game = CurrentAs<GameScene>();
             return game != nullptr && game->m_bLoaded && game->m_bClockRunning;
           }) &&
           Frames(60) && OpenRadar() && Frames(30);
  }

  // Q, the player's key for the radar.
  bool OpenRadar() {
    VYREVENT key{WM_KEYDOWN, static_cast<intptr_t>('Q') << 16, 0, 0, 0};
    Current()->OnEvent(&key);
    return true;
  }

  bool EndMatch() {
    g_pGameClient->SendMsg8191();
    return FramesUntil([&] {
      zyvResultScene* result = CurrentAs<zyvResultScene>();
      return result != nullptr && result->m_pContinueButton != nullptr && result->m_pContinueButton->m_bVisible;
    });
  }

  bool OpenBoard() {
    zyvResultScene* result = CurrentAs<zyvResultScene>();
    if (result == nullptr) return false;
    ClickOn(result->m_pContinueButton);
    return FramesUntil([&] {
             return CurrentAs<zyvResultScene>() == result && result->m_pBingoBoard != nullptr &&
                    result->m_pBingoBoard->m_bVisible;
           }) &&
           Frames(5);
  }

  bool Shoot(const char* name) {
    imagegen::Pixels shot(1024, 768);
    RECT rect{0, 0, 1024, 768};
    if (BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, shot.argb.data()) != D3D_OK) return false;
    for (uint32_t& texel : shot.argb) texel |= 0xFF000000u;
    std::ofstream out(folder_ + "/" + name + ".png", std::ios::binary);
    out << imagegen::WritePng(shot);
    return static_cast<bool>(out);
  }

  std::string folder_;
  StandInServers servers_;
  GameApplication* app_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: gallery <picture folder>   (run in the game folder)\n");
    return 2;
  }
  mkdir(argv[1], 0755);
  Gallery gallery(argv[1]);
  const bool walked = gallery.Run();
  gallery.Close();
  return walked ? 0 : 1;
}
