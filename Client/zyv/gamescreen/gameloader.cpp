// The game screen's loader: one numbered step of a 300-step script per frame, so the
// loading screen keeps moving and the other players see this client's progress; and
// the screen's close, which releases the match world in a fixed order.
#include "gamescreen/gameloader.h"

#include <algorithm>

#include "avatar/itemcodes.h"
#include "fx/zyvsnoweffect.h"
#include "gamescreen/gamescene.h"
#include "hud/zyvgameui.h"
#include "hud/zyvgauge.h"
#include "hud/zyvradar.h"
#include "kzoutput.h"
#include "kztimer.h"
#include "match/eventgroup.h"
#include "match/inputcontroller.h"
#include "match/itemmanager.h"
#include "match/itemslotbar.h"
#include "match/matchworld.h"
#include "match/pcrocketarmlink.h"
#include "match/specialattack.h"
#include "match/zyvcube.h"
#include "match/zyvlevelinfo.h"
#include "match/zyvmap.h"
#include "match/zyvpc.h"
#include "match/zyvstaticobject.h"
#include "match/zyvtarget.h"
#include "net/gameclient.h"
#include "net/msgmatch.h"
#include "screen/basemodule.h"
#include "shell/application.h"
#include "shell/cameracontroller.h"
#include "shell/numericdisplay.h"
#include "shell/soundmanager.h"
#include "shell/worldquery.h"
#include "vyr.h"

namespace {

// Weapon numbers are item code - 13000: the bare hand 0 and the punch codes to 14000; any
// other code leaves the arm empty (-1).
const INT kWeaponBase = 13000;
// Passed with kWeaponBase to ItemTableIndex as the length of the code range: 1001 numbers, 0 to
// 1000, cover the codes 13000 to 14000 inclusive.
const INT kWeaponNumbers = 1001;
const INT kTeamMode = 2;
const INT kPushRoom = 2;
const int kEventObjects = 12;
const double kHoldSeconds = 2.0;
const char kGaugeArchive[] = ".\\Textures\\ingameui.zga";
const char kGaugeTexture[] = ".\\Textures\\ingameui.png";
// The match's interface pictures, most of what a load decodes: the HUD, the item bar
// and the gauges, the aim target, the special attacks' scenes, the scene signs. They
// decode on the engine's decoding thread from the first step on, beside the stage and
// the characters, and the widgets made of them start from the decoded pictures.
const char* const kPicturesDecodedAhead[] = {".\\Textures\\ingameui.zga", ".\\Textures\\hud.zga",
                                             ".\\Textures\\S_attack_UI.zga", ".\\Textures\\SceneEffect.zga"};
// The member at index j of the list is reported as 47 + 6 * j, so the third one (j = 2) reports
// 59. These values replace the step formula during step 230.
const int kMemberReportBase = 47;
const int kMemberReportStep = 6;
// The same value the step formula gives for step 260: (260 + 1) / 3 = 87. It is sent again on each
// frame the hold lasts.
const int kHoldReport = 87;
const int kDoneReport = 100;
const DWORD kWarningLevel = 4;
const WCHAR kStageMissingText[] =
    u"The stage of this match could not be loaded: the game folder is missing some of its data.";

// These shorthands read the live session on each call and go through g_pGameClient without a test,
// so the client must exist for as long as a load runs.
GameClient& Room() { return *g_pGameClient; }
UserRecord& Own() { return g_pGameClient->Session().ownRecord.user; }
INT TeamMode() { return g_pGameClient->Session().ownRecord.room.roomMode; }
INT RoomKind() { return g_pGameClient->Session().ownRecord.room.gameKind; }
INT PlayerCount() { return g_pGameClient->Session().ownRecord.room.memberCount; }
// Outside team mode this is false even for equal team numbers, so the other players there are
// treated as opponents.
bool SameTeamRoom(INT team) { return TeamMode() == kTeamMode && team == Own().team; }

void Report(int percent) { g_pGameClient->Match().SendMsg8049(static_cast<BYTE>(percent)); }
// Maps the step number to a percentage by integer division: step 20 gives 21 / 3 = 7, step 130
// gives 131 / 3 = 43.
int StepReport(int step) { return (step + 1) / 3; }

// Reads the record's signed field as unsigned before converting it. Ordinary values pass through
// unchanged, but -1 becomes about 4294967296 rather than a negative float.
float UnsignedFloat(INT value) { return static_cast<float>(static_cast<UINT>(value)); }

// Calls the given host method through a member pointer, and does nothing when there is no screen
// host.
void TellHost(void (ScreenHost::*say)(int), int value) {
  if (ScreenHost* host = GetScreenHost()) (host->*say)(value);
}

// Hands over the camera held inside the controller, not the controller itself. Before step 30 has
// made the controller, the actor would get null.
void GiveCameraTo(zyvActor* actor) {
  if (actor != nullptr) actor->m_pCamera = g_pCamera != nullptr ? g_pCamera->m_pCamera : nullptr;
}

// Step 1: every match object but the camera and the other players' characters.
void CreateMatchObjects(GameScene& scene) {
  // Raised here and lowered again by FinishLoad or by ReturnToRoomWithoutStage, the two ways the
  // step script itself ends.
  TellHost(&ScreenHost::SetMatchLoading, 1);
  for (const char* archive : kPicturesDecodedAhead) VYRDecodePicturesAhead(archive);
  if (g_pSoundManager != nullptr) g_pSoundManager->ClearDeferredLoads();
  MatchWorld& world = scene.m_World;
  // The sender has to be set before the cube field and the item manager are made below, because
  // each takes its copy of the pointer from the world.
  world.m_pSender = &Room().Match();
  world.m_pSession = &Room().Session();
  world.m_pMap = new zyvMap();
  world.m_pLocalPlayer = new zyvPC(Own().playerId);
  world.m_pLocalPlayer->m_pMatchWorld = &world;
  world.m_pLocalPlayer->m_pOutlet = &scene.m_CharacterOutlet;
  // Decides which controller class is made on the next line, so it must be read from the session
  // first.
  world.m_bObserver = Room().Session().observer != 0;
  world.m_pInputController = world.m_bObserver ? new ObserverInputController() : new InputController();
  world.m_pAimTarget = new AimTarget();
  scene.m_pHud = new MatchHud();
  world.m_pMatchHud = scene.m_pHud;
  scene.m_pRadar = new zyvRadar();
  world.m_pStaticObjects = new zyvStaticObject();
  world.m_pCubeField = new CubeField();
  world.m_pCubeField->m_pSender = world.m_pSender;
  world.m_pItemManager = new ItemManager();
  world.m_pItemManager->m_pSender = world.m_pSender;
  // Made empty here. LinkWorld gives it the map, the objects and the local player at step 130, and
  // step 230 adds the other characters one at a time.
  g_pWorldQuery = new WorldQuery();
  scene.m_pHpGauge = new Gauge();
  scene.m_pBpGauge = new Gauge();
  // The HUD borrows both gauges while the scene keeps them. Close therefore destroys the HUD
  // before the gauges.
  scene.m_pHud->m_pHpGauge = scene.m_pHpGauge;
  scene.m_pHud->m_pBpGauge = scene.m_pBpGauge;
  world.m_pItemSlotBar = new ItemSlotBar();
  world.m_pSpecialAttack = new SpecialAttackManager();
  world.m_pSpecialAttack->m_pMatchWorld = &world;
  scene.m_pClockDisplay = new NumericDisplay();
  scene.m_pPushDisplay = new NumericDisplay();
  scene.m_pPointsDisplay = new NumericDisplay();
  world.m_pEventGroup = new EventGroup();
  world.m_pEventGroup->m_pMatchWorld = &world;
  world.m_pSnow = new zyvSnowEffect();
  world.m_pLevelInfo = new LevelInfo(world);
  // A map number the level table does not cover loads no stage script: the arena stays
  // empty and the level information says so in the log.
  world.m_pLevelInfo->Load(Room().Session().ownRecord.room.mapIndex - 2);
  world.m_pRocketArmLink = &scene.m_RocketArmLink;
  // Comes last, once the objects above exist. Close undoes it first with DetachMatch, before any
  // of them goes.
  scene.AttachMatch();
}

// Step 20; false when the stage has no model (its script or its archive is missing).
bool LoadMap(MatchWorld& world) {
  world.m_pMap->SetName("Terrain");
  world.m_pMap->Load(0);
  world.m_pEventGroup->CreateEventObjects(kEventObjects, world.m_pMap->Model());
  return world.m_pMap->Model() != nullptr;
}

// A match without its stage would be played in empty space: the load ends, and the
// player is told in the room, where the screen goes back to. The text is the program's
// own, as the text table may be what is missing.
void ReturnToRoomWithoutStage(GameScene& scene) {
  KZOutputLevelString(kWarningLevel, u"[Game] The stage of map %d did not load; back to the room.\n",
                      Room().Session().ownRecord.room.mapIndex);
  // Ends the script: IsLoading sees 0, skips its countdown so the value does not become -1, and
  // returns at once on later calls. m_bLoaded stays 0, since no match was made ready.
  scene.m_nLoadRemaining = 0;
  TellHost(&ScreenHost::SetMatchLoading, 0);
  g_pGameClient->ReportFailure(kStageMissingText, GameClient::kNoQuit);
  if (ScreenHost* host = GetScreenHost()) host->ChangeModule(MODULE_ROOM, 1);
}

// Step 30. The controller is a global that later steps depend on: AttachToStage at step 58,
// LinkWorld at 130, the remote characters at 230 and the items at 245. Close deletes it.
void CreateCamera() {
  g_pCamera = new CameraController();
  g_pCamera->SetName("Camera");
  g_pCamera->m_nHeight = 768;
  g_pCamera->m_nWidth = 1024;
  g_pCamera->Init();
}

// Step 52: the local player gets one arm slot per arm entry its profile holds, whatever
// the code, each of the class its item-bar entry gives.
void AddOwnArmSlots(MatchWorld& world) {
  const UserProfile& profile = Own().profile;
  for (int j = 0; j < ArmEntryCount(profile); ++j) {
    const size_t slot = static_cast<size_t>(j);
    // The class comes from the item-bar entry with the same index as the arm. A profile with fewer
    // item-bar entries than arms gives the remaining arms class 0.
    const INT arm_class = slot < profile.itemSlots.size() ? profile.itemSlots[slot].flag : 0;
    world.m_pLocalPlayer->AddArmSlot(ArmSlotOf(profile.arms[j], arm_class));
  }
}

// Collects the own seat and the other members' seats and fills m_nStartPoint. It runs in step 52
// because the own character looks up its point in step 53 and the others look up theirs in step
// 230.
void FillStartPoints(GameScene& scene) {
  std::vector<RoomSeat> seats{{Own().order, Own().team}};
  for (const MemberRecord& member : Room().Session().members) seats.push_back({member.user.order, member.user.team});
  AssignStartPoints(TeamMode(), seats, scene.m_nStartPoint);
}

void CreateOwnEffects(GameScene& scene) {
  MatchWorld& world = scene.m_World;
  const UserProfile& profile = Own().profile;
  // Without a positive mechro index and avatar value, no effects are created for the own character
  // and its start point is not looked up. LooksOf subtracts 1 from the avatar value, so 0 would
  // give -1.
  if (profile.mechroIndex <= 0 || profile.avatarValue <= 0) return;
  INT looks[PC_LOOK_COUNT - 1];
  LooksOf(profile, looks);
  // StartPointOf may also write to the table: a slot that has no point yet gets a free one
  // recorded.
  world.m_pLocalPlayer->CreateEffects(world.m_pMap, StartPointOf(scene.m_nStartPoint, Own().order), looks);
}

// The tag carries the player's team number in push rooms and 0 in other rooms. Push rooms also
// start both team counts at 0, while CreateDisplays later sets them to the team points in other
// team matches.
void SetOwnNameTag(MatchWorld& world) {
  INT team = 0;
  if (RoomKind() == kPushRoom) {
    world.m_pLocalPlayer->m_nTeamCount1 = 0;
    world.m_pLocalPlayer->m_nTeamCount2 = 0;
    team = Own().team;
  }
  world.m_pLocalPlayer->SetNameTag(Own().profile.nickname, team, 0);
}

// Step 65 connects the controller to the player and the HUD object made in step 1. The HUD's own
// Create follows at step 100, and the aim target is connected at step 85.
void BindInputController(MatchWorld& world) {
  InputController* controller = world.m_pInputController;
  controller->SetName("InputSystem");
  controller->Create();
  controller->m_pPC = world.m_pLocalPlayer;
  controller->m_pBoard = world.m_pMatchHud;
}

void LoadAimTarget(MatchWorld& world) {
  world.m_pAimTarget->Load();
  world.m_pInputController->m_pAimTarget = world.m_pAimTarget;
}

// Needs the aim target, which step 85 has loaded by now. The fonts, arm slot count and player
// count are filled in before Create is called, and the local player gets the radar after its Init.
void CreateHud(GameScene& scene) {
  MatchWorld& world = scene.m_World;
  MatchHud* hud = scene.Hud();
  hud->m_pAimTarget = world.m_pAimTarget;
  hud->m_pFontA = scene.m_pFont;
  hud->m_pFontB = scene.m_pListFont;
  hud->m_nArmSlots = ArmEntryCount(Own().profile);
  // Provisional: FinishLoad reads the count again when the load ends, as the room's member count
  // can differ by then.
  hud->m_nPlayers = PlayerCount();
  hud->Create();
  hud->m_nRoomKind = RoomKind();
  scene.Radar()->Init();
  world.m_pLocalPlayer->m_pRadar = scene.Radar();
}

// Step 130 joins parts made by earlier steps: the map's model from step 20, the camera from step
// 30 and the static objects from step 120. It must precede step 230, which registers each remote
// character with the world query and loads its special attack.
void LinkWorld(MatchWorld& world) {
  if (world.m_pCubeField != nullptr) {
    world.m_pCubeField->Load(world.m_pMap->Model(), world.m_pMap->m_fHalfX, world.m_pMap->m_fHalfZ);
    world.m_pCubeField->SetCamera(g_pCamera);
  }
  if (g_pWorldQuery != nullptr) {
    // The world query only keeps working while these objects live, which is why Close deletes it
    // before them.
    g_pWorldQuery->Init(world.m_pMap, world.m_pStaticObjects, world.m_pCubeField, nullptr, world.m_pLocalPlayer,
                        world.m_pItemManager, world.m_pEventGroup);
  }
  world.m_pLocalPlayer->m_pWorld = g_pWorldQuery;
  world.m_pCubeField->SetWorldQuery(g_pWorldQuery);
  g_pCamera->m_pObstacleQuery = g_pWorldQuery;
  world.m_pSpecialAttack->SetName("zyvSpecialAttack");
  // The own profile passes its avatar value as the second argument, whereas step 230 passes 0 for
  // each of the other players.
  world.m_pSpecialAttack->Load(TemplateSkipOf(Own().profile), Own().profile.avatarValue);
  world.m_pSpecialAttack->m_pWorld = g_pWorldQuery;
  world.m_pSnow->Load(0);
}

// Step 230: one character per other member, in the member list's order; each reports
// its own progress.
void CreateRemoteCharacters(GameScene& scene) {
  MatchWorld& world = scene.m_World;
  const MemberList& members = Room().Session().members;
  // The index j ties several tables together: the member list, m_vRemotePlayers, the radar point
  // and the world query's player number. Skipping a member here would shift the later ones out of
  // line.
  for (size_t j = 0; j < members.size(); ++j) {
    const UserRecord& user = members[j].user;
    const UserProfile& profile = user.profile;
    auto* pc = new zyvPC(user.playerId);
    pc->m_pMatchWorld = &world;
    pc->m_pOutlet = &scene.m_CharacterOutlet;
    // Stored as soon as it is made, so the world owns the character and Close can find it.
    world.m_vRemotePlayers.push_back(pc);
    pc->SetName(user.accountName);
    pc->m_nPlayerId = user.playerId;
    pc->m_pNameTagFont = scene.m_pFont;
    pc->SetAbilities(AbilitiesOf(profile));
    pc->m_fHpBase = UnsignedFloat(profile.hpMax);
    for (int k = 0; k < ArmEntryCount(profile); ++k) {
      // Unlike the own character, a remote one gets no slot for an entry with code 0, and its arms
      // have class 0. With codes 13005, 0, 13007 it receives two slots, so its slot numbers need
      // not match the profile's entries.
      if (profile.arms[k].code != 0) pc->AddArmSlot(ArmSlotOf(profile.arms[k], 0));
    }
    INT looks[PC_LOOK_COUNT - 1];
    LooksOf(profile, looks);
    pc->CreateEffects(world.m_pMap, StartPointOf(scene.m_nStartPoint, user.order), looks);
    const bool mate = SameTeamRoom(user.team);
    // The two flags are opposites: a team mate gets 0 and 1, anyone else 1 and 0. In a room
    // without teams the result is 1 and 0 for each member.
    pc->SetNameTag(profile.nickname, mate ? 0 : 1, mate ? 1 : 0);
    pc->m_nTeam = user.team;
    if (mate) scene.Radar()->SetPointBlue(static_cast<int>(j), 0);
    if (g_pCamera != nullptr) pc->AttachToStage(g_pCamera);
    pc->m_pWorld = g_pWorldQuery;
    g_pWorldQuery->SetPlayer(static_cast<INT>(j), pc);
    world.m_pSpecialAttack->Load(TemplateSkipOf(profile), 0);
    Report(kMemberReportBase + kMemberReportStep * static_cast<int>(j));
  }
  // Set after the loop, when the characters it counts have been registered through SetPlayer.
  g_pWorldQuery->m_nPlayerCount = static_cast<INT>(world.m_vRemotePlayers.size());
}

// Step 240. Each gauge starts from the local player's current value, while its maximum comes from
// the profile, converted as unsigned.
void BuildGaugesAndItemBar(GameScene& scene) {
  MatchWorld& world = scene.m_World;
  const UserProfile& profile = Own().profile;
  scene.m_pHpGauge->m_nOrientation = 0;
  scene.m_pHpGauge->Build(107, 696, 100, 15, world.m_pLocalPlayer->m_fHp, kGaugeArchive, kGaugeTexture,
                          {100, 60, 150, 75});
  scene.m_pHpGauge->SetMax(UnsignedFloat(profile.hpMax));
  scene.m_pBpGauge->m_nOrientation = 1;
  scene.m_pBpGauge->Build(65, 568, 15, 100, world.m_pLocalPlayer->m_fBp, kGaugeArchive, kGaugeTexture,
                          {100, 0, 115, 50});
  scene.m_pBpGauge->SetMax(UnsignedFloat(profile.bpMax));
  world.m_pItemSlotBar->SetSlotCount(profile.slotCount);
  world.m_pItemSlotBar->Create();
}

void LoadItems(MatchWorld& world) {
  world.m_pItemManager->SetName("zyvItem");
  // Takes the room's map index as it is, whereas the level information in step 1 is loaded with
  // that index minus 2.
  world.m_pItemManager->LoadMeshes(Room().Session().ownRecord.room.mapIndex);
  GiveCameraTo(world.m_pItemManager);
}

// The points or push display: its team flag and room kind, the goal of push rooms.
void CreateCountDisplay(NumericDisplay* display, NumericKind kind) {
  // Turns the room mode into a flag: mode 2, the team mode, gives 1 and mode 1 gives 0.
  display->m_bTeamMode = TeamMode() - 1;
  display->m_nGameKind = RoomKind();
  if (RoomKind() == kPushRoom) display->m_nGoal = 7;
  display->Create(kind, 0);
}

void CreateDisplays(GameScene& scene) {
  MatchWorld& world = scene.m_World;
  const INT limit = Room().Match().Records().matchTime;
  scene.m_pClockDisplay->Create(kNumericClock, 0);
  scene.m_nTimeLimit = static_cast<UINT>(limit);
  scene.m_pClockDisplay->m_nTimeLimit = limit;
  // Half the players, rounded down, times 100. The division comes first: 8 players give 400, and 7
  // give 3 * 100 = 300.
  const INT team_points = PlayerCount() / 2 * 100;
  CreateCountDisplay(scene.m_pPointsDisplay, kNumericPoints);
  if (TeamMode() == kTeamMode) scene.m_pPointsDisplay->SetPoints(static_cast<DWORD>(team_points));
  CreateCountDisplay(scene.m_pPushDisplay, kNumericPushCount);
  // A push room places its counter by team but gets no starting push count. Another team match
  // also starts the counter and both of the local player's team counts at the team points. Any
  // other room leaves the counter as created.
  if (RoomKind() == kPushRoom) {
    scene.m_pPushDisplay->PlaceCounter(Own().team);
  } else if (TeamMode() == kTeamMode) {
    scene.m_pPushDisplay->PlaceCounter(Own().team);
    scene.m_pPushDisplay->SetPushCount(static_cast<DWORD>(team_points));
    world.m_pLocalPlayer->m_nTeamCount1 = team_points;
    world.m_pLocalPlayer->m_nTeamCount2 = team_points;
  }
  // Starts the time that step 260 waits on. An existing timer is reused and set back to zero; if
  // none can be made, HoldPassed lets the load go on.
  if (scene.m_pClockTimer == nullptr) KZCreateTimer(&scene.m_pClockTimer);
  if (scene.m_pClockTimer != nullptr) KZTimerReset(scene.m_pClockTimer);
}

// Step 260 holds the loading screen two seconds after the clock was made; 1 once they
// have passed.
bool HoldPassed(GameScene& scene) {
  if (scene.m_pClockTimer == nullptr) return true;
  if (KZTimerGetTime(scene.m_pClockTimer) < kHoldSeconds) return false;
  // The clock starts again from zero once the hold ends, so the two seconds are not counted in
  // what is read from it later.
  KZTimerReset(scene.m_pClockTimer);
  return true;
}

// Step 299. The application time is set back to zero first and message 8031 is sent before the
// local player enters its entering state. Setting m_bLoaded then makes later IsLoading calls
// return 0 without running a step.
void FinishLoad(GameScene& scene) {
  MatchWorld& world = scene.m_World;
  if (Application* app = Application::GetInstance()) app->time = 0;
  g_pGameClient->Match().SendMsg8031();
  world.m_pLocalPlayer->m_nState = PC_STATE_ENTERING;
  if (scene.m_pBroadcastTimer == nullptr) KZCreateTimer(&scene.m_pBroadcastTimer);
  if (scene.m_pBroadcastTimer != nullptr) KZTimerReset(scene.m_pBroadcastTimer);
  scene.Radar()->SetPointCount(world.m_vRemotePlayers.size());
  scene.m_bLoaded = 1;
  scene.Hud()->m_nPlayers = PlayerCount();
  // Releases what was decoded ahead in step 1; by now the widgets that start from those pictures
  // have been created.
  VYRForgetPicturesAhead();
  TellHost(&ScreenHost::SetMatchLoading, 0);
}

template <class Part>
void Destroy(Part*& part) {
  UIDestroy(&part);
}

// The pointer must become null: CreateDisplays and FinishLoad create a timer only when it is null,
// and would otherwise reset one already closed.
void CloseTimer(KZITIMER*& timer) {
  if (timer != nullptr) KZCloseTimer(timer);
  timer = nullptr;
}

}  // namespace

// Goes through the slots in ascending order, so the result does not depend on the order of `seats`
// unless two share a slot; then the first one wins. In team mode, team 0 takes the even points and
// team 1 the odd ones: slot 1 in team 1, slot 2 in team 0 and slot 4 in team 1 get points 1, 0 and
// 3. In other modes a slot gets its number plus 7, so slot 3 gets 10. Slots without a seat, or
// with another team number in team mode, stay at -1.
void AssignStartPoints(INT team_mode, const std::vector<RoomSeat>& seats, INT points[GAME_ROOM_SLOTS]) {
  std::fill(points, points + GAME_ROOM_SLOTS, -1);
  INT next[2] = {0, 1};
  for (INT slot = 1; slot <= GAME_ROOM_SLOTS; ++slot) {
    for (const RoomSeat& seat : seats) {
      if (seat.nSlot != slot) continue;
      if (team_mode != kTeamMode) {
        points[slot - 1] = slot + 7;
      } else if ((seat.nTeam == 0 || seat.nTeam == 1) && next[seat.nTeam] < GAME_ROOM_SLOTS) {
        points[slot - 1] = next[seat.nTeam];
        next[seat.nTeam] += 2;
      }
      break;
    }
  }
}

// Returns the point assigned to a 1-based slot, or else the lowest point absent from the table.
// With 1, 0, -1, 3 at the front and no 2 further on, slot 3 gets 2. When no point is free the
// answer is 0.
INT StartPointOf(INT points[GAME_ROOM_SLOTS], INT slot) {
  const bool seated = slot >= 1 && slot <= GAME_ROOM_SLOTS;
  if (seated && points[slot - 1] >= 0) return points[slot - 1];
  INT free_point = 0;
  while (free_point < GAME_START_POINTS &&
         std::find(points, points + GAME_ROOM_SLOTS, free_point) != points + GAME_ROOM_SLOTS)
    ++free_point;
  if (free_point == GAME_START_POINTS) free_point = 0;
  // Recording the choice keeps it from being given to another slot and makes a repeated call
  // return the same point. A slot number outside the table has nowhere to record it.
  if (seated) points[slot - 1] = free_point;
  return free_point;
}

// Limits the profile's slot count to 0..kArmCount, so loops over profile.arms stay within that
// bound: -1 gives 0, and a count that is too large gives kArmCount.
int ArmEntryCount(const UserProfile& profile) { return std::clamp(profile.slotCount, 0, UserProfile::kArmCount); }

AbilityRecord AbilitiesOf(const UserProfile& profile) {
  return {UnsignedFloat(profile.hpMax), UnsignedFloat(profile.statA), UnsignedFloat(profile.bpMax),
          ArmEntryCount(profile)};
}

// Converts a profile entry to the character's form. valueB and valueE are divided by 1000, so 1500
// becomes 1.5. valueC fills both the maximum and the kept rounds, so an arm starts with its full
// reserve.
ArmSlot ArmSlotOf(const ArmInfo& entry, INT arm_class) {
  ArmSlot slot{};
  slot.nWeapon = ItemTableIndex(entry.code, kWeaponBase, kWeaponNumbers);
  slot.nValue = entry.kind;
  slot.fSpeed = static_cast<float>(entry.valueA);
  slot.fInterval = static_cast<float>(entry.valueB) / 1000.0f;
  slot.nMaxRounds = entry.valueC;
  slot.nKeptRounds = entry.valueC;
  slot.nLoadRounds = entry.valueD;
  slot.fHudValue = static_cast<float>(entry.valueE) / 1000.0f;
  slot.nClass = arm_class;
  return slot;
}

// Writes model numbers into the caller's array, which must hold PC_LOOK_COUNT - 1 entries. The
// bases differ: the avatar value is shifted down by 1, so 1 becomes 0, while the goggles model is
// shifted up by 1.
void LooksOf(const UserProfile& profile, INT looks[PC_LOOK_COUNT - 1]) {
  looks[PC_LOOK_BACK_ITEM] = profile.bagValue;
  looks[PC_LOOK_BODY_COLOUR] = MechroModelOfNumber(profile.mechroIndex);
  looks[PC_LOOK_AVATAR] = profile.avatarValue - 1;
  looks[PC_LOOK_GOGGLE] = GogglesModelOfCode(profile.gogglesCode) + 1;
  looks[PC_LOOK_HELMET] = profile.helmetValue;
  // The profile names no motion set: every character moves with the first one.
  looks[PC_LOOK_MOTION_SET] = 0;
}

INT TemplateSkipOf(const UserProfile& profile) { return profile.statE; }

// Runs one step per call and returns how many are left; 0 means there is nothing more to load.
// With a total of 300 and 280 remaining, the call runs step 20 and returns 279.
int GameScene::IsLoading() {
  if (m_bLoaded || m_nLoadRemaining <= 0) return 0;
  const int step = m_nLoadTotal - m_nLoadRemaining;
  TellHost(&ScreenHost::SetLoadStep, step);
  RunLoadStep(step);
  // A step may end the load (a missing stage).
  if (m_nLoadRemaining > 0) --m_nLoadRemaining;
  return m_nLoadRemaining;
}

unsigned GameScene::LoadRemaining() { return static_cast<unsigned>(m_nLoadRemaining); }

unsigned GameScene::LoadTotal() { return static_cast<unsigned>(m_nLoadTotal); }

// Cases that break report their progress by the formula at the end; cases that return either
// report their own value or none. Numbers without a case do nothing, so they pass as idle frames.
// The order of the cases is a dependency order: moving one means checking which objects it reads.
void GameScene::RunLoadStep(int step) {
  switch (step) {
    case 1:
      CreateMatchObjects(*this);
      break;
    case 20:
      if (!LoadMap(m_World)) {
        ReturnToRoomWithoutStage(*this);
        return;
      }
      break;
    case 30:
      CreateCamera();
      return;
    case 45:
    case 46:
      m_World.m_pLocalPlayer->m_bLocal = 1;
      break;
    // Does no work but still reports: (47 + 1) / 3 = 16.
    case 47:
      break;
    case 48:
      if (m_pFont != nullptr) m_World.m_pLocalPlayer->m_pNameTagFont = m_pFont;
      return;
    case 49:
      m_World.m_pLocalPlayer->SetName(Own().accountName);
      break;
    case 50:
      m_World.m_pLocalPlayer->SetAbilities(AbilitiesOf(Own().profile));
      break;
    // The start points must be filled here, one step before CreateOwnEffects looks up the player's
    // own.
    case 52:
      AddOwnArmSlots(m_World);
      FillStartPoints(*this);
      break;
    case 53:
      CreateOwnEffects(*this);
      break;
    case 54:
      m_World.m_pLocalPlayer->m_nTeam = Own().team;
      break;
    case 55:
      m_World.m_pLocalPlayer->m_nPlayerId = Own().playerId;
      break;
    case 56:
      SetOwnNameTag(m_World);
      break;
    case 58:
      if (g_pCamera != nullptr) m_World.m_pLocalPlayer->AttachToStage(g_pCamera);
      break;
    case 65:
      BindInputController(m_World);
      break;
    case 85:
      LoadAimTarget(m_World);
      break;
    case 100:
      CreateHud(*this);
      break;
    case 120:
      if (m_World.m_pMap != nullptr) m_World.m_pStaticObjects->Load(m_World.m_pMap);
      break;
    case 130:
      LinkWorld(m_World);
      break;
    case 230:
      CreateRemoteCharacters(*this);
      return;
    case 240:
      BuildGaugesAndItemBar(*this);
      break;
    case 245:
      LoadItems(m_World);
      break;
    case 250:
      CreateDisplays(*this);
      break;
    case 260:
      // Cancels the countdown that IsLoading does after this step, so the next call computes step
      // 260 again. With 40 of 300 remaining, the value goes to 41 and back to 40 until the hold
      // has passed.
      if (!HoldPassed(*this)) ++m_nLoadRemaining;
      Report(kHoldReport);
      return;
    case 299:
      FinishLoad(*this);
      Report(kDoneReport);
      return;
    default:
      return;
  }
  Report(StepReport(step));
}

// Releases the match in dependency order: links and queries first, then the characters, then the
// objects built on the map, and the map after them. Pointers are cleared as they go, so nothing
// keeps the address of a deleted object and the next load starts from null.
int GameScene::Close() {
  // Nothing may reach the match objects once they start to go.
  DetachMatch();
  VYRForgetPicturesAhead();  // a load left before its end
  m_World.m_pRocketArmLink = nullptr;
  m_World.m_pSender = nullptr;
  m_World.m_pSession = nullptr;
  m_World.m_bObserver = 0;
  m_Helper.Release();
  if (m_pHeldFont != nullptr) m_pHeldFont->Release();
  m_pHeldFont = nullptr;
  // The query holds pointers to the map, the objects and the characters, so it goes before any of
  // them.
  delete g_pWorldQuery;
  g_pWorldQuery = nullptr;
  // Iterates by reference so that Destroy receives the address of the vector's own element rather
  // than of a copy.
  for (zyvPC*& pc : m_World.m_vRemotePlayers) Destroy(pc);
  m_World.m_vRemotePlayers.clear();
  Destroy(m_World.m_pLocalPlayer);
  // The controller closes its camera while it still exists; the local player attached to it has
  // already gone by this point.
  if (g_pCamera != nullptr) g_pCamera->CloseCamera();
  delete g_pCamera;
  g_pCamera = nullptr;
  // The event objects and the cube field were built with the map's model, so they must go before
  // the map does.
  Destroy(m_World.m_pEventGroup);
  Destroy(m_World.m_pItemManager);
  Destroy(m_World.m_pCubeField);
  Destroy(m_World.m_pStaticObjects);
  Destroy(m_World.m_pMap);
  delete m_World.m_pInputController;
  m_World.m_pInputController = nullptr;
  Destroy(m_World.m_pAimTarget);
  Destroy(m_pRadar);
  // The world's pointer is a second name for the scene's HUD. It is cleared without destroying,
  // and the scene's pointer on the next line does the destroying once.
  m_World.m_pMatchHud = nullptr;
  Destroy(m_pHud);
  Destroy(m_pHpGauge);
  Destroy(m_pBpGauge);
  Destroy(m_World.m_pItemSlotBar);
  Destroy(m_World.m_pSpecialAttack);
  Destroy(m_World.m_pSnow);
  Destroy(m_pClockDisplay);
  Destroy(m_pPointsDisplay);
  Destroy(m_pPushDisplay);
  Destroy(m_pMessageBox);
  VYRClipMouse(0);
  m_bLoaded = 0;
  // The level information was constructed with a reference to the world, whose objects have been
  // released by now.
  delete m_World.m_pLevelInfo;
  m_World.m_pLevelInfo = nullptr;
  CloseTimer(m_pClockTimer);
  CloseTimer(m_pBroadcastTimer);
  return 1;
}
