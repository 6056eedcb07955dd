// The bench of the match message tests: the client of the game-message bench with a
// running match in an each-for-himself room, and a recording match world (the match's
// tests register the match's rules over it as the client's sink).
// The world holds the local character 4242 (team 0) and the remote entries 5151 (team 1),
// 6161 (team 0), an empty entry, 7171 (team 1) and a second character of 6161 ("P6161b");
// the room's members are 5151 "Pal", 6161 and 7171.
#pragma once

#include <cstring>

#include <initializer_list>
#include <string>
#include <vector>

#include "match/matchlink.h"
#include "net/msgmatch.h"
#include "recording_match_link.h"
#include "testsupport/game_messages_support.h"

inline Bytes Fl(float value) {
  DWORD bits;
  memcpy(&bits, &value, sizeof(bits));
  return Le(bits, 4);
}

// A character message: the player id at 0, then bytes.
inline Bytes Who(INT id, std::initializer_list<uint8_t> rest = {}) {
  Bytes out = Le(id, 4);
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}
inline Bytes Stats(INT id, int statA, int hpMax, int bpMax) {
  return At(14 + 16, {{0, Le(id, 4)}, {4, Le(statA, 2)}, {6, Le(hpMax, 2)}, {8, Le(bpMax, 2)}, {14, Le(13001, 4)}});
}
inline Bytes StatsUpdate(INT id, int statA, int hpMax, int bpMax) {
  return At(1 + 94, {{0, {1}}, {1, Le(id, 4)}, {5, Le(statA, 2)}, {7, Le(hpMax, 2)}, {9, Le(bpMax, 2)}});
}

// Character, item and hit messages.
inline Bytes PeerState(INT id, float x) {
  return At(24, {{0, Le(id, 4)}, {4, {1, 2, 3, 4}}, {8, Fl(x)}, {12, Fl(2)}, {16, Fl(3)}, {20, Le(4242, 4)}});
}
inline Bytes ItemCreate(INT kind, INT id, float x = 1) {
  return At(20, {{0, Le(kind, 4)}, {4, Le(id, 4)}, {8, Fl(x)}, {12, Fl(2)}, {16, Fl(3)}});
}
inline Bytes ItemTaken(INT taker, float x = 1) {
  return At(26, {{0, Le(3, 4)}, {4, Le(11, 4)}, {8, Fl(x)}, {12, Fl(2)}, {16, Fl(3)}, {22, Le(taker, 4)}});
}
inline Bytes Flattened(INT attacker, INT victim, uint8_t cause) {
  return Cat({Le(attacker, 4), Le(victim, 4), {cause}});
}
inline Bytes Hp(INT id, int hp, uint8_t kind) { return Cat({Le(id, 4), Le(hp, 2), {kind}}); }
inline Bytes Status(INT id, uint8_t status, uint8_t value, uint8_t second) { return Who(id, {status, value, second}); }
inline Bytes KillLine(INT second, INT first, uint8_t cause) { return Cat({Le(second, 4), Le(first, 4), {cause}}); }

// The moves, shots and rocket arm messages of player `id`, their floats 1, 2, 3... in order
// (the shot's aim pitch 0.5), the position's receiver the player 4242.
inline Bytes PeerPlace(INT id) {
  return At(
      34,
      {{0, Le(id, 4)}, {6, Fl(1)}, {10, Fl(2)}, {14, Fl(3)}, {18, Fl(4)}, {22, Fl(5)}, {26, Fl(6)}, {30, Le(4242, 4)}});
}
inline Bytes Shot(INT id) { return At(24, {{0, Le(id, 4)}, {8, Fl(1)}, {12, Fl(2)}, {16, Fl(3)}, {20, Fl(0.5f)}}); }
inline Bytes RocketFire(INT id) {
  return At(
      32,
      {{0, Le(id, 4)}, {4, Fl(1)}, {8, Fl(2)}, {12, Fl(3)}, {16, Fl(4)}, {20, Fl(5)}, {24, Fl(6)}, {28, Le(77, 4)}});
}
inline Bytes RocketHit(INT id) {
  return At(23, {{0, Le(id, 4)}, {4, Le(9, 4)}, {8, {2}}, {9, Le(500, 2)}, {11, Fl(1)}, {15, Fl(2)}, {19, Fl(3)}});
}

inline Bytes CubeImpact(INT owner, uint8_t key, float hitX) {
  return At(31, {{0, Le(owner, 4)},
                 {4, {key}},
                 {5, Le(300, 2)},
                 {7, Fl(hitX)},
                 {11, Fl(2)},
                 {15, Fl(3)},
                 {19, Fl(4)},
                 {23, Fl(5)},
                 {27, Fl(6)}});
}
inline Bytes CubePosition(INT player) {
  return At(20, {{0, Le(player, 4)}, {4, {7}}, {5, Le(9, 2)}, {7, Fl(1)}, {11, Fl(2)}, {15, Fl(3)}, {19, {5}}});
}

// The match messages the client handles while no match runs.
inline bool ActsAnyTime(int id) {
  for (int anyTime : {8049, 8151, 8153, 8155, 8161, 8172, 8195, 8033, 8113, 9301, 9302, 9303}) {
    if (id == anyTime) return true;
  }
  return false;
}

// One match message and the calls it makes on the match world.
struct MatchCallRow {
  const char* what;
  int id;
  Bytes payload;
  std::vector<std::string> calls;
};

class MatchMessageTest : public GameMessages {
 protected:
  static constexpr INT kPal = 5151;
  static constexpr INT kMate = 6161;
  static constexpr INT kFar = 7171;

  void SetUp() override {
    GameMessages::SetUp();
    InRoom({kPal, kMate, kFar});
    CopyField(client_->Session().members[0].user.profile.nickname, "Pal");
    client_->Session().ownRecord.room.roomMode = 1;
    client_->Session().ownRecord.room.gameKind = 1;
    client_->Match().Records().matchRunning = 1;
    local_ = link_.SetLocal(kOwnId, 0);
    link_.AddRemote(kPal, 1);
    link_.AddRemote(kMate, 0);
    link_.AddRemote(0, 0);
    far_ = link_.AddRemote(kFar, 1);
    link_.AddRemote(kMate, 0, "P6161b");
  }
  void TearDown() override {
    if (client_ != nullptr) client_->Match().SetMatchSink(nullptr);
    GameMessages::TearDown();
  }
  // Hands one message to the pump's route for its connection: the peer messages come
  // through the relay, every other one from the game server.
  void Handle(int id, const Bytes& payload) {
    BuiltPacket packet(id, payload);
    Route(id, packet.bytes, static_cast<UINT>(kNetHeaderSize + payload.size()));
  }
  void HandleCut(int id, const Bytes& full, int declared) {
    CutPacket packet(id, full, declared);
    Route(id, packet.bytes, kNetPacketSize);
  }
  void Route(int id, const BYTE* packet, UINT length) {
    if (id == MSG_PEER_STATE || id == MSG_PEER_POSITION) {
      client_->HandleRelayMessage(static_cast<WORD>(id), packet, length);
    } else {
      client_->HandleGameMessage(static_cast<WORD>(id), packet, length);
    }
  }
  // The calls one message made.
  std::vector<std::string> CallsOf(int id, const Bytes& payload) {
    link_.calls.clear();
    Handle(id, payload);
    return link_.calls;
  }
  // Each row's calls while the match runs, and while none runs only the calls of the
  // messages handled any time.
  void ExpectRowCalls(const std::vector<MatchCallRow>& rows) {
    for (const MatchCallRow& row : rows) {
      client_->Match().Records().matchRunning = 1;
      local_->special_ = 0;
      EXPECT_EQ(CallsOf(row.id, row.payload), row.calls) << row.what;
      client_->Match().Records().matchRunning = 0;
      local_->special_ = 0;
      EXPECT_EQ(CallsOf(row.id, row.payload), ActsAnyTime(row.id) ? row.calls : std::vector<std::string>{})
          << row.what << " while no match runs";
    }
  }
  // Every row's message cut to each length, by its payload and by its declared size.
  void HandleEveryCut(const std::vector<MatchCallRow>& rows) {
    for (const MatchCallRow& row : rows) {
      for (size_t cut = 0; cut < row.payload.size(); ++cut) {
        const Bytes& full = row.payload;
        Handle(row.id, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
        HandleCut(row.id, full, static_cast<int>(cut));
      }
    }
  }

  RecordingLink link_;
  RecordingLink::Character* local_ = nullptr;
  RecordingLink::Character* far_ = nullptr;
};
