// The bench of the item and event-object tests: the protocol client on loopback servers
// recording what the match objects send, the match's rules as its sink, the match world's
// link handing the client the world's items, item bar and event group (and recording
// stand-ins for the characters), and wire records built field by field.
#pragma once

#include <cstring>

#include <memory>

#include "match/matchrules.h"
#include "match/matchworld.h"
#include "match/matchworldlink.h"
#include "net/matchwire.h"
#include "net/msgmatch.h"
#include "recording_match_link.h"
#include "testsupport/game_messages_support.h"

// The bytes of a packed wire record.
template <typename Record>
Bytes RecordBytes(const Record& record) {
  Bytes out(sizeof(Record));
  memcpy(out.data(), &record, sizeof(Record));
  return out;
}

template <typename T>
T PacketValue(const FramedPacket& packet, size_t offset) {
  T value{};
  if (offset + sizeof(T) <= packet.payload.size()) memcpy(&value, packet.payload.data() + offset, sizeof(T));
  return value;
}

class MatchObjectBench : public GameMessages {
 protected:
  void SetUp() override {
    GameMessages::SetUp();
    client_->Match().Records().matchRunning = 1;
    world_.m_pSender = &client_->Match();
    world_.m_pSession = &client_->Session();
    rules_ = std::make_unique<MatchRules>(link_, client_->Session(), client_->Match());
    client_->Match().SetMatchSink(rules_.get());
  }
  void TearDown() override {
    client_->Match().SetMatchSink(nullptr);
    GameMessages::TearDown();
  }
  // Message 8091: an item of world type `type` placed by the server.
  void Place(INT type, INT id, float x, float y, float z) {
    ItemCreatePayload record{type, id, x, y, z};
    Handle(MSG_ITEM_CREATE, RecordBytes(record));
  }
  // Message 8093: player `taker` took item `id` of world type `type` at (x, y, z).
  void Taken(INT type, INT id, INT taker, float x = 0, float y = 0, float z = 0) {
    ItemTakenPayload record{type, id, x, y, z, {0, 0}, taker};
    Handle(MSG_ITEM_TAKEN, RecordBytes(record));
  }

  // Message 8095: player `user` used an item of world type `type`.
  void Used(INT user, INT type) {
    ItemUsedPayload record{0, user, type};
    Handle(MSG_ITEM_USED, RecordBytes(record));
  }

  // The world's link with recording stand-ins for the characters (the world has no HUD).
  struct Link : MatchWorldLink {
    using MatchWorldLink::MatchWorldLink;
    MatchCharacter* LocalCharacter() override { return characters.LocalCharacter(); }
    MatchCharacter* const* RemoteCharacters(INT* count) override { return characters.RemoteCharacters(count); }

    RecordingLink characters;
  };
  MatchWorld world_;
  Link link_{world_};
  std::unique_ptr<MatchRules> rules_;
};
