// The game screen (module 5, "GAME"): loads one match a step per frame, then runs it
// frame by frame. It keeps the match clock, broadcasts the local character's position,
// updates and draws every match object in a fixed order, routes input to the input
// controller and the in-match chat, acts on the server's match messages, and goes to
// the result screen when the server ends the match. Its close releases the match world.
//
// The screen owns the match world (match/matchworld.h; the camera and the world query
// are the shell's) and holds beside it the HUD board and the radar, typed, the gauges,
// the three numeric displays, the message box and its own timers.
#pragma once

#include <memory>

#include "gamescreen/frametimelog.h"
#include "kztimer.h"
#include "match/matchworld.h"
#include "match/pcoutlet.h"
#include "match/pcrocketarmlink.h"
#include "shell/gamehelperobject.h"
#include "shell/module.h"

class FontResource;
class Gauge;
class MatchHud;
class NumericDisplay;
class zyvPC;
class zyvRadar;
class zyvUIComponent;
class MatchWorldLink;
class MatchRules;

class GameScene : public Module {
 public:
  static constexpr int kLoadSteps = 300;
  static constexpr int kChatLimit = 32;
  static constexpr int kSlots = 8;

  GameScene();
  ~GameScene() override;

  // Screen steps (gamescene.cpp).
  int Create() override;
  int Update() override;
  int Render() override;
  int OnEvent(VYREVENT* event) override;
  int OnNetEvent(int code) override;
  void ShowMessage(const WCHAR* text, int type, int command_id) override;

  // The loader and the release of the match world (gameloader.cpp).
  int IsLoading() override;
  unsigned LoadRemaining() override;
  unsigned LoadTotal() override;
  int Close() override;

  // The HUD board and the radar, null outside a match.
  MatchHud* Hud() const { return m_pHud; }
  zyvRadar* Radar() const { return m_pRadar; }

  // Registers the match's rules over the screen's link to the world as the protocol
  // client's match sink, and the world's aim target as the effects' hit counter for the match's life (the loader,
  // once the match objects exist); DetachMatch clears them and comes first in Close, so
  // a late message finds nothing (gamescene.cpp).
  void AttachMatch();
  void DetachMatch();
  // The character the camera follows: the local one, or for an observer the watched
  // remote character (null while that one is missing or out of the match).
  zyvPC* CameraSubject() const;

  INT m_nLoadRemaining;
  INT m_nLoadTotal;
  UINT m_nElapsed;
  UINT m_nTimeLimit;
  INT m_bLoaded;
  KZITIMER* m_pClockTimer;
  KZITIMER* m_pBroadcastTimer;
  INT m_bClockRunning;
  FontResource* m_pFont;
  FontResource* m_pHeldFont;
  FontResource* m_pListFont;
  zyvUIComponent* m_pMessageBox;
  float m_fMessageTime;
  INT m_bUpdated;
  INT m_bGameOver;
  INT m_nStartPoint[kSlots];

  // The match's objects: the loader makes them, Close releases them.
  MatchWorld m_World;
  // The world's answers to the characters' rocket arms.
  PlayerRocketArmLink m_RocketArmLink;
  // Where the world's characters play their sounds and send their messages.
  CharacterOutlet m_CharacterOutlet;
  // Held on this side of the match world (the loader makes them, Close releases them);
  // the HUD board is also the world's.
  MatchHud* m_pHud;
  zyvRadar* m_pRadar;
  Gauge* m_pHpGauge;
  Gauge* m_pBpGauge;
  NumericDisplay* m_pClockDisplay;
  NumericDisplay* m_pPushDisplay;
  NumericDisplay* m_pPointsDisplay;
  // Called every frame; changes nothing (the camera follows through CameraController).
  GameHelperObject m_Helper;
  FrameTimeLog m_FrameTimes;  // of the match in play, from the clock's start
  // Keeps the match-running flag over the result messages; this screen never sets it.
  INT m_bKeep;
  // The rules' view of the match world, the HUD board included; lives while the match
  // does and goes first at Close.
  std::unique_ptr<MatchWorldLink> m_pLink;
  // The match's rules for the messages the client hands on decoded, over the link;
  // registered as the client's match sink while the match lives.
  std::unique_ptr<MatchRules> m_pRules;

 private:
  // One numbered step of the load script (gameloader.cpp).
  void RunLoadStep(int step);

  // The running match's steps (gamescene.cpp).
  void RunClock();
  void ShowPlayerList();
  void UpdateRemotes(float dt);
  void UpdateLocal(float dt);
  void UpdateWorld(float dt);
  void CheckTimeOut();
  void ShowTypedChat();
  static void UpdateGauge(Gauge* gauge, float value, float dt);
  void RenderRemotes(float dt);
  void RenderScene(float dt);
  void RenderBoard(float dt);
  void PlayLastMinuteCues();
  void RenderMessageBox(float dt);
  void SendTypedChat();
  void OpenChat();
  bool ChatShown() const;
  void ShowChat();
  void ShowRanking();
};

Module* CreateGameScene();
