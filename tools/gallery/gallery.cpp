// The gallery: runs the game against the stand-in servers, walks the road a player takes
// through every screen (splash, intro, avatar selection and the egg's hatching, picture
// upload, tutorial, lobby with its dialogs and the messenger, shop, inventory, bean
// factory, a room in both modes, the loading screen, the arrival by the start's craft,
// the match, a shot's burst, the result and the event board) and writes one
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

#include "frontend/zyvavatarselect.h"
#include "frontend/zyvintrobi.h"
#include "frontend/zyvlobby.h"
#include "fx/zyvstartscene.h"
#include "gameapplication.h"
#include "gamescreen/gamescene.h"
#include "hud/zyvradar.h"
#include "hud/zyvresultscene.h"
#include "imagegen.h"
#include "match/matchworld.h"
#include "match/zyvpc.h"
#include "match/zyvrocketarm.h"
#include "net/gameclient.h"
#include "net/msgfactory.h"
#include "net/msglobby.h"
#include "net/msglogin.h"
#include "net/msgmatch.h"
#include "net/msgmessenger.h"
#include "net/msgroom.h"
#include "screen/basemodule.h"
#include "shell/scenetransition.h"
#include "shell/uiccombo.h"
#include "standinservers.h"
#include "testsupport/frame_pace.h"
#include "vyr.h"

namespace {

// Each frame steps the screens' clocks by this much, so their animations and delays run
// the same however fast the machine draws: the match, the splash and the result at 30
// frames a second, the menu screens, whose openings, switches and scrolling comments
// only wait, at 4 (a slow machine's pace, which they take in their stride).
constexpr float kStep = 1.0f / 30;
constexpr float kMenuStep = 1.0f / 4;
// The width the scrolling comment line reaches once it shows a comment of the top bar.
constexpr float kCommentShown = 300;
// How long any one step of the road may take in real time before the gallery gives up:
// a match's load and its stand-in servers' answers on a loaded two-core machine under the
// sanitizers take far longer than the 20 seconds of the whole road on an idle one.
constexpr auto kPatience = std::chrono::seconds(240);
// How far the match's shot has flown when it is pictured: clear of its shooter, still
// near enough to read.
constexpr float kShotFlown = 12.0f;

// The egg has slid in by 5.2 s of the hatching; the picture is taken just before.
constexpr float kEggInPlace = 5.0f;
// The arrival's craft reaches its hover point 1.5 s after it shows, while the player
// drops from it.
constexpr float kUfoHovering = 1.6f;
// How many frames after a shot struck its burst is pictured.
constexpr int kBurstFrames = 3;
// Where the pointer is pictured: an empty corner, so it covers nothing of the picture; on
// the event board over the comment's panel, beside its comment, as a player reads it there.
constexpr POINT kAside{1012, 650};
constexpr POINT kOnCommentPanel{660, 290};

const WCHAR* const kCharacter = u"Eggbert";
const WCHAR* const kKey = u"0123456789abcdef";

class Gallery {
 public:
  explicit Gallery(std::string folder) : folder_(std::move(folder)) {}

  bool Run() {
    if (!StartServers() || !StartGame()) return false;
    return Walk({{"splash", [&] { return ShowLogo(); }},
                 {"intro", [&] { return Reach(MODULE_INTRO); }},
                 {"avatar-selection", [&] { return Open(MODULE_AVATAR_SELECT); }},
                 {"avatar-hatching", [&] { return Hatch(); }},
                 {"picture-upload", [&] { return Open(MODULE_AVATAR_PHOTO); }},
                 {"tutorial", [&] { return Open(MODULE_TUTORIAL); }},
                 {"lobby", [&] { return Go([] { g_pGameClient->Lobby().SendMsg8150(); }, 4, MODULE_LOBBY); }},
                 {"lobby-create-room", [&] { return LobbyDialog(&LobbyScene::ShowCreateRoomDialog); }},
                 {"lobby-create-room-players", [&] { return OpenPlayersList(); }},
                 {"lobby-password", [&] { return LobbyDialog(&LobbyScene::ShowPasswordDialog); }},
                 {"lobby-options", [&] { return BaseDialog(&BaseModule::OpenOptions); }},
                 {"lobby-quit", [&] { return BaseDialog(&BaseModule::ShowQuitDialog); }},
                 {"messenger", [&] { return Messenger(); }},
                 {"shop", [&] { return Go([] { g_pGameClient->Lobby().SendMsg8126(); }, 11, MODULE_SHOP); }},
                 {"inventory", [&] { return Go([] { g_pGameClient->Lobby().SendMsg8133(0); }, 12, MODULE_INVENTORY); }},
                 {"bean-factory",
                  [&] { return Go([] { g_pGameClient->Factory().SendFactoryMsg9403(); }, 14, MODULE_FACTORY); }},
                 {"room", [&] { return NewRoom(); }},
                 {"room-teams", [&] { return TeamRoom(); }},
                 {"loading", [&] { return StartMatch(); }},
                 {"match-start", [&] { return ArriveByUfo(); }},
                 {"match", [&] { return PlayMatch(); }},
                 {"match-shot-burst", [&] { return ShotBursts(); }},
                 {"result", [&] { return EndMatch(); }},
                 {"event-board", [&] { return OpenBoard(); }, kOnCommentPanel}});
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
    POINT pointer = kAside;  // where the game's pointer is pictured
  };

  bool Walk(const std::vector<Stop>& road) {
    for (const Stop& stop : road) {
      const auto start = std::chrono::steady_clock::now();
      if (!stop.reach()) return Fail(std::string("the road did not reach ") + stop.name);
      PointTo(stop.pointer);
      if (!Shoot(stop.name)) return Fail(std::string("could not write the picture of ") + stop.name);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      printf("gallery: %s (%d frames, %.1f s)\n", stop.name, frames_, took.count());
      fflush(stdout);
      frames_ = 0;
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
    g_pGameClient->Login().SetProgramArguments(WideString(kCharacter), WideString(kKey));
    return true;
  }

  Module* Current() const { return app_->moduleManager->current; }
  int CurrentId() const { return Current() != nullptr ? static_cast<int>(Current()->m_dwTypeId) : 0; }
  template <typename Screen>
  Screen* CurrentAs() const {
    return dynamic_cast<Screen*>(Current());
  }

  // One frame as the engine's loop runs it: the window's messages, the frame's update,
  // then its drawing unless the update drew the loading screen instead. A frame nobody
  // sees may skip the drawing, the most of a frame's cost, where the screen keeps its
  // state in the update alone (the match). While the game awaits a server, a frame lasts
  // its step in real time too, so the game's watchdogs wait as long as for a real one.
  void Frame(bool drawn = true) {
    const bool menu = CurrentAs<BaseModule>() != nullptr && CurrentAs<zyvResultScene>() == nullptr;
    const float step = menu ? kMenuStep : kStep;
    const FramePace pace([] { return g_pGameClient; }, step);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    app_->time += step;
    app_->elapsed = step;
    if (app_->OnRenderFrame(app_->time, step) && drawn) app_->OnRenderDevice(app_->time, step);
    ++frames_;
  }

  bool Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
    return true;
  }

  // Which frames of a wait are drawn: the screens of the common frame run their opening
  // and their delayed switch in their drawing; the splash, the match and the result's
  // reveal keep their state in the update alone.
  enum class Drawing { kEvery, kFrameScreens, kNone };

  bool FramesUntil(const std::function<bool()>& done, Drawing drawing = Drawing::kEvery) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
      Frame(drawing == Drawing::kEvery || (drawing == Drawing::kFrameScreens && CurrentAs<BaseModule>() != nullptr));
      if (done()) return true;
    }
    return false;
  }

  // The current screen is in place: no screen waits to replace it, the panels of its
  // opening have drawn back and its comment line has scrolled in.
  bool Settled() const {
    if (app_->moduleManager->next != nullptr) return false;
    const BaseModule* screen = CurrentAs<BaseModule>();
    if (screen == nullptr) return true;
    const bool opened = screen->transition == nullptr || !screen->transition->m_bRunning;
    const zyvUIComponent* comment = screen->commentLine;
    return opened && (comment == nullptr || !comment->m_bVisible || comment->m_fWidth >= kCommentShown);
  }

  // Frames until screen `id` is the current one and has settled.
  bool Reach(int id) {
    return FramesUntil([&] { return CurrentId() == id && Settled(); }, Drawing::kFrameScreens) && Frames(1);
  }

  // A screen opened by id, as the screens themselves open the next one.
  bool Open(int id) {
    if (!app_->ChangeModule(id, 1)) return false;
    // Not every screen carries its id (the picture upload), so the made screen is watched.
    const Module* made = app_->moduleManager->next;
    return FramesUntil([&] { return Current() == made && Settled(); }) && Frames(1);
  }

  // The splash shows its logo once the game server took the login.
  bool ShowLogo() {
    return FramesUntil([] { return SplashScene::LogoStage() >= SplashScene::kLogoShown; }, Drawing::kNone) && Frames(1);
  }

  // A request whose answer moves the player to `location`, where the current screen
  // switches to `id` (or, from a screen that does not follow the location, the gallery).
  bool Go(const std::function<void()>& send, int location, int id) {
    send();
    if (!FramesUntil([&] { return g_pGameClient->Session().clientLocation == location; })) return false;
    const BaseModule* screen = CurrentAs<BaseModule>();
    const bool follows = screen != nullptr && screen->switchPending;
    if (!follows && CurrentId() != id && app_->moduleManager->next == nullptr) app_->ChangeModule(id, 1);
    return Reach(id);
  }

  bool LobbyDialog(void (LobbyScene::*show)(int)) {
    LobbyScene* lobby = CurrentAs<LobbyScene>();
    if (lobby == nullptr) return false;
    CloseDialogs(lobby);
    (lobby->*show)(1);
    return Frames(2);
  }

  bool BaseDialog(void (BaseModule::*open)()) {
    BaseModule* screen = CurrentAs<BaseModule>();
    if (screen == nullptr) return false;
    CloseDialogs(screen);
    (screen->*open)();
    return Frames(2);
  }

  // The create-room dialog's players combo with its list open, as a click on its arrow
  // leaves it.
  bool OpenPlayersList() {
    LobbyScene* lobby = CurrentAs<LobbyScene>();
    if (lobby == nullptr || !lobby->CreateDialogOpen() || lobby->m_pPlayersCombo == nullptr) return false;
    ClickOn(lobby->m_pPlayersCombo->m_pDropButton);
    return lobby->m_pPlayersCombo->m_bOpen && Frames(2);
  }

  // The friends' list the menu's friends entry asks for, in the lobby's messenger.
  bool Messenger() {
    BaseModule* screen = CurrentAs<BaseModule>();
    if (screen == nullptr) return false;
    CloseDialogs(screen);
    ClickOn(screen->menuButtons[6]);
    return Frames(4);
  }

  // The game's pointer moved to `at` on a menu screen (in the match the pointer turns the
  // player, so it stays).
  void PointTo(POINT at) {
    if (CurrentAs<BaseModule>() == nullptr) return;
    VYREVENT event{512, at.x, at.y, 0, 0};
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
    if (!Go([] { g_pGameClient->Lobby().SendMsg8150(); }, 4, MODULE_LOBBY)) return false;
    return Go([] { g_pGameClient->Lobby().SendRoomCreate("Standin", 0, 1, 1, 1, 6, nullptr, 0); }, 5, MODULE_ROOM) &&
           FramesUntil([] { return g_pGameClient->Session().members.size() == 2; }) && Frames(4);
  }

  bool TeamRoom() {
    g_pGameClient->Room().SendRoomMode(2);
    if (!FramesUntil([] { return g_pGameClient->Session().ownRecord.room.roomMode == 2; }) || !Frames(4)) return false;
    // The server's notice of the change is read; the room behind it is the picture.
    if (BaseModule* room = CurrentAs<BaseModule>()) room->HideMessage();
    return Frames(2);
  }

  // The first avatar picked on the choice panel; once the server has taken it, frames
  // until the egg has slid in where the avatar stood and waits to crack.
  bool Hatch() {
    AvatarSelectScene* selection = CurrentAs<AvatarSelectScene>();
    if (selection == nullptr) return false;
    ClickOn(selection->Control(AvatarSelectScene::kFirstAvatarButton));
    return FramesUntil(
        [&] { return selection->m_nState == AvatarSelectScene::kHatching && selection->m_fTimer > kEggInPlace; });
  }

  // The start the room asks for: the game screen loads its match behind the loading screen.
  bool StartMatch() {
    g_pGameClient->Room().SendMsg8030();
    return FramesUntil(
        [&] { return CurrentId() == MODULE_GAME && Current()->IsLoading() && app_->LoadingProgress() > 0.3f; });
  }

  // The player's arrival: frames until the craft he drops from hovers over his place, its
  // beam under it; the beam shows on every other frame, and the next one is drawn with it.
  bool ArriveByUfo() {
    return FramesUntil(
               [&] {
                 GameScene* game = CurrentAs<GameScene>();
                 const zyvPC* player = game != nullptr && game->m_bLoaded ? game->m_World.m_pLocalPlayer : nullptr;
                 const zyvStartScene* ufo = player != nullptr ? player->m_pStartUfo : nullptr;
                 return ufo != nullptr && ufo->m_bRunning && ufo->m_fClock > kUfoHovering &&
                        ufo->GetState(START_SCENE_LASER) && !ufo->m_bBlink;
               },
               Drawing::kNone) &&
           Frames(1);
  }

  // The match as its player sees it once he can move: the HUD, the ranking and the radar
  // he opened, and a shot of his on its way.
  bool PlayMatch() {
    return FramesUntil(
               [&] {
                 GameScene* game = CurrentAs<GameScene>();
                 return game != nullptr && game->m_bLoaded && game->m_bClockRunning && CanAct(*game);
               },
               Drawing::kNone) &&
           OpenRadar() && Shoot();
  }

  // The player has landed from his start and has the booster the radar runs on.
  static bool CanAct(const GameScene& game) {
    const zyvPC* player = game.m_World.m_pLocalPlayer;
    return player != nullptr && player->m_nState != PC_STATE_START_POSE && player->m_fBp > 0.0f;
  }

  // Q, the player's key for the radar, then frames until it has faded in.
  bool OpenRadar() {
    GameScene* game = CurrentAs<GameScene>();
    if (game == nullptr || game->Radar() == nullptr) return false;
    VYREVENT key{WM_KEYDOWN, static_cast<intptr_t>('Q') << 16, 0, 0, 0};
    game->OnEvent(&key);
    VYREVENT release{WM_KEYUP, static_cast<intptr_t>('Q') << 16, 0, 0, 0};
    game->OnEvent(&release);
    const zyvRadar* radar = game->Radar();
    return FramesUntil([&] { return radar->m_bActive && radar->m_fAlpha >= 1.0f; }, Drawing::kNone) && Frames(1);
  }

  // The right button, the player's basic shot, then frames until the shot has flown clear
  // of him.
  bool Shoot() {
    GameScene* game = CurrentAs<GameScene>();
    if (game == nullptr || game->m_World.m_pLocalPlayer == nullptr) return false;
    VYREVENT press{WM_RBUTTONDOWN, 0, 0, 0, 0};
    game->OnEvent(&press);
    VYREVENT release{WM_RBUTTONUP, 0, 0, 0, 0};
    game->OnEvent(&release);
    const std::vector<zyvRocketArm*>& arms = game->m_World.m_pLocalPlayer->m_RocketArms;
    return FramesUntil([&] {
      for (const zyvRocketArm* arm : arms)
        if (!arm->m_bIdle && arm->m_fFlown > kShotFlown) return true;
      return false;
    });
  }

  // The shot's burst where it struck, a few frames on.
  bool ShotBursts() {
    GameScene* game = CurrentAs<GameScene>();
    if (game == nullptr || game->m_World.m_pLocalPlayer == nullptr) return false;
    const std::vector<zyvRocketArm*>& arms = game->m_World.m_pLocalPlayer->m_RocketArms;
    return FramesUntil([&] {
             for (const zyvRocketArm* arm : arms)
               if (arm->m_bIdle && !arm->m_bFxIdle) return true;
             return false;
           }) &&
           Frames(kBurstFrames);
  }

  // The result screen runs its reveal in its update, so the frames before it go undrawn.
  bool EndMatch() {
    g_pGameClient->Match().SendMsg8191(0, 0);
    return FramesUntil(
               [&] {
                 zyvResultScene* result = CurrentAs<zyvResultScene>();
                 return result != nullptr && result->m_pContinueButton != nullptr &&
                        result->m_pContinueButton->m_bVisible;
               },
               Drawing::kNone) &&
           Frames(1);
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
  int frames_ = 0;  // drawn since the last picture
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
