// The message list and what is expanded from it: ids, names and sizes checked against
// values copied by hand from the protocol's catalogue, the pump's end-of-drain ids,
// lookups of ids the protocol does not have, and the dispatch table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "net/messagedispatch.h"
#include "net/messages.h"

namespace {

// A received record as later code declares one, tied to its message's size.
#pragma pack(push, 1)
struct ChatRecord {
  // One byte here, 21 for the sender and 145 for the text make 167, the received size listed for
  // MSG_CHAT below. Changing an array length breaks that match.
  BYTE kind;
  char sender[21];
  char text[145];
};
#pragma pack(pop)
ZYV_RECEIVED_RECORD(MSG_CHAT, ChatRecord);

TEST(MessageList, IdsNamesAndSizesAreTheCatalogues) {
  struct Case {
    WORD id;
    const char* name;
    message::Direction direction;
    // A set of bits, since one message may travel on several connections, as MSG_PEER_STATE does
    // on Relay and Peer.
    BYTE connections;
    int sent;
    // In these rows a size is -1 when the message does not travel in that direction. For a list it
    // covers only the part before the entries.
    int received;
    // Size of one repeated entry, or 0 without any. A room list with one room is thus 3 + 36 = 39
    // bytes.
    int item;
  };
  const Case cases[] = {
      {1, "MSG_RELAY_LOGIN", message::ToServer, message::Relay, 54, -1, 0},
      {1000, "MSG_VERSION_CHECK", message::ToServer, message::Login, 25, -1, 0},
      {2002, "MSG_LOGIN_RESULT", message::ToClient, message::Login, -1, 1, 1},
      {8004, "MSG_ROOM_LIST", message::ToClient, message::Game, -1, 3, 36},
      {8034, "MSG_CHAT", message::Both, message::Game, 163, 167, 0},
      {8035, "MSG_PEER_STATE", message::Both, message::Relay | message::Peer, 24, 24, 0},
      {8143, "MSG_PLAYER_SUMMARY", message::ToClient, message::Game, -1, 107, 0},
      {8700, "MSG_PEER_HELLO", message::ToServer, message::Peer, 27, -1, 0},
      {9050, "MSG_USER_LIST", message::ToClient, message::Messenger, -1, 1032, 0},
      {9422, "MSG_UPGRADE_TABLE", message::ToClient, message::Game, -1, 1, 192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const message::Info* info = message::Find(c.id);
    // Must stop the test on failure, because info is dereferenced below.
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(MessageName(c.id), c.name);
    EXPECT_EQ(info->direction, c.direction);
    EXPECT_EQ(info->connections, c.connections);
    EXPECT_EQ(info->sent, c.sent);
    EXPECT_EQ(info->received, c.received);
    EXPECT_EQ(info->item, c.item);
  }
  EXPECT_EQ(MSG_LOGIN, 2001);
  EXPECT_EQ(MSG_UPGRADE_TABLE, 9422);
  // Adding or removing a message means changing this count too.
  EXPECT_EQ(message::kCount, 173u);
}

TEST(MessageList, EveryIdAndNameIsListedOnceAndNamesFollowTheEnum) {
  std::set<WORD> ids;
  std::set<std::string> names;
  for (const message::Info& info : message::kTable) {
    // insert reports false in second when the value was already there, which exposes a duplicate.
    EXPECT_TRUE(ids.insert(info.id).second) << info.id;
    EXPECT_TRUE(names.insert(info.name).second) << info.name;
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(std::string(info.name).rfind("MSG_", 0), 0u) << info.name;
    // Compares addresses: Find must return the table's own entry, not a copy or another entry with
    // the same id.
    EXPECT_EQ(message::Find(info.id), &info);
  }
// Expanded once per listed message. #name turns the enum's name into text to compare with the
// stored name, and the trailing arguments swallow the other columns.
#define ZYV_CHECK_NAME(id, name, ...) EXPECT_STREQ(MessageName(name), #name);
  ZYV_MESSAGES(ZYV_CHECK_NAME)
#undef ZYV_CHECK_NAME
}

TEST(MessageList, TheMessagesThatEndTheDrainAreThePumps) {
  // The game server's and the messenger's ids after which the pump returns at once.
  const std::set<WORD> ends = {8004, 8006, 8010, 8013, 8016, 8017, 8020, 8021, 8022, 8027, 8028, 8029, 8030,
                               8032, 8033, 8034, 8053, 8056, 8060, 8101, 8104, 8111, 8113, 8116, 8128, 8130,
                               8132, 8135, 8138, 8151, 8153, 8154, 8155, 8194, 8197, 8199, 8201, 8202, 8301,
                               8705, 9302, 9303, 9405, 9005, 9007, 9020, 9022, 9024, 9031};
  std::set<WORD> listed;
  for (const message::Info& info : message::kTable)
    if (MessageEndsDrain(info.id)) listed.insert(info.id);
  // Comparing whole sets catches an id that wrongly ends the drain as well as one that fails to.
  EXPECT_EQ(listed, ends);
}

TEST(MessageList, IdsTheProtocolDoesNotHaveAreNotFound) {
  // Covers both ends of the WORD range and gaps between ids.
  for (WORD id : {0, 3, 999, 8007, 8008, 8300 - 1, 9423, 9425, 65535}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(message::Find(id), nullptr);
    EXPECT_EQ(message::IndexOf(id), -1);
    // An unknown id has a null name, not an empty one, so callers must check before printing it.
    EXPECT_EQ(MessageName(id), nullptr);
    EXPECT_FALSE(MessageEndsDrain(id));
  }
}

// Notes each call as text, so that one comparison at the end shows which handlers ran, in what
// order and with what length.
class Receiver {
 public:
  void OnChat(const BYTE* packet, UINT length) {
    calls.push_back("chat " + std::to_string(length) + " " + Text(packet));
  }
  void OnHeartbeat(const BYTE*, UINT length) { calls.push_back("heartbeat " + std::to_string(length)); }
  // Skips the first 4 bytes of the packet and needs a zero byte to end the text.
  static std::string Text(const BYTE* packet) { return reinterpret_cast<const char*>(packet + 4); }
  std::vector<std::string> calls;
};

TEST(MessageDispatch, RunsTheHandlerOfEachRegisteredMessage) {
  MessageDispatch<Receiver> dispatch;
  EXPECT_TRUE(dispatch.Register(MSG_CHAT, &Receiver::OnChat));
  EXPECT_TRUE(dispatch.Register(MSG_HEARTBEAT, &Receiver::OnHeartbeat));
  // Neither an id the protocol lacks nor a message the client only sends gets a slot.
  EXPECT_FALSE(dispatch.Register(8007, &Receiver::OnChat));
  EXPECT_FALSE(dispatch.Register(MSG_LOGIN, &Receiver::OnChat));

  Receiver receiver;
  const BYTE packet[] = {0, 0, 0, 0, 'h', 'i', 0};
  EXPECT_TRUE(dispatch.Dispatch(&receiver, MSG_CHAT, packet, sizeof packet));
  // The length is passed on as given: 8 exceeds the 7-byte array, which is harmless only because
  // OnHeartbeat never reads the packet.
  EXPECT_TRUE(dispatch.Dispatch(&receiver, MSG_HEARTBEAT, packet, 8));
  EXPECT_FALSE(dispatch.Dispatch(&receiver, MSG_ROOM_LIST, packet, sizeof packet));  // no handler yet
  EXPECT_FALSE(dispatch.Dispatch(&receiver, 8007, packet, sizeof packet));
  // Exactly two entries also prove that the two refused dispatches called nothing.
  EXPECT_EQ(receiver.calls, (std::vector<std::string>{"chat 7 hi", "heartbeat 8"}));
  EXPECT_EQ(dispatch.Find(MSG_ROOM_LIST), nullptr);
}

}  // namespace
