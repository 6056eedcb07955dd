// The match world: the objects of the match being played, and the views of the HUD
// board and the radar the match objects call.
//
// The camera (g_pCamera) and the collision hub (g_pWorldQuery) are the shell's; the
// gauges and the numeric displays, which only the HUD reads, are held by the game screen.
#pragma once

#include <vector>

#include "kzdef.h"

// Classes of the match built elsewhere in this part or above it, reached through the
// world's pointers.
class AimTarget;
class CubeField;
class EventGroup;
class InputController;
class ItemManager;
class ItemSlotBar;
class LevelInfo;
class MatchSender;
class RocketArmLink;
class SpecialAttackManager;
class zyvMap;
class zyvPC;
class zyvSnowEffect;
class zyvStaticObject;
struct SessionRecords;

// The 2D HUD board as match objects see it: the HUD part implements it and the game
// screen holds it typed. Each match object that calls the board adds
// the operation it calls here.
class MatchHudBoard {
 public:
  MatchHudBoard() = default;
  MatchHudBoard(const MatchHudBoard&) = delete;
  MatchHudBoard& operator=(const MatchHudBoard&) = delete;
  virtual ~MatchHudBoard() = default;

  // The player character's calls.
  // The dash overlay: shown (and its clock restarted) or hidden.
  virtual void ShowPiece(INT show) = 0;
  // Picks the tip of the respawn panel.
  virtual void PickRandomTip() = 0;
  // The respawn panel shown or hidden, its bar at `progress` (0 to 1).
  virtual void ShowModeWidgets(INT show, float progress) = 0;
  // The weapon picture `cell` (0-based) for the arm slot at `index`.
  virtual void SetSlotRect(INT index, INT cell) = 0;
  // The selected arm's slot display: its load, unlimited mark, slot, value and rounds.
  virtual void SetArmSlot(INT load_rounds, INT unlimited, INT slot, float value, INT rounds) = 0;
  // After a shot: the rounds left and the reload clock of the arm's interval.
  virtual void SetArmTimer(INT rounds, INT unlimited, float interval) = 0;
  // The arm-slot list shown while Tab is held.
  virtual void SetSlotsVisible(INT show) = 0;
  // The ice warning's clock restarted and its flag stored (1 frozen, 0 thawed).
  virtual void ResetCounter(INT flag) = 0;
  // The special gauge at `value` (full at 500); reset 1 plays the used animation.
  virtual void SetSpecialGauge(INT value, INT reset) = 0;

  // Read by the character's physics step: the arm is ready again once the selected
  // arm's value is at most the reload value (which stays 0).
  float m_fReloadValue = 0.0f;
  float m_fArmValue = 1.0f;
};

// The radar overlay as match objects see it; implemented by the HUD part like the board.
class MatchRadar {
 public:
  MatchRadar() = default;
  MatchRadar(const MatchRadar&) = delete;
  MatchRadar& operator=(const MatchRadar&) = delete;
  virtual ~MatchRadar() = default;

  // Switched on or off; switching on fades it in with a sound.
  virtual void SetActive(INT on) = 0;
};

// The objects of one match. The game screen owns one, fills it while it loads its match
// and empties it when it closes; the match objects it makes get a pointer to it as they
// are made and read their neighbours through it. Outside a match every pointer is null
// and the remote list is empty; readers test a pointer where the object may be missing.
struct MatchWorld {
  zyvMap* m_pMap = nullptr;
  zyvPC* m_pLocalPlayer = nullptr;
  // One character per other room member, in the order of the protocol client's member
  // list.
  std::vector<zyvPC*> m_vRemotePlayers;
  InputController* m_pInputController = nullptr;
  AimTarget* m_pAimTarget = nullptr;
  MatchHudBoard* m_pMatchHud = nullptr;
  zyvStaticObject* m_pStaticObjects = nullptr;
  CubeField* m_pCubeField = nullptr;
  ItemManager* m_pItemManager = nullptr;
  ItemSlotBar* m_pItemSlotBar = nullptr;
  SpecialAttackManager* m_pSpecialAttack = nullptr;
  EventGroup* m_pEventGroup = nullptr;
  zyvSnowEffect* m_pSnow = nullptr;
  // The parsed stage script; the match objects keep pointers into its texts, so it goes
  // last.
  LevelInfo* m_pLevelInfo = nullptr;
  // What the characters hand their rocket arms: who is local, how a struck player looks,
  // where a hit goes.
  RocketArmLink* m_pRocketArmLink = nullptr;
  // The protocol client while the match lives: where the match's messages go, and the
  // session records (the own player, the room and its members) the match reads.
  MatchSender* m_pSender = nullptr;
  const SessionRecords* m_pSession = nullptr;
  // 1 when the room marks the local user as an observer of the match: the observer's
  // input controller, the camera on the watched player, and no local character drawn.
  // Read from the protocol client's observer flag when the world is filled.
  INT m_bObserver = 0;
};
