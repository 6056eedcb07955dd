// The bench of the lobby, room, shop and factory message tests: the client with its
// connections up, a known own player (id 4242, nickname "Hero") and ways to hand it one
// game-server message and to read what the game server got from one call.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "net/messages.h"
#include "net/msglogin.h"
#include "net/msgroom.h"
#include "testsupport/client_test_support.h"

inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A packet whose header declares `declared` payload bytes while the buffer behind it
// holds `full` and stale 0xEE bytes after that.
struct CutPacket {
  CutPacket(int id, const Bytes& full, int declared) {
    memset(bytes, 0xEE, sizeof(bytes));
    memcpy(bytes + kNetHeaderSize, full.data(), std::min<size_t>(full.size(), kNetMaxReceivePayload));
    ShortHeader::Build(bytes, id, declared);
  }
  BYTE bytes[kNetPacketSize];
};

class GameMessages : public ClientBench {
 protected:
  static constexpr INT kOwnId = 4242;

  void SetUp() override {
    ClientBench::SetUp();
    ConnectAll();
    GameClient& c = *client_;
    c.Session().ownRecord.user.playerId = kOwnId;
    CopyField(c.Session().ownRecord.user.profile.nickname, "Hero");
    CopyField(c.Session().ownRecord.user.accountName, "acct");
  }
  // Hands one game-server message to the pump's route; true when it ends the drain.
  bool Handle(int id, const Bytes& payload) {
    BuiltPacket packet(id, payload);
    return client_->HandleGameMessage(static_cast<WORD>(id), packet.bytes,
                                      static_cast<UINT>(kNetHeaderSize + payload.size()));
  }
  bool HandleCut(int id, const Bytes& full, int declared) {
    CutPacket packet(id, full, declared);
    return client_->HandleGameMessage(static_cast<WORD>(id), packet.bytes, kNetPacketSize);
  }
  // What the game server received from one call (nothing: an empty list).
  std::vector<FramedPacket> SentBy(const std::function<void()>& call, size_t expected = 1) {
    servers_[NET_GAME].ClearReceived();
    call();
    // A marker after the call tells when everything the call sent has arrived.
    client_->Login().SendHeartbeat();
    std::vector<FramedPacket> got = Got(NET_GAME, expected + 1);
    if (!got.empty() && got.back().id == MSG_HEARTBEAT) got.pop_back();
    return got;
  }
  MemberRecord Member(INT playerId, const char* nickname) {
    MemberRecord member;
    member.user.playerId = playerId;
    CopyField(member.user.profile.nickname, nickname);
    return member;
  }
  // Puts the player in a room with these members.
  void InRoom(std::initializer_list<INT> memberIds) {
    GameClient& c = *client_;
    c.Session().members.clear();
    for (INT id : memberIds) c.Session().members.push_back(Member(id, ("m" + std::to_string(id)).c_str()));
    c.Session().ownRecord.room.memberCount = static_cast<INT>(memberIds.size()) + 1;
    c.Room().Records().inRoom = 1;
  }
};
