// Feeds arbitrary received messages through the protocol client's dispatch into a data
// kit arena loaded as a match loads it (with its items, item bar and 100-ton blocks),
// behind the match world's link and the match's rules, with frames of the cube field, the items and the blocks
// stepped between them (uneven frames of up to half a second, as the game's clock may give
// them): no handler or object may read or write outside its stores, every
// cube stays at a finite position inside the grid, the bar holds only known kinds and
// every block a known state. The special attacks' hammers swing behind the same link; the
// local player and two others are the match's own characters, loaded from the kit and run
// by their state machines between the messages, their rocket arms flying as they shoot;
// the HUD board takes what the messages show, and the game screen, loaded by hand, the
// messages it acts on.
// Each arena kind's world is loaded once per process; after every input its objects go
// back to as loaded, and the world's fingerprint must then equal the one taken at load,
// so an input runs the same whatever ran before it.
// Runs in the game folder the data kit fills, under a display (the arena's meshes load
// onto a device).
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gamescreen/gamescene.h"
#include "hud/zyvgameui.h"
#include "kzoutput.h"
#include "long_inputs.h"
#include "match/eventgroup.h"
#include "match/itemmanager.h"
#include "match/itemslotbar.h"
#include "match/matchrules.h"
#include "match/matchworld.h"
#include "match/matchworldlink.h"
#include "match/specialattack.h"
#include "match/zyvcube.h"
#include "match/zyvmap.h"
#include "match/zyvpc.h"
#include "match/zyvsahammer.h"
#include "net/gameclient.h"
#include "net/messages.h"
#include "net/msgmatch.h"
#include "net/netframework.h"
#include "shell/roomvalues.h"
#include "shell/worldquery.h"
#include "testsupport/hud_fingerprint.h"
#include "testsupport/kit_arena.h"
#include "testsupport/match_fingerprint.h"
#include "vyr.h"

// What the display stack keeps for the life of the process is not the game's.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  return "leak:libdbus\nleak:libX11\nleak:libxcb\nleak:libGLX\nleak:libGL\nleak:_dri.so\nleak:libgallium\n"
         "leak:libLLVM\nleak:libSDL2\n";
}

namespace {

constexpr float kFrame = 1.0f / 30.0f;
// The longest frame stepped at once, in thirtieths of a second: the most an input's frame
// byte asks for between two messages.
constexpr int kFramesALongFrame = 15;
// The rocket arms each character loads with the world and keeps through the resets: an
// input that flies more at once adds arms of its own, which each reset takes away again,
// but the frames bring the flown arms back and most inputs load no arm.
constexpr size_t kArmPool = 12;
// The ids that reach cubes, which most messages should carry.
const WORD kCubeMessages[] = {MSG_CUBE_PUSH, MSG_CUBE_IMPACT, MSG_CUBE_POSITION, MSG_BOMB_CHAIN,
                              // The items, the item bar and the 100-ton blocks.
                              MSG_ITEM_CREATE, MSG_ITEM_TAKEN, MSG_ITEM_USED, MSG_EVENT_OBJECT, MSG_COUNTERS_B};
// The special attack's messages, chosen by the selectors 0xB0 to 0xBF.
const WORD kSpecialMessages[] = {MSG_SPECIAL_STATE, MSG_SPECIAL_GAUGE, MSG_KILL_LINE};
// The game screen's messages, chosen by the selectors 0x90 to 0x9F: ranks, times and texts.
const WORD kSceneMessages[] = {MSG_MATCH_RESULT, MSG_TEAM_MATCH_RESULT, MSG_CHAT,
                               MSG_TIME,         MSG_RESULT_VALUES,     MSG_LOCATION};

// A loaded character of `team` in the world.
std::unique_ptr<zyvPC> MakeCharacter(INT player_id, INT team, WorldQuery* world, MatchWorld& match) {
  auto pc = std::make_unique<zyvPC>(player_id);
  pc->m_nTeam = team;
  pc->m_pWorld = world;
  pc->m_pMatchWorld = &match;
  pc->m_nRocketArmPool = kArmPool;
  pc->Load();
  return pc;
}

void CheckCharacter(const zyvPC& pc) {
  const __KZVECTOR& at = pc.m_vPosition;
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) abort();
  if (pc.m_nState < PC_STATE_IDLE || pc.m_nState > PC_STATE_NONE) abort();
}

INT g_nRoomKind = 1;
INT RoomKind() { return g_nRoomKind; }

bool Ready() {
  static const bool ready = [] {
    setenv("KZ_HEADLESS", "1", 0);
    KZOutputSetLevel(0);
    // The characters' effects' debug lines would be most of what a run writes.
    KZOutputSetDebug(0);
    if (chdir(BX_GAME_FOLDER) != 0) return false;
    g_pfnRoomGameKind = &RoomKind;
    g_pfnRoomKind = &RoomKind;
    return VYRCreate(0) && VYRCreateWindowFrame(u"fuzz", 1, 64, 48, nullptr, nullptr, 0) && VYRCreateDevice(32);
  }();
  return ready;
}

// The hammer template read once from the data kit; every world's hammers are copied
// from it.
zyvSAHammer* KitHammer() {
  static zyvSAHammer* hammer = [] {
    auto* loaded = new zyvSAHammer();
    loaded->Create();
    return loaded;
  }();
  return hammer;
}

// The kit's first normal arena (every cube kind) or its first push arena, with its items,
// item bar and 100-ton blocks, the three characters, the HUD board and the special
// attacks' manager: loaded once and kept for the life of the process.
class FuzzWorld {
 public:
  explicit FuzzWorld(bool push) : m_nRoomKind(push ? 2 : 1), m_Link(m_Match) {
    g_nRoomKind = m_nRoomKind;
    LoadKitArena(m_Match, 0);
    m_pCubeField = m_Match.m_pCubeField;
    m_Items.LoadMeshes(0);
    m_Bar.SetSlotCount(5);
    m_Bar.Create();
    m_Blocks.m_pMatchWorld = &m_Match;
    m_Blocks.CreateEventObjects(EVENT_OBJECT_FRAMES, m_Match.m_pMap->Model());
    m_World.Init(m_Match.m_pMap, m_Match.m_pStaticObjects, m_pCubeField, nullptr, nullptr, &m_Items, &m_Blocks);
    m_pCubeField->SetWorldQuery(&m_World);
    m_pLocal = MakeCharacter(7, 1, &m_World, m_Match);
    m_pLocal->m_bLocal = 1;
    m_pTeamMate = MakeCharacter(8, 1, &m_World, m_Match);
    m_pOpponent = MakeCharacter(9, 2, &m_World, m_Match);
    m_Hud.m_nPlayers = 3;
    m_Hud.Create();
    // The special attacks' rings test the local player.
    m_Attacks.m_pTemplate = KitHammer();
    m_Attacks.m_pWorld = &m_World;
    m_Attacks.m_pMatchWorld = &m_Match;
    m_World.Init(m_Match.m_pMap, m_Match.m_pStaticObjects, m_pCubeField, nullptr, m_pLocal.get(), &m_Items, &m_Blocks);
    m_Match.m_pItemManager = &m_Items;
    m_Match.m_pItemSlotBar = &m_Bar;
    m_Match.m_pEventGroup = &m_Blocks;
    m_Match.m_pSpecialAttack = &m_Attacks;
    m_Match.m_pLocalPlayer = m_pLocal.get();
    m_Match.m_vRemotePlayers = {m_pTeamMate.get(), m_pOpponent.get()};
    m_Match.m_pMatchHud = &m_Hud;
    m_Loaded = Fingerprint();
    // The first input starts as every later one does: from the world a reset leaves, the
    // rocket arms' hit effects among them found ended.
    ResetToLoaded();
  }

  // The stage choice reads the room kind of the world in play.
  void Select() { g_nRoomKind = m_nRoomKind; }

  // Back to as loaded; aborts when the fingerprint shows a part the resets missed.
  void ResetToLoaded() {
    m_pCubeField->ResetToLoaded();
    m_Items.ResetToLoaded();
    m_Bar.ResetToLoaded();
    m_Blocks.ResetToLoaded();
    m_Attacks.ResetToLoaded();
    for (zyvPC* pc : Characters()) pc->ResetToLoaded();
    m_Hud.ResetToLoaded();
    if (!Fingerprint().Matches(m_Loaded)) abort();
  }

  // The game's clock runs the frames a machine draws, each as long as it took: the
  // frames between two messages go as one frame of that length, up to half a second (as a
  // machine that hitches sends them), where stepping each thirtieth of a second would run
  // the whole world's update as often again for little the long frame leaves out.
  void StepFrames(int frames) {
    while (frames > 0) {
      const int step = frames < kFramesALongFrame ? frames : kFramesALongFrame;
      const float seconds = kFrame * static_cast<float>(step);
      frames -= step;
      m_pCubeField->Update(seconds);
      // The arms fly as the character's own step has them fly, so a flown arm comes back
      // to the pool and a later shot takes it again instead of making one.
      for (zyvPC* pc : Characters()) {
        pc->UpdateState(seconds);
        pc->UpdateRocketArms(seconds);
      }
      m_Attacks.Update(seconds);
      m_Items.Update(seconds);
      m_Blocks.Update(seconds);
    }
  }

  void CheckObjects() const {
    for (const zyvCubeObj* cube : m_pCubeField->m_Cubes) {
      const __KZVECTOR& at = cube->m_vPosition;
      if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) abort();
      if (std::fabs(at.x) > MAP_HALF_EXTENT || std::fabs(at.z) > MAP_HALF_EXTENT) abort();
    }
    for (INT kind : m_Bar.m_nSlotKind)
      if (kind < -1 || kind >= ITEM_KINDS) abort();
    for (const zyvEventObj* block : m_Blocks.m_Events)
      if (block->m_nState < EVENT_IDLE || block->m_nState > EVENT_RECOVERING) abort();
    CheckCharacter(*m_pLocal);
  }

  MatchHud& Hud() { return m_Hud; }
  MatchWorldLink& Link() { return m_Link; }

 private:
  std::array<zyvPC*, 3> Characters() const { return {m_pLocal.get(), m_pTeamMate.get(), m_pOpponent.get()}; }

  MatchFingerprint Fingerprint() const {
    MatchFingerprint fingerprint;
    fingerprint.AddCubes(*m_pCubeField);
    for (zyvPC* pc : Characters()) fingerprint.AddCharacter(*pc);
    fingerprint.AddItems(m_Bar, m_Items, m_Attacks);
    fingerprint.AddBlocks(m_Blocks);
    AddHudBoard(&fingerprint, m_Hud);
    return fingerprint;
  }

  INT m_nRoomKind;
  MatchWorld m_Match;
  CubeField* m_pCubeField = nullptr;
  ItemManager m_Items;
  ItemSlotBar m_Bar;
  EventGroup m_Blocks;
  WorldQuery m_World;
  std::unique_ptr<zyvPC> m_pLocal, m_pTeamMate, m_pOpponent;
  MatchHud m_Hud;
  MatchWorldLink m_Link;
  SpecialAttackManager m_Attacks;
  MatchFingerprint m_Loaded;
};

// The world of the arena kind, loaded by the first input that asks for it. Never freed:
// it lives as long as the process.
FuzzWorld& WorldOf(bool push) {
  static FuzzWorld* worlds[2] = {};
  FuzzWorld*& world = worlds[push ? 1 : 0];
  if (world == nullptr) world = new FuzzWorld(push);
  return *world;
}

// The input's messages and frames against the selected world, through a protocol client,
// the match's rules and a game screen of the input's own.
void RunMessages(FuzzWorld& world, NetFramework* framework, const uint8_t* data, size_t size) {
  GameClient client(framework);
  client.Session().ownRecord.user.playerId = 7;
  client.Match().Records().matchRunning = 1;
  MatchRules rules(world.Link(), client.Session(), client.Match());
  client.Match().SetMatchSink(&rules);
  g_pGameClient = &client;
  // The game screen, loaded by hand over this match, hears what the client handled.
  GameScene scene;
  scene.m_pHud = &world.Hud();
  scene.Create();
  scene.m_nTimeLimit = 180;
  scene.m_bLoaded = 1;
  static BYTE packet[kNetPacketSize];
  // Each message: a selector (below 0xC0: a cube message; else the next two bytes are the
  // id), a payload length byte, up to that many payload bytes, and a byte of frames to step.
  while (size >= 3) {
    const BYTE selector = data[0];
    WORD id = kCubeMessages[selector % (sizeof kCubeMessages / sizeof kCubeMessages[0])];
    if (selector >= 0xB0 && selector < 0xC0) id = kSpecialMessages[selector % 3];
    if (selector >= 0x90 && selector < 0xA0) id = kSceneMessages[selector % 6];
    data += 1, size -= 1;
    if (selector >= 0xC0) {
      id = static_cast<WORD>(data[0] | (data[1] << 8));
      data += 2, size -= 2;
      if (size == 0) break;
    }
    const size_t declared = data[0];
    data += 1, size -= 1;
    const size_t sent = declared < size ? declared : size;
    ShortHeader::Build(packet, id, static_cast<int>(declared));
    memcpy(packet + kNetHeaderSize, data, sent);
    data += sent, size -= sent;
    // Messages that dial a server address they carry stay out.
    if (id != MSG_SERVER_ADDRESSES && id != MSG_RELAY_ADDRESS) {
      if ((selector & 0x20) != 0)
        client.HandlePeerMessage(id, packet, static_cast<UINT>(kNetHeaderSize + sent));
      else
        client.HandleGameMessage(id, packet, static_cast<UINT>(kNetHeaderSize + sent));
      scene.OnNetEvent(id);
      if (scene.m_nElapsed > 180) abort();
    }
    if (size > 0) {
      world.StepFrames(data[0] % 16);
      world.Hud().Update(kFrame * static_cast<float>(data[0] % 16));
      data += 1, size -= 1;
    }
    world.CheckObjects();
  }
  // Slides, falls and chains run to their end.
  world.StepFrames(90);
  world.CheckObjects();
  UIDestroy(&scene.m_pMessageBox);
  scene.m_pHud = nullptr;
  g_pGameClient = nullptr;
  client.Match().SetMatchSink(nullptr);
}

}  // namespace

// Four times the whole match of the seeds (whole_match).
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  UseLongInputs(argc, argv, size_t{64 << 10});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NetFramework* framework = GetFramework();
  if (framework == nullptr || !Ready() || size == 0) return 0;
  // The game's random numbers start the same for every input.
  srand(1);
  FuzzWorld& world = WorldOf((data[0] & 1) != 0);
  world.Select();
  RunMessages(world, framework, data + 1, size - 1);
  world.ResetToLoaded();
  return 0;
}
