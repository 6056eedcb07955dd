/*
 * Defines global pointers to a match's objects, all starting out null, together with an empty list
 * of remote characters and an observer flag of 0.
 */
#include "match/matchworld.h"

zyvMap* g_pMap = nullptr;
zyvPC* g_pLocalPlayer = nullptr;
std::vector<zyvPC*> g_vRemotePlayers;
AimTarget* g_pAimTarget = nullptr;
MatchHudBoard* g_pMatchHud = nullptr;
zyvStaticObject* g_pStaticObjects = nullptr;
CubeField* g_pCubeField = nullptr;
ItemManager* g_pItemManager = nullptr;
ItemSlotBar* g_pItemSlotBar = nullptr;
SpecialAttackManager* g_pSpecialAttack = nullptr;
EventGroup* g_pEventGroup = nullptr;
LevelInfo* g_pLevelInfo = nullptr;
INT g_bObserver = 0;
