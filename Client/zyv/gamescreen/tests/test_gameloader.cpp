// The game screen's loader on the screens' bench with the data kit's arena: the progress
// it reports, the hold before the end on the test clock, the characters it makes from the
// room's records, the match world it fills, and the close that empties the world again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gamescreen/gameloader.h"
#include "gamescreen/gamescene.h"
#include "hud/zyvgameui.h"
#include "hud/zyvgauge.h"
#include "hud/zyvradar.h"
#include "kzmemory.h"
#include "kzoutput.h"
#include "log_capture.h"
#include "match/eventgroup.h"
#include "match/inputcontroller.h"
#include "match/itemmanager.h"
#include "match/itemslotbar.h"
#include "match/matchworld.h"
#include "match/pcoverlayrules.h"
#include "match/rocketarmlink.h"
#include "match/specialattack.h"
#include "match/zyvcube.h"
#include "match/zyvlevelinfo.h"
#include "match/zyvmap.h"
#include "match/zyvpc.h"
#include "match/zyvrocketarm.h"
#include "match/zyvstaticobject.h"
#include "match/zyvtarget.h"
#include "net/messagelist.h"
#include "net/msgmatch.h"
#include "shell/cameracontroller.h"
#include "shell/numericdisplay.h"
#include "shell/worldquery.h"
#include "testsupport/edge_codes.h"
#include "testsupport/memorywatch.h"
#include "testsupport/screenbench.h"
#include "win32/bxplatform.h"

namespace {

LONGLONG g_nClockNs = 0;
LONGLONG TestClock() { return g_nClockNs; }
const LONGLONG kSecondNs = 1000000000;

// The step IsLoading runs next.
int NextStep(GameScene* scene) { return scene->m_nLoadTotal - scene->m_nLoadRemaining; }

ArmInfo Arm(INT code, INT interval_ms = 500) { return ArmInfo{code, 2, 40, interval_ms, 30, 10, 1500, 0}; }

// Every object of the screen's match world and every one the screen holds beside it.
std::vector<const void*> WorldObjects(const GameScene& scene) {
  const MatchWorld& world = scene.m_World;
  return {world.m_pMap,
          world.m_pLocalPlayer,
          world.m_pInputController,
          world.m_pAimTarget,
          world.m_pMatchHud,
          world.m_pStaticObjects,
          world.m_pCubeField,
          world.m_pItemManager,
          world.m_pItemSlotBar,
          world.m_pSpecialAttack,
          world.m_pEventGroup,
          world.m_pSnow,
          world.m_pLevelInfo,
          g_pCamera,
          g_pWorldQuery,
          world.m_pRocketArmLink,
          scene.m_pHud,
          scene.m_pRadar,
          scene.m_pHpGauge,
          scene.m_pBpGauge,
          scene.m_pClockDisplay,
          scene.m_pPushDisplay,
          scene.m_pPointsDisplay,
          scene.m_pClockTimer,
          scene.m_pBroadcastTimer};
}

// Every one of them set, or every one null.
void ExpectWorld(const GameScene& scene, bool set) {
  const std::vector<const void*> world = WorldObjects(scene);
  for (size_t i = 0; i < world.size(); ++i) EXPECT_EQ(world[i] != nullptr, set) << "object " << i;
}

void FillProfile(UserProfile* profile, const char* nickname, INT slots) {
  CopyField(profile->nickname, nickname);
  profile->mechroIndex = 1;
  profile->avatarValue = 1;
  profile->slotCount = slots;
  profile->hpMax = 500;
  profile->bpMax = 300;
  profile->statA = 100;
}

// How often the engine's log says it read a file ("File loaded") and how often it shared
// what it had parsed or decoded of the same bytes before ("Add reference"), by the kind
// and the name: "[+VAN] .\\Animations\\walk.van".
struct FileReads {
  int loaded = 0;
  int shared = 0;
};
std::map<std::string, FileReads> ReadsByFile(const std::string& log) {
  const std::pair<const char*, int FileReads::*> markers[] = {{"] File loaded. (File name: \"", &FileReads::loaded},
                                                               {"] Add reference. (File name: \"", &FileReads::shared}};
  std::map<std::string, FileReads> reads;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    for (const auto& [marker, count] : markers) {
      const size_t at = line.find(marker);
      if (at == std::string::npos || line.compare(0, 2, "[+") != 0) continue;
      const size_t name = at + strlen(marker);
      reads[line.substr(0, at) + "] " + line.substr(name, line.find('"', name) - name)].*count += 1;
    }
  }
  return reads;
}

class GameLoad : public ScreenBench {
 protected:
  void SetUp() override {
    ScreenBench::SetUp();
    if (HasFatalFailure()) return;
    g_nClockNs = 0;
    BxTestSetClock(&TestClock);
    RoomPart& room = client_->Session().ownRecord.room;
    room.roomMode = 1;
    room.gameKind = 1;
    room.mapIndex = 2;  // the kit's first arena
    UserRecord& own = client_->Session().ownRecord.user;
    CopyField(own.accountName, "hero01");
    own.playerId = 77;
    own.order = 3;
    FillProfile(&own.profile, "Hero", 3);
    own.profile.arms[0] = Arm(13005, 250);
    own.profile.arms[1] = Arm(0);
    own.profile.arms[2] = Arm(13012);
    own.profile.itemSlots = {{0, 0, 6}, {0, 0, 0}, {0, 0, 2}};
    client_->Match().Records().matchTime = 180;
    client_->Session().members.clear();
    for (int i = 0; i < 3; ++i) AddMember(i);
    room.memberCount = 4;
  }
  void TearDown() override {
    if (scene != nullptr) scene->Release();
    BxTestSetClock(nullptr);
    ScreenBench::TearDown();
  }

  void AddMember(int i) {
    MemberRecord member;
    UserRecord& user = member.user;
    CopyField(user.accountName, ("rival0" + std::to_string(i)).c_str());
    user.playerId = 100 + i;
    user.order = i == 0 ? 1 : 4 + i;
    FillProfile(&user.profile, ("Rival" + std::to_string(i)).c_str(), 2);
    user.profile.arms[0] = Arm(13007);
    user.profile.arms[1] = Arm(0);
    client_->Session().members.push_back(member);
  }

  void Open() {
    scene = static_cast<GameScene*>(CreateGameScene());
    ASSERT_NE(scene, nullptr);
  }
  // Runs the loader until `step` is the next step (the clock stands still).
  void LoadUntil(int step) {
    while (NextStep(scene) < step && scene->IsLoading() != 0) {
    }
  }
  // The whole load; the clock moves past the hold at step 260.
  void LoadAll() {
    LoadUntil(260);
    g_nClockNs += 2 * kSecondNs;
    while (scene->IsLoading() != 0) {
    }
  }
  // The percentages 8049 carried, in order, and every id, since the last call.
  std::vector<int> Reports(std::vector<int>* ids = nullptr) {
    std::vector<int> percents;
    for (const FramedPacket& packet : Sent()) {
      if (ids != nullptr) ids->push_back(packet.id);
      if (packet.id == MSG_LOAD_PROGRESS && !packet.payload.empty()) percents.push_back(packet.payload[0]);
    }
    return percents;
  }

  GameScene* scene = nullptr;
};

TEST_F(GameLoad, ReportsEachStepsProgressThreeMembersAndTheHoldThenLoaded) {
  Open();
  EXPECT_EQ(scene->LoadTotal(), 300u);
  EXPECT_EQ(scene->LoadRemaining(), 300u);
  // The first frame runs step 0, which does nothing.
  EXPECT_EQ(scene->IsLoading(), 299);
  EXPECT_EQ(host_.loadStep, 0);
  EXPECT_EQ(scene->m_World.m_pMap, nullptr);
  EXPECT_EQ(scene->IsLoading(), 298);
  EXPECT_EQ(host_.matchLoading, 1);
  LoadUntil(260);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(scene->IsLoading(), 40);
  g_nClockNs += 2 * kSecondNs;
  while (scene->IsLoading() != 0) {
  }
  std::vector<int> ids;
  const std::vector<int> expected = {0,  7,  15, 15, 16, 16, 17, 17, 18, 18, 18, 19, 19, 22, 28,
                                     33, 40, 43, 47, 53, 59, 80, 82, 83, 87, 87, 87, 87, 100};
  EXPECT_EQ(Reports(&ids), expected);
  ASSERT_GE(ids.size(), 2u);
  EXPECT_EQ(ids[ids.size() - 2], MSG_LOAD_DONE);
  EXPECT_EQ(scene->m_bLoaded, 1);
  EXPECT_EQ(scene->LoadRemaining(), 0u);
  EXPECT_EQ(host_.loadStep, 299);
  EXPECT_EQ(host_.matchLoading, 0);
  // Loaded: nothing more runs.
  EXPECT_EQ(scene->IsLoading(), 0);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(GameLoad, HoldsTwoSecondsOnTheTestClockAfterTheClockIsMade) {
  Open();
  LoadUntil(250);
  g_nClockNs = 10 * kSecondNs;
  scene->IsLoading();  // step 250 starts the clock
  LoadUntil(260);
  g_nClockNs = 10 * kSecondNs + 2 * kSecondNs - 1;
  EXPECT_EQ(scene->IsLoading(), 40);
  EXPECT_EQ(NextStep(scene), 260);
  g_nClockNs += 1;
  EXPECT_EQ(scene->IsLoading(), 39);
  EXPECT_EQ(NextStep(scene), 261);
}

// Start points by room: the frame a room slot's character starts at.
struct StartCase {
  const char* name;
  INT team_mode;
  std::vector<RoomSeat> seats;
  INT slot;
  const char* frame;
};

const StartCase kStartCases[] = {
    {"individual slot 3", 1, {{1, 0}, {3, 0}}, 3, "ch11"},
    {"individual slot 8", 1, {{8, 1}}, 8, "ch16"},
    {"second of team 1", 2, {{1, 1}, {2, 0}, {4, 1}, {5, 0}}, 4, "ch04"},
    {"second of team 0", 2, {{1, 1}, {2, 0}, {4, 1}, {5, 0}}, 5, "ch03"},
    {"fifth of team 0", 2, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}}, 5, "ch04"},
    {"slot without a player", 1, {{1, 0}, {2, 0}}, 4, "ch01"},
    {"team 2 in a team room", 2, {{1, 0}, {2, 2}}, 2, "ch02"},
    {"slot outside the room", 1, {{1, 0}}, 0, "ch01"},
};

TEST(GameStartPoints, EachSlotStartsAtItsFrameAndSlotsWithoutOneAtTheFirstFree) {
  for (const StartCase& test : kStartCases) {
    INT points[GAME_ROOM_SLOTS];
    AssignStartPoints(test.team_mode, test.seats, points);
    char frame[8];
    ASSERT_TRUE(PcSpawnFrameName(StartPointOf(points, test.slot), frame)) << test.name;
    EXPECT_STREQ(frame, test.frame) << test.name;
  }
}

TEST(GameStartPoints, AFallbackIsKeptSoTwoSlotsNeverShareIt) {
  // Team 0 with five players: the fifth and a team-2 player each get a free frame of
  // their own.
  INT points[GAME_ROOM_SLOTS];
  AssignStartPoints(2, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 2}}, points);
  EXPECT_EQ(StartPointOf(points, 5), 1);
  EXPECT_EQ(StartPointOf(points, 6), 3);
  EXPECT_EQ(StartPointOf(points, 5), 1);
  EXPECT_EQ(points[4], 1);
}

TEST(GameArmSlots, AnEntryBecomesItsArmSlot) {
  const ArmInfo entry{13012, 4, 35, 750, 24, 6, 2500, 99};
  const ArmSlot slot = ArmSlotOf(entry, 6);
  EXPECT_EQ(slot.nWeapon, 12);
  EXPECT_EQ(slot.nValue, 4);
  EXPECT_FLOAT_EQ(slot.fSpeed, 35.0f);
  EXPECT_FLOAT_EQ(slot.fInterval, 0.75f);
  EXPECT_EQ(slot.nMaxRounds, 24);
  EXPECT_EQ(slot.nKeptRounds, 24);
  EXPECT_EQ(slot.nLoadRounds, 6);
  EXPECT_FLOAT_EQ(slot.fHudValue, 2.5f);
  EXPECT_EQ(slot.nClass, 6);
  EXPECT_EQ(slot.nRange, 0);
  EXPECT_EQ(slot.nUnlimited, 0);
}

TEST(GameArmSlots, AProfileHoldsAtMostFiveEntriesOnePerItemBarSlot) {
  UserProfile profile;
  for (const auto& [slots, held] : {std::pair<INT, int>{-1, 0}, {0, 0}, {3, 3}, {5, 5}, {9, 5}}) {
    profile.slotCount = slots;
    EXPECT_EQ(ArmEntryCount(profile), held) << slots;
    EXPECT_EQ(AbilitiesOf(profile).nArmCount, held) << slots;
  }
}

TEST_F(GameLoad, TheLocalPlayerGetsEveryEquippedArmAMemberOnlyArmsWithACode) {
  client_->Session().ownRecord.user.profile.itemSlots.resize(1);  // the bar holds fewer entries than the arms
  Open();
  LoadUntil(231);
  ASSERT_NE(scene->m_World.m_pLocalPlayer, nullptr);
  const std::vector<ArmSlot>& own = scene->m_World.m_pLocalPlayer->m_ArmSlots;
  ASSERT_EQ(own.size(), 3u);
  EXPECT_EQ(own[0].nWeapon, 5);
  EXPECT_FLOAT_EQ(own[0].fInterval, 0.25f);
  EXPECT_EQ(own[0].nClass, 6);
  EXPECT_EQ(own[1].nWeapon, -1) << "code 0 names no weapon: an empty arm";
  EXPECT_EQ(own[2].nWeapon, 12);
  EXPECT_EQ(own[2].nClass, 0);
  ASSERT_EQ(scene->m_World.m_vRemotePlayers.size(), 3u);
  for (zyvPC* pc : scene->m_World.m_vRemotePlayers) {
    ASSERT_EQ(pc->m_ArmSlots.size(), 1u);
    EXPECT_EQ(pc->m_ArmSlots[0].nWeapon, 7);
    EXPECT_EQ(pc->m_ArmSlots[0].nClass, 0);
  }
}

// The own equipment (MSG_MY_EQUIPMENT) and arm (MSG_STATS) in edge codes: the looks take
// the mechro's body colour and the goggles number (0 none), the arm slot the weapon
// number of a code from 13000 to 14000, else -1 (an empty arm); and a match loads with
// the codes whose distance from their range overflows, worn by the player and a rival.
TEST_F(GameLoad, EdgeCodesOfTheEquipmentAndArmsBecomeLooksAndWeapons) {
  UserProfile& own = client_->Session().ownRecord.user.profile;
  const INT id = client_->Session().ownRecord.user.playerId;
  for (INT code : EdgeItemCodes()) {
    SCOPED_TRACE(code);
    Inject(NET_GAME, MSG_MY_EQUIPMENT, WornEquipment(id, code, 0, code, 61));
    client_->ProcessMessages();
    Inject(NET_GAME, MSG_STATS, Cat({Le(id, 4), Bytes(10, 0), Le(code, 4), Bytes(12, 0)}));
    client_->ProcessMessages();
    INT looks[PC_LOOK_COUNT - 1];
    LooksOf(own, looks);
    EXPECT_EQ(looks[PC_LOOK_BODY_COLOUR], PlaceInRange(code, 12001, 49));
    EXPECT_EQ(looks[PC_LOOK_GOGGLE], PlaceInRange(code, 15001, 5) + 1);
    // The stats keep an empty arm entry as 12999.
    EXPECT_EQ(ArmSlotOf(own.arms[0], 0).nWeapon, PlaceInRange(code == 0 ? 12999 : code, 13000, 1001));
  }
  Inject(NET_GAME, MSG_MY_EQUIPMENT, WornEquipment(id, INT_MIN + 12000, 0, INT_MIN + 15000, 61));
  client_->ProcessMessages();
  own.arms[0].code = INT_MIN;
  client_->Session().members[0].user.profile = own;
  Open();
  LoadAll();
  ASSERT_NE(scene->m_World.m_pLocalPlayer, nullptr);
  ASSERT_EQ(scene->m_World.m_vRemotePlayers.size(), 3u);
  const zyvPC* rival = scene->m_World.m_vRemotePlayers[0];
  EXPECT_EQ(rival->m_nLook[PC_LOOK_BODY_COLOUR], -1);
  EXPECT_EQ(rival->m_nLook[PC_LOOK_GOGGLE], 0);
  ASSERT_FALSE(rival->m_ArmSlots.empty());
  EXPECT_EQ(rival->m_ArmSlots[0].nWeapon, -1);
}

TEST_F(GameLoad, ACharacterStartsAtItsSlotsFrameAndTheRadarCountsRemoteCharacters) {
  Open();
  LoadAll();
  EXPECT_EQ(scene->m_nStartPoint[2], 10);  // own slot 3: "ch11"
  EXPECT_EQ(scene->m_World.m_pLocalPlayer->m_nLook[PC_LOOK_ROOM_SLOT], 10);
  ASSERT_EQ(scene->m_World.m_vRemotePlayers.size(), 3u);
  EXPECT_EQ(scene->m_World.m_vRemotePlayers[0]->m_nLook[PC_LOOK_ROOM_SLOT], 8);
  EXPECT_EQ(scene->m_World.m_vRemotePlayers[2]->m_nLook[PC_LOOK_ROOM_SLOT], 13);
  EXPECT_EQ(scene->Radar()->m_nPointCount, 3u);
}

// A map the stage scripts do not cover loads no stage (as a missing archive does): the
// load ends at the map's step, nothing tells the server the match is loaded, and the
// screen goes back to the room, whose message box the failure text opens.
TEST_F(GameLoad, AMatchWithoutItsStageReturnsToTheRoomAndTellsThePlayer) {
  client_->Session().ownRecord.room.mapIndex = 200;
  client_->TakeFailureNotice();
  Open();
  int steps = 0;
  while (scene->IsLoading() != 0) ++steps;
  EXPECT_EQ(steps, 20) << "the steps before the map's";
  EXPECT_EQ(scene->m_bLoaded, 0);
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{MODULE_ROOM, 1}}));
  EXPECT_EQ(host_.matchLoading, 0);
  EXPECT_EQ(client_->HasFailureNotice(), 1);
  EXPECT_EQ(std::u16string(client_->FailureText().text),
            u"The stage of this match could not be loaded: the game folder is missing some of its data.");
  std::vector<int> ids;
  std::vector<int> percents = Reports(&ids);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), MSG_LOAD_DONE), 0);
  EXPECT_TRUE(std::none_of(percents.begin(), percents.end(), [](int percent) { return percent > 20 / 3; }))
      << "no progress past the map's step";
  client_->TakeFailureNotice();
}

TEST_F(GameLoad, LeavingWhileTheMatchLoadsReleasesWhatWasMade) {
  // After the objects, after the camera, after the other players' characters.
  for (int step : {2, 31, 231}) {
    Open();
    LoadUntil(step);
    ASSERT_NE(scene->m_World.m_pMap, nullptr) << step;
    // Leaving the screen closes it before it goes.
    scene->Close();
    ExpectWorld(*scene, false);
    EXPECT_TRUE(scene->m_World.m_vRemotePlayers.empty()) << step;
    scene->Release();
    scene = nullptr;
  }
}

TEST_F(GameLoad, TheRoomsObserverFlagHoldsForTheMatchsLifeAndPicksTheController) {
  for (INT observer : {0, 1}) {
    SCOPED_TRACE(observer);
    client_->Session().observer = observer;
    Open();
    LoadUntil(2);
    const MatchWorld& world = scene->m_World;
    EXPECT_EQ(world.m_bObserver, observer);
    EXPECT_EQ(dynamic_cast<ObserverInputController*>(world.m_pInputController) != nullptr, observer == 1);
    scene->Close();
    EXPECT_EQ(world.m_bObserver, 0);
    scene->Release();
    scene = nullptr;
  }
  client_->Session().observer = 0;
}

TEST_F(GameLoad, AFullLoadFillsTheMatchWorldAndCloseEmptiesItWithoutLeaks) {
  // A first match fills the shared caches (pictures, meshes, sounds) that outlive it.
  // The test server's record of what it received is emptied, storage and all, before
  // each count. A count that moved is told with the blocks behind it.
  Open();
  LoadAll();
  scene->Release();
  Sent();
  const DWORD before = KZMemoryGetUsedSize();
  MemoryWatch watch;
  Open();
  LoadAll();
  ASSERT_EQ(scene->m_bLoaded, 1);
  ExpectWorld(*scene, true);
  EXPECT_EQ(scene->m_World.m_vRemotePlayers.size(), 3u);
  EXPECT_EQ(g_pWorldQuery->m_nPlayerCount, 3);
  EXPECT_EQ(scene->m_World.m_pLocalPlayer->m_nState, PC_STATE_ENTERING);
  EXPECT_EQ(scene->m_World.m_pLocalPlayer->m_bLocal, 1);
  EXPECT_EQ(scene->m_World.m_pLocalPlayer->m_pWorld, g_pWorldQuery);
  EXPECT_EQ(scene->m_World.m_pInputController->m_pPC, scene->m_World.m_pLocalPlayer);
  EXPECT_EQ(scene->m_World.m_pInputController->m_pAimTarget, scene->m_World.m_pAimTarget);
  EXPECT_EQ(scene->m_World.m_pMatchHud, scene->Hud());
  // Every object made reads its neighbours through the screen's world.
  const MatchWorld& world = scene->m_World;
  auto expect_in_world = [&](const zyvPC* pc) {
    EXPECT_EQ(pc->m_pMatchWorld, &world) << pc->m_nPlayerId;
    for (const zyvRocketArm* arm : pc->m_RocketArms) EXPECT_EQ(arm->m_pLink, &scene->m_RocketArmLink);
  };
  expect_in_world(world.m_pLocalPlayer);
  for (const zyvPC* pc : world.m_vRemotePlayers) expect_in_world(pc);
  EXPECT_EQ(world.m_pRocketArmLink, &scene->m_RocketArmLink);
  EXPECT_EQ(world.m_pSpecialAttack->m_pMatchWorld, &world);
  EXPECT_EQ(world.m_pEventGroup->m_pMatchWorld, &world);
  for (const zyvEventObj* block : world.m_pEventGroup->m_Events) EXPECT_EQ(block->m_pMatchWorld, &world);
  EXPECT_EQ(world.m_pInputController->m_pBoard, world.m_pMatchHud);
  EXPECT_EQ(scene->Hud()->m_pAimTarget, world.m_pAimTarget);
  EXPECT_EQ(scene->m_nTimeLimit, 180u);

  scene->Close();
  ExpectWorld(*scene, false);
  EXPECT_TRUE(scene->m_World.m_vRemotePlayers.empty());
  EXPECT_EQ(scene->m_bLoaded, 0);
  // The module's last release closes it once more, which finds nothing left to free.
  scene->Release();
  scene = nullptr;
  Sent();
  const DWORD after = KZMemoryGetUsedSize();
  watch.Stop();
  EXPECT_EQ(after, before) << watch.Report();
}

TEST_F(GameLoad, EveryFileTheLoadReadsIsParsedOrDecodedOnce) {
  LogCapture log;
  const DWORD level = KZOutputGetLevel();
  KZOutputSetLevel(0xFFFFFFFFu);
  Open();
  LoadAll();
  KZOutputSetLevel(level);
  ASSERT_EQ(scene->m_bLoaded, 1);
  const std::map<std::string, FileReads> reads = ReadsByFile(log.Text());
  // A file whose bytes another file of the load has too is parsed under that one's name.
  for (const auto& [file, counted] : reads)
    EXPECT_LE(counted.loaded - counted.shared, 1) << file << ": read " << counted.loaded << " times";
  // What every character or every block loads is read many times and parsed once.
  const std::pair<const char*, int> repeated[] = {{"[+VAN] .\\Animations\\N_eggro_motions_hand.van", 4 * 41},
                                                  {"[+VMH] .\\Effects\\Ef_plane.vmh", 4},
                                                  {"[+TEXTURE] .\\StaticObjects\\CUBE_100T_01.jpg", 2}};
  for (const auto& [file, least] : repeated) {
    ASSERT_EQ(reads.count(file), 1u) << file;
    EXPECT_GE(reads.at(file).loaded, least) << file;
    EXPECT_EQ(reads.at(file).loaded - reads.at(file).shared, 1) << file;
  }
}

}  // namespace
