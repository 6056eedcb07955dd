// What a screen's benchmark sets up before it makes the screen: the game folder as the
// current one (the data kit's pictures and models), the engine's device, the host with
// its font, and a game client of its own at `location` for the screen to read; and a
// screen's model view drawn bare.
#pragma once

#include <cstdio>
#include <filesystem>

#include "engine_frame.h"
#include "fx/zyvmesheffect.h"
#include "net/gameclient.h"
#include "net/msgmatch.h"
#include "net/netframework.h"
#include "testsupport/silent_host.h"

namespace bench {

inline GameClient* OpenScreenWorld(const char* game_folder, const WCHAR* title, SilentHost* host, int location,
                                   float elapsed) {
  std::filesystem::current_path(game_folder);
  CreateEngineDevice(title);
  InstallEffectHooks();  // as the game does when it starts: model views draw their effects
  if (FontResource::Create(&host->font)) host->font->SetParams(u"Verdana", 12, 600, 0);
  host->elapsed = elapsed;
  auto* client = new GameClient(GetFramework());
  client->Session().clientLocation = location;
  g_pGameClient = client;
  SetScreenHost(host);
  return client;
}

// A mesh effect's own draw, as the game's model views make it.
inline int DrawEffectBare(zyvActor* actor, float seconds) {
  auto* effect = dynamic_cast<zyvMeshEffect*>(actor);
  return effect != nullptr ? effect->Render(seconds) : 0;
}

// A screen's model view drawn bare, its effects included.
inline void DrawScreenViewBare(const zyvUICModelView* view, float seconds, bool cell_shaded) {
  DrawViewBare(view, seconds, cell_shaded, &DrawEffectBare);
}

// The room a screen is shown for, with its players: the own record first, then one
// member for each further player. `player(user, index)` fills player `index`
// (0 for the own record).
struct RoomSetting {
  int mode;
  int kind;
  int map;
  int players;
};

template <class FillPlayer>
void SeatRoom(GameClient* client, const RoomSetting& setting, FillPlayer player) {
  RoomPart& room = client->Session().ownRecord.room;
  room.roomMode = setting.mode;
  room.gameKind = setting.kind;
  room.mapIndex = setting.map;
  room.memberCount = setting.players;
  player(&client->Session().ownRecord.user, 0);
  for (int index = 1; index < setting.players; ++index) {
    MemberRecord member;
    player(&member.user, index);
    client->Session().members.push_back(member);
  }
}

// Player `slot` (1 to 8) of a match room: a robot and look by its slot, two arms.
inline void MatchPlayer(UserRecord* user, int slot) {
  snprintf(user->accountName, sizeof(user->accountName), "player%d", slot);
  snprintf(user->profile.nickname, sizeof(user->profile.nickname), "Player%d", slot);
  user->playerId = 1000 + slot;
  user->order = slot;
  user->profile.mechroIndex = slot;
  user->profile.avatarValue = slot;
  user->profile.slotCount = 2;
  user->profile.hpMax = 500;
  user->profile.bpMax = 300;
  user->profile.statA = 100;
  user->profile.arms[0] = ArmInfo{13001 + slot, 1, 40, 500, 30, 10, 1500, 0};
  user->profile.arms[1] = ArmInfo{13010 + slot, 1, 40, 800, 20, 5, 1500, 0};
}

// The world of a match screen: the screen world with a room of `players` robots on the
// kit's first arena, and a three-minute match.
inline GameClient* OpenMatchWorld(const char* game_folder, const WCHAR* title, SilentHost* host, int players,
                                  float elapsed) {
  GameClient* client = OpenScreenWorld(game_folder, title, host, 8, elapsed);
  SeatRoom(client, RoomSetting{1, 1, 2, players}, [](UserRecord* user, int index) { MatchPlayer(user, index + 1); });
  client->Match().Records().matchTime = 180;
  return client;
}

}  // namespace bench
