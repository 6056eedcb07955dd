// Feeds arbitrary received messages through the protocol client's dispatch into a data
// kit arena loaded as a match loads it (with its items, item bar and 100-ton blocks),
// behind the match world's link and the match's rules, with frames of the cube field, the items and the blocks
// stepped between them: no handler or object may read or write outside its stores, every
// cube stays at a finite position inside the grid, the bar holds only known kinds and
// every block a known state. The special attacks' hammers swing behind the same link; the
// local player and two others are the match's own characters, loaded from the kit and run
// by their state machines between the messages; the HUD board takes what the messages show,
// and the game screen, loaded by hand, the messages it acts on.
// Runs in the game folder the data kit fills, under a display (the arena's meshes load
// onto a device).
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "gamescreen/gamescene.h"
#include "hud/zyvgameui.h"
#include "kzoutput.h"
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
#include "net/netframework.h"
#include "shell/matchlinks.h"
#include "shell/worldquery.h"
#include "testsupport/kit_arena.h"
#include "vyr.h"

// What the display stack keeps for the life of the process is not the game's.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  return "leak:libdbus\nleak:libX11\nleak:libxcb\nleak:libGLX\nleak:libGL\nleak:_dri.so\nleak:libgallium\n"
         "leak:libLLVM\nleak:libSDL2\n";
}

namespace {

constexpr float kFrame = 1.0f / 30.0f;
// The ids that reach cubes, which most messages should carry.
const WORD kCubeMessages[] = {MSG_CUBE_PUSH, MSG_CUBE_IMPACT, MSG_CUBE_POSITION, MSG_BOMB_CHAIN,
                              // The items, the item bar and the 100-ton blocks.
                              MSG_ITEM_CREATE, MSG_ITEM_TAKEN, MSG_ITEM_USED, MSG_EVENT_OBJECT, MSG_COUNTERS_B};
// The special attack's messages, chosen by the selectors 0xB0 to 0xBF.
const WORD kSpecialMessages[] = {MSG_SPECIAL_STATE, MSG_SPECIAL_GAUGE, MSG_KILL_LINE};
// The game screen's messages, chosen by the selectors 0x90 to 0x9F: ranks, times and texts.
const WORD kSceneMessages[] = {MSG_MATCH_RESULT, MSG_TEAM_MATCH_RESULT, MSG_CHAT,
                               MSG_TIME,         MSG_RESULT_VALUES,     MSG_LOCATION};

// The match world's link, with the HUD board the input's match makes.
class FuzzWorldLink final : public MatchWorldLink {
 public:
  using MatchWorldLink::MatchWorldLink;
  MatchHudLink* Hud() override { return hud; }
  MatchGauge* HpGauge() override { return nullptr; }
  MatchGauge* BoosterGauge() override { return nullptr; }

  MatchHud* hud = nullptr;
};

// A loaded character of `team` in the world.
std::unique_ptr<zyvPC> MakeCharacter(INT player_id, INT team, WorldQuery* world, MatchWorld& match) {
  auto pc = std::make_unique<zyvPC>(player_id);
  pc->m_nTeam = team;
  pc->m_pWorld = world;
  pc->m_pMatchWorld = &match;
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
    if (chdir(BX_GAME_FOLDER) != 0) return false;
    g_pfnRoomGameKind = &RoomKind;
    g_pfnRoomKind = &RoomKind;
    return VYRCreate(0) && VYRCreateWindowFrame(u"fuzz", 1, 64, 48, nullptr, nullptr, 0) && VYRCreateDevice(32);
  }();
  return ready;
}

// The kit's first normal arena (every cube kind) or its first push arena.
void LoadArena(bool push, WorldQuery* world, MatchWorld& match) {
  g_nRoomKind = push ? 2 : 1;
  LoadKitArena(match, 0);
  // The items, the item bar and the 100-ton blocks of the arena.
  match.m_pItemManager = new ItemManager();
  match.m_pItemManager->LoadMeshes(0);
  match.m_pItemSlotBar = new ItemSlotBar();
  match.m_pItemSlotBar->SetSlotCount(5);
  match.m_pItemSlotBar->Create();
  match.m_pEventGroup = new EventGroup();
  match.m_pEventGroup->m_pMatchWorld = &match;
  match.m_pEventGroup->CreateEventObjects(EVENT_OBJECT_FRAMES, match.m_pMap->Model());
  world->Init(match.m_pMap, match.m_pStaticObjects, match.m_pCubeField, nullptr, nullptr, match.m_pItemManager,
              match.m_pEventGroup);
  match.m_pCubeField->SetWorldQuery(world);
}

template <typename Object>
void CloseObject(Object*& object) {
  object->Release();
  delete object;
  object = nullptr;
}

void CloseArena(MatchWorld& match) {
  CloseObject(match.m_pEventGroup);
  CloseObject(match.m_pItemSlotBar);
  CloseObject(match.m_pItemManager);
  CloseKitArena(match);
}

void StepFrames(MatchWorld& match, int frames) {
  for (int i = 0; i < frames; ++i) {
    match.m_pCubeField->Update(kFrame);
    match.m_pLocalPlayer->UpdateState(kFrame);
    for (zyvPC* pc : match.m_vRemotePlayers) pc->UpdateState(kFrame);
    if (match.m_pSpecialAttack != nullptr) match.m_pSpecialAttack->Update(kFrame);
    match.m_pItemManager->Update(kFrame);
    match.m_pEventGroup->Update(kFrame);
  }
}

// The hammer template read once from the data kit; every input's hammers are copied
// from it, and the input's manager hands it back before it is released.
zyvSAHammer* KitHammer() {
  static zyvSAHammer* hammer = [] {
    auto* loaded = new zyvSAHammer();
    loaded->Create();
    return loaded;
  }();
  return hammer;
}

// The special attacks of the input's match: their manager in the world, whose rings test
// the local player.
struct SpecialAttacks {
  SpecialAttacks(WorldQuery* world, zyvPC* local, MatchWorld& match) : match(match) {
    manager.m_pTemplate = KitHammer();
    manager.m_pWorld = world;
    manager.m_pMatchWorld = &match;
    match.m_pSpecialAttack = &manager;
    world->Init(match.m_pMap, match.m_pStaticObjects, match.m_pCubeField, nullptr, local, match.m_pItemManager,
                match.m_pEventGroup);
  }
  ~SpecialAttacks() {
    match.m_pSpecialAttack = nullptr;
    manager.m_pTemplate = nullptr;
    manager.Release();
  }
  MatchWorld& match;
  SpecialAttackManager manager;
};

void CheckCubes(const MatchWorld& match) {
  for (zyvCubeObj* cube : match.m_pCubeField->m_Cubes) {
    __KZVECTOR at;
    cube->GetPosition(&at);
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) abort();
    if (std::fabs(at.x) > MAP_HALF_EXTENT || std::fabs(at.z) > MAP_HALF_EXTENT) abort();
  }
  for (INT kind : match.m_pItemSlotBar->m_nSlotKind)
    if (kind < -1 || kind >= ITEM_KINDS) abort();
  for (const zyvEventObj* block : match.m_pEventGroup->m_Events)
    if (block->m_nState < EVENT_IDLE || block->m_nState > EVENT_RECOVERING) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NetFramework* framework = GetFramework();
  if (framework == nullptr || !Ready() || size == 0) return 0;
  WorldQuery world;
  MatchWorld match;
  LoadArena((data[0] & 1) != 0, &world, match);
  ++data, --size;
  GameClient client(framework);
  client.ownRecord.user.playerId = 7;
  client.matchRunning = 1;
  FuzzWorldLink link(match);
  std::unique_ptr<zyvPC> local = MakeCharacter(7, 1, &world, match);
  local->m_bLocal = 1;
  std::unique_ptr<zyvPC> team_mate = MakeCharacter(8, 1, &world, match);
  std::unique_ptr<zyvPC> opponent = MakeCharacter(9, 2, &world, match);
  match.m_pLocalPlayer = local.get();
  match.m_vRemotePlayers = {team_mate.get(), opponent.get()};
  // The HUD board takes the words, kill lines, counter and gauge values the messages carry.
  MatchHud hud;
  hud.m_nPlayers = 3;
  hud.Create();
  link.hud = &hud;
  MatchRules rules(client);
  client.SetMatchLink(&link);
  client.SetMatchSink(&rules);
  g_pGameClient = &client;
  std::optional<SpecialAttacks> attacks;
  attacks.emplace(&world, local.get(), match);
  // The game screen, loaded by hand over this match, hears what the client handled.
  match.m_pMatchHud = &hud;
  GameScene scene;
  scene.m_pHud = &hud;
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
      StepFrames(match, data[0] % 16);
      hud.Update(kFrame * static_cast<float>(data[0] % 16));
      data += 1, size -= 1;
    }
    CheckCubes(match);
    CheckCharacter(*local);
  }
  // Slides, falls and chains run to their end.
  StepFrames(match, 90);
  CheckCubes(match);
  UIDestroy(&scene.m_pMessageBox);
  scene.m_pHud = nullptr;
  match.m_pMatchHud = nullptr;
  g_pGameClient = nullptr;
  client.SetMatchSink(nullptr);
  client.SetMatchLink(nullptr);
  attacks.reset();
  hud.Release();
  match.m_pLocalPlayer = nullptr;
  match.m_vRemotePlayers.clear();
  for (zyvPC* pc : {local.get(), team_mate.get(), opponent.get()}) pc->Release();
  CloseArena(match);
  return 0;
}
