// The bench of the match message tests: the client of the game-message bench with a
// running match in an each-for-himself room and a recording match world registered.
// The world holds the local character 4242 (team 0) and the remote entries 5151 (team 1),
// 6161 (team 0), an empty entry, 7171 (team 1) and a second character of 6161 ("P6161b");
// the room's members are 5151 "Pal", 6161 and 7171.
#pragma once

#include <cstring>

#include "testsupport/game_messages_support.h"
#include "net/matchlink.h"
#include "recording_match_link.h"

inline Bytes Fl(float value) {
  DWORD bits;
  memcpy(&bits, &value, sizeof(bits));
  return Le(bits, 4);
}

class MatchMessages : public GameMessages {
 protected:
  static constexpr INT kPal = 5151;
  static constexpr INT kMate = 6161;
  static constexpr INT kFar = 7171;

  void SetUp() override {
    GameMessages::SetUp();
    InRoom({kPal, kMate, kFar});
    CopyField(client_->members[0].user.profile.nickname, "Pal");
    client_->ownRecord.room.roomMode = 1;
    client_->ownRecord.room.gameKind = 1;
    client_->matchRunning = 1;
    local_ = link_.SetLocal(kOwnId, 0);
    link_.AddRemote(kPal, 1);
    link_.AddRemote(kMate, 0);
    link_.AddRemote(0, 0);
    far_ = link_.AddRemote(kFar, 1);
    link_.AddRemote(kMate, 0, "P6161b");
    client_->SetMatchLink(&link_);
  }
  void TearDown() override {
    if (client_ != nullptr) client_->SetMatchLink(nullptr);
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

  RecordingLink link_;
  RecordingLink::Character* local_ = nullptr;
  RecordingLink::Character* far_ = nullptr;
};
