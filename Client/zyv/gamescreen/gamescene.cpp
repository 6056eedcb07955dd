/*
 * Runs a loaded match as a screen: Update advances the clock, characters, world and HUD, and
 * Render then draws them. Both do nothing until m_bLoaded is set, and Render also needs an Update
 * since the last drawing. Network events set the end flag, the clock or the HUD's texts, or lead
 * back to the lobby; the next Update applies the end flag through the clock rules. AttachMatch and
 * DetachMatch bracket the time in which the client and the effects can reach the match.
 */
#include "gamescreen/gamescene.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "fx/fxlinks.h"
#include "fx/zyvsnoweffect.h"
#include "gamescreen/gamerules.h"
#include "hud/zyvgameui.h"
#include "hud/zyvgauge.h"
#include "hud/zyvradar.h"
#include "match/eventgroup.h"
#include "match/inputcontroller.h"
#include "match/itemmanager.h"
#include "match/itemslotbar.h"
#include "match/matchrules.h"
#include "match/matchworldlink.h"
#include "match/matchworld.h"
#include "match/specialattack.h"
#include "match/zyvcube.h"
#include "match/zyvmap.h"
#include "match/zyvpc.h"
#include "match/zyvstaticobject.h"
#include "match/zyvtarget.h"
#include "net/gameclient.h"
#include "net/messagelist.h"
#include "net/msgmatch.h"
#include "screen/basemodule.h"
#include "shell/application.h"
#include "shell/cameracontroller.h"
#include "shell/numericdisplay.h"
#include "shell/statictables.h"
#include "shell/textentry.h"
#include "shell/uicomponent.h"
#include "vyr.h"
#include "vyrstate.h"

namespace {

constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;

constexpr int kEnterKey = 13;
constexpr int kLobbyLocation = 4;
constexpr int kTeamRoomMode = 2;
constexpr int kPushRoom = 2;
constexpr int kStopCause = 18;  // the match's end stops the character
constexpr int kCullMode = 3;
constexpr int kTopRank = 8;
constexpr double kBroadcastSeconds = 0.05;
constexpr float kMessageSeconds = 10.0f;
constexpr int64_t kMusicCueSeconds = 60;
constexpr int64_t kCountdownSeconds = 3;
const WCHAR* const kProfanityStandIn = u"I Love You!";

ScreenHost* Host() { return GetScreenHost(); }
HWND EditWindow() { return Host() != nullptr ? Host()->EditWindow() : nullptr; }
float FrameSeconds() { return Host() != nullptr ? Host()->Elapsed() : 0.0f; }
FontResource* FaceFont(int index) { return Host() != nullptr ? Host()->FaceFont(index) : nullptr; }

// What the player has typed into the hidden edit control, at most a chat line's worth.
WideString TypedText() {
  // GetWindowTextW counts the terminating null, so this buffer holds 32 characters. The zero fill
  // gives an empty string when there is no edit control.
  WCHAR typed[GameScene::kChatLimit + 1] = {};
  HWND edit = EditWindow();
  if (edit != nullptr) GetWindowTextW(edit, typed, GameScene::kChatLimit + 1);
  return WideString(typed);
}

// The observer's watched player (1 to 8, 0 none); 0 for a player.
int WatchedPlayer(const MatchWorld& world) {
  // The controller's class tells an observer from a player; a null controller also casts to null
  // and gives 0.
  auto* observer = dynamic_cast<ObserverInputController*>(world.m_pInputController);
  return observer != nullptr ? observer->m_nWatched : 0;
}

// The local character's pose to every other player, through the world's sender.
void BroadcastLocalPose(const MatchWorld& world) {
  const zyvPC* local = world.m_pLocalPlayer;
  if (local == nullptr || world.m_pSender == nullptr) return;
  PoseRecord pose = {};
  local->GetPose(&pose);
  world.m_pSender->BroadcastPosition(pose);
}

bool TeamRoom() { return g_pGameClient != nullptr && g_pGameClient->GetRoomMode() == kTeamRoomMode; }

// A team other than 0 and 1 gets white, the colour the lists also give the other players of a room
// without teams.
D3DCOLOR TeamColour(INT team) {
  switch (team) {
    case 0:
      return kBlue;
    case 1:
      return kRed;
    default:
      return kWhite;
  }
}

// The HUD's rows: eight texts and their colours.
struct RankRows {
  std::string texts[kTopRank];
  DWORD colours[kTopRank] = {};

  // The row is not checked here: callers must keep it in 0 to 7, through PlayerCount or a test of
  // the rank.
  void Set(int row, const char* text, DWORD colour) {
    texts[row] = text;
    colours[row] = colour;
  }
  // Hands over all eight rows, the unset ones as empty text with colour 0. Each caller builds a
  // new RankRows, so no name from an earlier list survives.
  void Show(MatchHud* hud, int count, bool loading) {
    const char* lines[kTopRank];
    for (int row = 0; row < kTopRank; ++row) lines[row] = texts[row].c_str();
    hud->m_nPlayers = count;
    if (loading) {
      hud->SetLoadingList(1, lines, colours);
    } else {
      hud->SetPlayerList(1, lines, colours);
    }
  }
};

// The room's players: the own one and the members, never more than the HUD's rows.
int PlayerCount(const GameClient& client) {
  // The own record is kept apart from the members, hence the 1. Nine members would make 10, which
  // is cut to 8 so that the result can bound a row index.
  const size_t count = client.Session().members.size() + 1;
  return count < kTopRank ? static_cast<int>(count) : kTopRank;
}

}  // namespace

// The arm link and the outlet take m_World in their constructors, so the class must go on
// declaring m_World before them; the declaration order counts, not the order of this list.
GameScene::GameScene()
    : Module(MODULE_GAME, "GAME"),
      m_nLoadRemaining(kLoadSteps),
      m_nLoadTotal(kLoadSteps),
      m_nElapsed(0),
      m_nTimeLimit(0),
      m_bLoaded(0),
      m_pClockTimer(nullptr),
      m_pBroadcastTimer(nullptr),
      m_bClockRunning(0),
      m_pFont(nullptr),
      m_pHeldFont(nullptr),
      m_pListFont(nullptr),
      m_pMessageBox(nullptr),
      m_fMessageTime(0.0f),
      m_bUpdated(0),
      m_bGameOver(0),
      m_nStartPoint{},
      m_RocketArmLink(m_World),
      m_CharacterOutlet(&m_World),
      m_pHud(nullptr),
      m_pRadar(nullptr),
      m_pHpGauge(nullptr),
      m_pBpGauge(nullptr),
      m_pClockDisplay(nullptr),
      m_pPushDisplay(nullptr),
      m_pPointsDisplay(nullptr),
      m_bKeep(0) {}

// A screen dropped without its close still leaves nothing registered.
GameScene::~GameScene() { DetachMatch(); }

// The link comes first because the rules are built over it. Both are made once, so a repeated call
// registers the same objects again. Without a client there are no rules, but the aim target is
// still registered.
void GameScene::AttachMatch() {
  if (!m_pLink) m_pLink = std::make_unique<MatchWorldLink>(m_World);
  if (g_pGameClient != nullptr) {
    if (!m_pRules) m_pRules = std::make_unique<MatchRules>(*m_pLink, g_pGameClient->Session(), g_pGameClient->Match());
    g_pGameClient->Match().SetMatchSink(m_pRules.get());
  }
  SetAimHitCounter(m_World.m_pAimTarget);
}

// Clears a registration only while it is still this screen's, so one made since by another screen
// stays. The sink is cleared before the rules are freed, or the client would keep a dangling
// pointer. A second call finds no rules and is harmless, which lets the destructor repeat it.
void GameScene::DetachMatch() {
  if (m_pRules && g_pGameClient != nullptr && g_pGameClient->Match().GetMatchSink() == m_pRules.get())
    g_pGameClient->Match().SetMatchSink(nullptr);
  if (GetAimHitCounter() != nullptr && GetAimHitCounter() == m_World.m_pAimTarget) SetAimHitCounter(nullptr);
  m_pLink.reset();
  m_pRules.reset();
}

int GameScene::Create() {
  // The application is reached through the screens' host, which this part can see.
  m_pFont = Host() != nullptr ? Host()->MainFont() : nullptr;
  m_pHeldFont = m_pFont;
  // The held pointer counts as a reference of its own on the main font; m_pFont is stored without
  // one.
  if (m_pHeldFont != nullptr) ++m_pHeldFont->m_nRefCount;
  m_pListFont = FaceFont(0);

  m_pMessageBox = new zyvUIComponent();
  m_pMessageBox->CreateFrame(202, 100, 620, 50, 0.8f, WideString(), WideString(), nullptr, 1);
  m_pMessageBox->m_bDrawQuad = 0;
  m_pMessageBox->SetFont(m_pFont, kWhite, 1, 16);
  m_pMessageBox->SetWrappedText(u"", 0);
  m_pMessageBox->SetTextFormat(5);
  // Hidden until ShowChat or ShowMessage raises it; RenderMessageBox hides it again after 10
  // seconds.
  m_pMessageBox->m_bVisible = 0;

  HWND edit = EditWindow();
  // The control itself stops at 32 characters, so TypedText never has to cut a line the player
  // typed.
  if (edit != nullptr) SendMessageW(edit, EM_LIMITTEXT, kChatLimit, 0);
  // -1 marks a slot without a start point, as in AssignStartPoints.
  for (INT& start : m_nStartPoint) start = -1;
  m_Helper.Init();
  return 1;
}

// ---- the frame ----

void GameScene::RunClock() {
  zyvPC* local = m_World.m_pLocalPlayer;
  // Starts the clock on the first frame that finds the local character in its start pose. The
  // running flag blocks later frames, so a second look at that pose cannot set the time back. The
  // frame log is emptied at the same moment, to cover the same span as the clock.
  if (local == nullptr || local->m_nState != PC_STATE_START_POSE || m_bClockRunning || m_pClockTimer == nullptr) return;
  m_nElapsed = 0;
  KZTimerReset(m_pClockTimer);
  KZTimerStart(m_pClockTimer);
  m_bClockRunning = 1;
  m_FrameTimes.Reset();
}

// Lists names with loading percentages while the local character is entering, and names in their
// colours during the start pose. In any other state it leaves the rows alone, so the order set by
// ShowRanking stays on the HUD.
void GameScene::ShowPlayerList() {
  zyvPC* local = m_World.m_pLocalPlayer;
  MatchHud* hud = Hud();
  if (local == nullptr || hud == nullptr || g_pGameClient == nullptr) return;
  const bool loading = local->m_nState == PC_STATE_ENTERING;
  if (!loading && local->m_nState != PC_STATE_START_POSE) return;
  const GameClient& client = *g_pGameClient;
  const int count = PlayerCount(client);
  const bool teams = TeamRoom();
  RankRows rows;
  WideString line;
  const char* own = client.Session().ownRecord.user.profile.nickname;
  if (loading) {
    // The own row can show 100 at once, because Update gets here only after loading has finished.
    line.Format("%s %d%%\n", own, 100);
    rows.Set(0, line.ansi, kBlue);
  } else {
    rows.Set(0, own, teams ? TeamColour(client.Session().ownRecord.user.team) : kRed);
  }
  for (int row = 1; row < count; ++row) {
    // Row 0 is the own player, so row 3 shows members[2], and memberLoading is read with that same
    // index.
    const size_t member = static_cast<size_t>(row - 1);
    const UserRecord& user = client.Session().members[member].user;
    if (loading) {
      const INT percent = client.Match().Records().memberLoading[member];
      line.Format("%s %d%%\n", user.profile.nickname, percent);
      rows.Set(row, line.ansi, percent == 100 ? kBlue : kRed);
    } else {
      rows.Set(row, user.profile.nickname, teams ? TeamColour(user.team) : kWhite);
    }
  }
  rows.Show(hud, count, loading);
}

// The watched number counts from 1: 3 means m_vRemotePlayers[2], and 0 means the local character.
// A number past the list, an empty entry or an inactive player gives null, and then neither
// UpdateRemotes nor UpdateLocal moves the camera after anyone.
zyvPC* GameScene::CameraSubject() const {
  const int watched = WatchedPlayer(m_World);
  if (watched == 0) return m_World.m_pLocalPlayer;
  if (static_cast<size_t>(watched) > m_World.m_vRemotePlayers.size()) return nullptr;
  zyvPC* remote = m_World.m_vRemotePlayers[static_cast<size_t>(watched) - 1];
  return remote != nullptr && !remote->m_bInactive ? remote : nullptr;
}

void GameScene::UpdateRemotes(float dt) {
  zyvRadar* radar = Radar();
  zyvPC* subject = CameraSubject();
  for (size_t i = 0; i < m_World.m_vRemotePlayers.size(); ++i) {
    zyvPC* remote = m_World.m_vRemotePlayers[i];
    if (remote == nullptr || remote->m_bInactive) continue;
    remote->Update(dt);
    // The radar has a fixed number of points; players past it are still updated but get no point.
    if (radar != nullptr && i < RADAR_POINTS) {
      radar->m_vPoints[i].x = remote->m_vPosition.x;
      radar->m_vPoints[i].z = remote->m_vPosition.z;
    }
    // Follows after the character's own Update, so the camera gets this frame's position rather
    // than the last one.
    if (remote == subject && g_pCamera != nullptr) g_pCamera->Follow(remote, dt, remote->IsStepping());
  }
  if (m_pBroadcastTimer != nullptr && KZTimerGetTime(m_pBroadcastTimer) >= kBroadcastSeconds) {
    // The time past 0.05 is dropped, not carried over. At 30 frames a second the timer is due on
    // every second frame, which gives about 15 sends a second, not 20.
    KZTimerReset(m_pBroadcastTimer);
    BroadcastLocalPose(m_World);
  }
}

void GameScene::UpdateLocal(float dt) {
  zyvPC* local = m_World.m_pLocalPlayer;
  if (m_World.m_pCubeField != nullptr) m_World.m_pCubeField->SetCamera(g_pCamera);
  if (local == nullptr) return;
  local->AttachToStage(g_pCamera);
  const Vec3& at = local->m_vPosition;
  // The pick-up test and the radar's centre both read the position before local->Update further
  // down.
  if (m_World.m_pItemManager != nullptr && m_World.m_pItemManager->PickUpAt(at.x, at.y, at.z, 1, local))
    local->PlacePickupEffect();
  zyvRadar* radar = Radar();
  if (radar != nullptr) {
    radar->m_fCenterX = local->m_vPosition.x;
    radar->m_fCenterZ = local->m_vPosition.z;
    radar->m_fYaw = local->Facing().y;
  }
  local->Update(dt);
  // An observer watching someone else skips this and leaves the camera to UpdateRemotes; otherwise
  // two Follow calls in one frame would compete.
  if (CameraSubject() == local && g_pCamera != nullptr) g_pCamera->Follow(local, dt, local->IsStepping());
  if (dynamic_cast<ObserverInputController*>(m_World.m_pInputController) != nullptr) m_Helper.FollowTarget(local, dt);
}

void GameScene::UpdateWorld(float dt) {
  if (m_World.m_pMap != nullptr) m_World.m_pMap->Update(dt);
  if (m_World.m_pInputController != nullptr) m_World.m_pInputController->Update(dt);
  if (m_World.m_pEventGroup != nullptr) m_World.m_pEventGroup->Update(dt);
  if (Radar() != nullptr) Radar()->Update(dt);
  if (m_World.m_pCubeField != nullptr) m_World.m_pCubeField->Update(dt);
  if (m_World.m_pItemManager != nullptr) m_World.m_pItemManager->Update(dt);
  // Comes after the Follow calls of UpdateRemotes and UpdateLocal, so it works with this frame's
  // subject.
  if (g_pCamera != nullptr) g_pCamera->Apply(dt);
  if (m_World.m_pSpecialAttack != nullptr) m_World.m_pSpecialAttack->Update(dt);
  if (m_World.m_pSnow != nullptr) m_World.m_pSnow->Update(dt);
}

// Repeats on each frame while the time-out holds, so that movement input arriving later meets a
// new idle request and cleared pending moves.
void GameScene::CheckTimeOut() {
  if (!MatchTimedOut(m_nElapsed, m_nTimeLimit, m_bGameOver)) return;
  if (Hud() != nullptr) Hud()->ShowNotice(1);
  zyvPC* local = m_World.m_pLocalPlayer;
  if (local == nullptr) return;
  local->RequestState(PC_STATE_IDLE, kStopCause);
  local->SetPendingMoveBits(0, PC_MOVE_NONE_PENDING);
}

// The edit control is hidden, so its text is copied to the HUD's input line on every frame while
// that line is visible.
void GameScene::ShowTypedChat() {
  MatchHud* hud = Hud();
  if (hud == nullptr || !hud->m_pInputLine || !hud->m_pInputLine->m_bVisible) return;
  WideString typed = TypedText();
  const INT font = g_pGameClient != nullptr ? g_pGameClient->Session().chatTag : 0;
  hud->ShowChatEntry(typed.UpdateAnsi(typed.text), FaceFont(font));
}

int GameScene::Update() {
  if (!m_bLoaded) return 0;
  zyvPC* local = m_World.m_pLocalPlayer;
  RunClock();
  ShowPlayerList();
  const float dt = FrameSeconds();
  if (m_bClockRunning) m_FrameTimes.AddFrame(dt);
  // Until the server's match is running, the other characters are not moved and no pose is sent;
  // the local character and the world are updated regardless.
  if (g_pGameClient != nullptr && g_pGameClient->Match().Records().matchRunning) UpdateRemotes(dt);
  UpdateLocal(dt);
  UpdateWorld(dt);
  if (m_pPointsDisplay != nullptr && local != nullptr) m_pPointsDisplay->SetPoints(local->m_nTeamCount1);
  if (m_pFont != nullptr) VYRDXFontSetColor(UIFontOf(m_pFont), kRed);
  CheckTimeOut();
  if (m_pPushDisplay != nullptr && local != nullptr) m_pPushDisplay->SetPushCount(local->m_nTeamCount2);
  // Read after CheckTimeOut, so a time set by MSG_TIME lasts for one time-out test before the
  // timer's reading replaces it. The cast drops the fraction: 59.9 counts as 59. The results test
  // below already uses the new value.
  if (m_bClockRunning && m_pClockTimer != nullptr) m_nElapsed = static_cast<UINT>(KZTimerGetTime(m_pClockTimer));
  if (m_pClockDisplay != nullptr) m_pClockDisplay->SetTime(static_cast<int>(m_nElapsed));
  if (m_World.m_pAimTarget != nullptr) m_World.m_pAimTarget->Update(dt);
  // Reaching the limit alone stops the character but does not leave the screen: this test also
  // needs the end flag set in OnNetEvent.
  if (MatchResultsDue(m_nElapsed, m_nTimeLimit, m_bGameOver) && Host() != nullptr)
    Host()->ChangeModule(MODULE_RESULT, 1);
  if (Hud() != nullptr) Hud()->Update(dt);
  UpdateGauge(m_pHpGauge, local != nullptr ? local->m_fHp : 0.0f, dt);
  UpdateGauge(m_pBpGauge, local != nullptr ? local->m_fBp : 0.0f, dt);
  m_Helper.Update(dt);
  // Allows one Render, which clears the flag again, so a frame without an Update draws nothing.
  m_bUpdated = 1;
  ShowTypedChat();
  return 1;
}

void GameScene::UpdateGauge(Gauge* gauge, float value, float dt) {
  if (gauge == nullptr) return;
  gauge->SetValue(value);
  gauge->Update(dt);
}

// ---- drawing ----

void GameScene::RenderRemotes(float dt) {
  // Two passes, so that no player's overlay is drawn after another's effects, arms or gauge.
  for (zyvPC* remote : m_World.m_vRemotePlayers)
    if (remote != nullptr && !remote->m_bInactive) remote->RenderOverlay(dt);
  for (zyvPC* remote : m_World.m_vRemotePlayers) {
    if (remote == nullptr || remote->m_bInactive) continue;
    remote->RenderEffects(dt);
    remote->RenderArmsAndStatus(dt);
    remote->RenderGauge(dt);
  }
}

void GameScene::RenderScene(float dt) {
  zyvPC* local = m_World.m_pLocalPlayer;
  if (m_World.m_pMap != nullptr) m_World.m_pMap->Render(dt);
  if (m_World.m_pStaticObjects != nullptr) m_World.m_pStaticObjects->RenderAll(dt);
  // Set again after the map and the static objects, so that what follows does not depend on the
  // mode they leave behind.
  VYRTurnCulling(kCullMode);
  if (g_pCamera != nullptr) g_pCamera->Update(dt);
  if (m_World.m_pCubeField != nullptr) m_World.m_pCubeField->Render(dt);
  if (m_World.m_pItemManager != nullptr) m_World.m_pItemManager->Render(dt);
  if (local != nullptr) local->RenderOverlay(dt);
  if (g_pGameClient != nullptr && g_pGameClient->Match().Records().matchRunning) RenderRemotes(dt);
  if (m_World.m_pEventGroup != nullptr) m_World.m_pEventGroup->Render(dt);
  // Kept apart from the cubes' own Render and placed after the characters: with blending on, the
  // drawing order decides what shows through.
  if (m_World.m_pCubeField != nullptr) m_World.m_pCubeField->RenderCubeEffects(dt);
  if (local != nullptr) {
    local->RenderArmsAndStatus(dt);
    local->RenderEffects(dt);
  }
  if (m_World.m_pSpecialAttack != nullptr) m_World.m_pSpecialAttack->Render(dt);
  if (m_World.m_pSnow != nullptr) m_World.m_pSnow->Render(dt);
  // Off before the aim target and the board, which are screen marks that fog would tint.
  VYRTurnFog(0);
  // The second test is a range, so it relies on the boost states being numbered without a gap or a
  // foreign state between PC_STATE_BOOST_START and PC_STATE_BOOST_TOP.
  const bool boosting =
      local != nullptr && (local->m_nMoveFlags == PC_MOVE_BOOST ||
                           (local->m_nState >= PC_STATE_BOOST_START && local->m_nState <= PC_STATE_BOOST_TOP));
  if (m_World.m_pAimTarget != nullptr && local != nullptr && !boosting) m_World.m_pAimTarget->Render(dt);
}

void GameScene::RenderBoard(float dt) {
  if (m_pHpGauge != nullptr) m_pHpGauge->Render(dt);
  if (m_pBpGauge != nullptr) m_pBpGauge->Render(dt);
  if (Hud() != nullptr) Hud()->Render(dt);
  // Drawn here apart from the aim target itself, so the sign is still rendered while boosting
  // hides the target.
  if (m_World.m_pAimTarget != nullptr) m_World.m_pAimTarget->RenderEmptySign(dt);
  if (m_World.m_pItemSlotBar != nullptr) m_World.m_pItemSlotBar->Render();
  for (NumericDisplay* display : {m_pClockDisplay, m_pPointsDisplay, m_pPushDisplay})
    if (display != nullptr) display->Render(dt);
  if (Radar() != nullptr) Radar()->Render(dt);
  if (m_pHeldFont != nullptr) VYRDXFontSetColor(UIFontOf(m_pHeldFont), kRed);
}

void GameScene::PlayLastMinuteCues() {
  if (m_World.m_pMap == nullptr) return;
  // Signed 64-bit copies, because the differences below can be negative. With a limit of 30 the
  // music threshold is -30 and is met at once; in unsigned arithmetic it would wrap to a huge
  // number and not be reached.
  const int64_t elapsed = m_nElapsed, limit = m_nTimeLimit;
  const bool push = g_pGameClient != nullptr && g_pGameClient->Session().ownRecord.room.gameKind == kPushRoom;
  // The map's cue value keeps the music from starting again on the next frame. A match of 300
  // seconds gets music and panel from 240; a push room gets neither, but still has the countdown
  // sound from 297.
  if (m_World.m_pMap->m_nMusicCue == 0 && elapsed >= limit - kMusicCueSeconds && !push) {
    m_World.m_pMap->StartMusic();
    if (Hud() != nullptr) Hud()->ShowPanel(1);
  }
  if (!m_World.m_pMap->m_bCountdownPlayed && elapsed >= limit - kCountdownSeconds) m_World.m_pMap->StartAmbientSound();
}

// Time counts only on frames that draw the box. A new message sets the count to 0, so it gets its
// full 10 seconds even when it replaces another.
void GameScene::RenderMessageBox(float dt) {
  if (m_pMessageBox == nullptr || !m_pMessageBox->m_bVisible) return;
  m_fMessageTime += dt;
  m_pMessageBox->Render(dt);
  if (m_fMessageTime >= kMessageSeconds) {
    m_fMessageTime = 0.0f;
    m_pMessageBox->m_bVisible = 0;
  }
}

int GameScene::Render() {
  if (!m_bUpdated || !m_bLoaded) return 0;
  const float dt = FrameSeconds();
  VYRSetBackgroundColor(kWhite);
  VYRTurnZBuffer(1);
  VYRTurnAlphaBlend(1);
  VYRTurnLighting(0);
  VYRTurnAlphaTest(1);
  VYRTurnCulling(kCullMode);
  RenderScene(dt);
  RenderBoard(dt);
  PlayLastMinuteCues();
  // Puts blending, alpha test and lighting back before the message box, so the scene's settings do
  // not leak into it or into later drawing.
  VYRTurnAlphaBlend(0);
  VYRTurnAlphaTest(0);
  VYRTurnLighting(1);
  RenderMessageBox(dt);
  m_bUpdated = 0;
  return 1;
}

// ---- input ----

void GameScene::SendTypedChat() {
  WideString text = TypedText();
  // An empty line sends nothing but still runs the steps below, so pressing Enter on it simply
  // closes the chat.
  if (!text.IsEmpty()) {
    // One hit replaces the whole message, not just the word, and the test runs before sending, so
    // the typed text does not leave this client.
    if (IsProfane(text)) text = WideString(kProfanityStandIn);
    if (g_pGameClient != nullptr) g_pGameClient->Match().SendChat(1, text);
  }
  HWND edit = EditWindow();
  if (edit != nullptr) SetWindowTextW(edit, u"");
  // Without this, further keys would keep going to the hidden edit control instead of the game
  // window.
  SetFocus(VYRGetHWND());
  SetAlphanumericInput(VYRGetHWND());
  if (Hud() != nullptr) Hud()->ClearTextLine(0);
}

void GameScene::OpenChat() {
  zyvPC* local = m_World.m_pLocalPlayer;
  if (local != nullptr) {
    // Releases every direction and the boost by hand: once the edit control has the focus, the
    // key-up of a held key may not arrive here, and the character would run on.
    local->OnForwardKey(0);
    local->OnBackKey(0);
    local->OnLeftKey(0);
    local->OnRightKey(0);
    local->SetBoosting(0);
    // An entering or waiting character is left alone, since forcing it to idle could take it past
    // the start pose that RunClock waits for.
    if (local->m_nState != PC_STATE_ENTERING && local->m_nState != PC_STATE_START_POSE) {
      local->SetPendingMoveBits(0, PC_MOVE_NONE_PENDING);
      local->RequestState(PC_STATE_IDLE, kStopCause);
    }
  }
  BeginTextEntry(EditWindow(), kChatLimit);
  if (Hud() != nullptr) Hud()->ClearTextLine(1);
}

// The visibility of the HUD's input line is the screen's only record of whether chat is open; no
// flag is kept beside it.
bool GameScene::ChatShown() const {
  MatchHud* hud = Hud();
  return hud != nullptr && hud->m_pInputLine != nullptr && hud->m_pInputLine->m_bVisible;
}

int GameScene::OnEvent(VYREVENT* event) {
  // The input controller sees the event before the chat keys do, but only in a running match.
  // Enter works earlier, as soon as the screen is loaded.
  if (g_pGameClient != nullptr && g_pGameClient->Match().Records().matchRunning &&
      m_World.m_pInputController != nullptr)
    m_World.m_pInputController->HandleInput(event, m_World.m_pLocalPlayer, g_pCamera, m_World.m_pItemSlotBar);
  if (event->code != WM_KEYDOWN) return 1;
  switch (EventKey(*event)) {
    case kEnterKey:
      if (!m_bLoaded) return 0;
      if (ChatShown()) {
        SendTypedChat();
      } else {
        OpenChat();
      }
      return 1;
    // Windows reports this code when an input method has taken the key.
    case VK_PROCESSKEY:
      if (!m_bLoaded) return 0;
      // Typing in the match must not start a composition.
      if (!ChatShown()) SetAlphanumericInput(VYRGetHWND());
      return 1;
    default:
      return 1;
  }
}

// ---- the server's messages ----

void GameScene::ShowChat() {
  // The client is not tested here or in ShowRanking; both rely on the test in OnNetEvent, their
  // caller.
  const RoomRecords& chat = g_pGameClient->Match().Chat();
  MatchHud* hud = Hud();
  if (!m_bLoaded || hud == nullptr || chat.chatText.IsEmpty()) return;
  // Kind 1 becomes a chat line and kinds from 6 up go to the message box; any other kind shows
  // nothing here.
  if (chat.chatKind == 1) {
    // The record is const, so the conversion is done on a copy.
    WideString text(chat.chatText);
    hud->AddChatLine(text.UpdateAnsi(text.text), FaceFont(chat.chatByte));
  } else if (chat.chatKind >= 6 && m_pMessageBox != nullptr) {
    m_fMessageTime = 0.0f;
    m_pMessageBox->SetWrappedText(chat.chatText.text, 0);
    m_pMessageBox->m_bVisible = 1;
  }
}

// Puts each player in the row of its rank, rank 1 in row 0. Rows nobody holds stay blank. If two
// players share a rank the later one replaces the earlier, and the own player is placed last.
void GameScene::ShowRanking() {
  const GameClient& client = *g_pGameClient;
  MatchHud* hud = Hud();
  if (hud == nullptr) return;
  const bool teams = TeamRoom();
  RankRows rows;
  // Ranks come from the server: one outside the rows places nobody.
  auto place = [&rows](INT rank, const char* nickname, DWORD colour) {
    if (rank >= 1 && rank <= kTopRank) rows.Set(rank - 1, nickname, colour);
  };
  for (const MemberRecord& member : client.Session().members)
    place(member.user.resultValue, member.user.profile.nickname, teams ? TeamColour(member.user.team) : kWhite);
  const UserRecord& own = client.Session().ownRecord.user;
  if (own.resultValue != 0) place(own.resultValue, own.profile.nickname, teams ? TeamColour(own.team) : kRed);
  rows.Show(hud, PlayerCount(client), false);
}

int GameScene::OnNetEvent(int code) {
  if (g_pGameClient == nullptr) return 0;
  GameClient& client = *g_pGameClient;
  switch (code) {
    case MSG_MATCH_RESULT:
    case MSG_TEAM_MATCH_RESULT:
      // Raises the flag and leaves the rest to the next Update, where the clock decides between
      // leaving at once and waiting until the limit is passed.
      m_bGameOver = 1;
      return 0;
    case kEventChat:
      ShowChat();
      return 0;
    case MSG_TIME: {
      // Only the next time-out test sees it; a running clock's reading replaces it.
      const int64_t elapsed = ElapsedFromRemaining(m_nTimeLimit, client.Match().Records().matchTime);
      // With a limit of 300 and 120 seconds remaining the clock becomes 180. A value too large for
      // UINT is held at the maximum, since a plain cast would wrap it to a small time.
      m_nElapsed = elapsed < static_cast<int64_t>(UINT32_MAX) ? static_cast<UINT>(elapsed) : UINT32_MAX;
      return 0;
    }
    case MSG_RESULT_VALUES:
      ShowRanking();
      return 1;
    case kEventLocation:
      if (client.Session().clientLocation == kLobbyLocation) {
        // Cleared before the change of screen, so the lobby does not start with the number of the
        // room just left.
        client.Session().ownRecord.room.roomNumber = 0;
        if (Host() != nullptr) Host()->ChangeModule(MODULE_LOBBY, 1);
      }
      return 0;
    default:
      return 0;
  }
}

// Takes only the text; the type and the command id are ignored. A message that comes before
// loading ends or without a HUD is dropped, not kept for later.
void GameScene::ShowMessage(const WCHAR* text, int, int) {
  if (!m_bLoaded || m_pMessageBox == nullptr || Hud() == nullptr) return;
  m_fMessageTime = 0.0f;
  m_pMessageBox->SetWrappedText(text, 1);
  m_pMessageBox->m_bVisible = 1;
}

Module* CreateGameScene() { return MakeModule<GameScene>(); }
