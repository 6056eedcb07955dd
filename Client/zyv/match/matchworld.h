// The match world: the objects of the match being played. The views of the HUD board
// and the radar the match objects call are the match's interfaces (match/matchlink.h).
//
// The camera (g_pCamera) and the collision hub (g_pWorldQuery) are the shell's; the
// gauges and the numeric displays, which only the HUD reads, are held by the game screen.
#pragma once

#include <vector>

#include "kzdef.h"
#include "match/matchlink.h"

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
