// The match and tutorial builders: the bytes each one sends, the match-only ones silent
// while no match runs, and the two broadcasts through the peer layer to the relay.
#include <functional>

#include "net/matchrecords.h"
#include "net/msglogin.h"
#include "net/msgmatch.h"
#include "net/msgroom.h"
#include "shell/roomvalues.h"
#include "testsupport/match_messages_support.h"

namespace {

// Payloads are compared byte for byte, so this must be a float: a sum made in double could round
// to other bits than the builder's.
constexpr float kPi = 3.14159265358979f;

// One builder call with the message id and the exact payload it must put on the wire. The call
// takes the client as an argument, so the table can be built without one.
struct BuilderRow {
  const char* what;
  std::function<void(GameClient&)> call;
  int id;
  Bytes payload;
  // True where the builder must stay silent while matchRunning is 0, false where it sends either
  // way.
  bool matchOnly;
};

// 4242 is the player's own id, which many builders add themselves: SendMsg8049(33) gives the byte
// 33 and then 4242 in four bytes. Arguments may also change order on the way, as in 8122, where
// the id given second is sent first.
std::vector<BuilderRow> Rows() {
  return {
      {"8031", [](GameClient& c) { c.Match().SendMsg8031(); }, 8031, {0}, false},
      {"8049", [](GameClient& c) { c.Match().SendMsg8049(33); }, 8049, Cat({{33}, Le(4242, 4)}), false},
      {"8042", [](GameClient& c) { c.Match().SendMsg8042(1, 2, 3, 4, 5, 6, 7); }, 8042,
       Cat({Le(4242, 4), Fl(1), Fl(2), Fl(3), Fl(4), Fl(5 + kPi), Fl(6), Le(7, 4)}), false},
      {"8043", [](GameClient& c) { c.Match().SendMsg8043(5151, 9, 2, 500, 1, 2, 3); }, 8043,
       Cat({Le(5151, 4), Le(9, 4), {2}, Le(500, 2), Fl(1), Fl(2), Fl(3)}), false},
      {"8044", [](GameClient& c) { c.Match().SendCubeImpact(5151, 7, 300, 1, 2, 3, 4, 5, 6); }, 8044,
       Cat({Le(5151, 4), {7}, Le(300, 2), Fl(1), Fl(2), Fl(3), Fl(4), Fl(5), Fl(6)}), false},
      {"8045", [](GameClient& c) { c.Match().SendCubePosition(7, 9, 1, 2, 3, 5); }, 8045,
       Cat({Le(4242, 4), {7}, Le(9, 2), Fl(1), Fl(2), Fl(3), {5}}), false},
      {"8048", [](GameClient& c) { c.Match().SendMsg8048(1); }, 8048, Cat({Le(4242, 4), {1}}), false},
      {"8090", [](GameClient& c) { c.Match().SendMsg8090(1, 2, 3, 1); }, 8090, Cat({{1}, Fl(1), Fl(2), Fl(3)}), true},
      {"8092", [](GameClient& c) { c.Match().SendMsg8092(11, 1); }, 8092, Cat({Le(11, 4), {1}}), true},
      {"8094", [](GameClient& c) { c.Match().SendMsg8094(12); }, 8094, Le(12, 4), true},
      {"8098", [](GameClient& c) { c.Match().SendMsg8098(); }, 8098, Le(4242, 4), true},
      {"8100", [](GameClient& c) { c.Match().SendMsg8100(2); }, 8100, {2}, true},
      {"8117", [](GameClient& c) { c.Match().SendFlattened(4242, 5151, 2); }, 8117,
       Cat({Le(4242, 4), Le(5151, 4), {2}}), true},
      {"8119", [](GameClient& c) { c.Match().SendMsg8119(1); }, 8119, Cat({Le(4242, 4), {1}}), false},
      {"8122", [](GameClient& c) { c.Match().SendMsg8122(3, 5151); }, 8122, Cat({Le(5151, 4), {3}}), true},
      {"8139", [](GameClient& c) { c.Match().SendMsg8139(); }, 8139, Le(4242, 4), true},
      {"8152", [](GameClient& c) { c.Match().SendTutorialProgress(2.5f, 1); }, 8152,
       Cat({{3}, Le(0x1234, 2), Fl(2.5f), {1}}), false},
      {"8161", [](GameClient& c) { c.Match().SendMsg8161(4, 2); }, 8161, Cat({Le(4242, 4), {4, 2}}), false},
      // The first count is the own team's: the player is on team 1.
      {"8191", [](GameClient& c) { c.Match().SendMsg8191(3, 9); }, 8191, {9, 3}, true},
      {"8193", [](GameClient& c) { c.Match().SendMsg8193(1); }, 8193, Cat({Le(4242, 4), {1}}), true},
      {"8201", [](GameClient& c) { c.Match().SendMsg8201(2); }, 8201, Cat({Le(4242, 4), {2}}), true},
      {"9304", [](GameClient& c) { c.Match().SendMsg9304(99); }, 9304, {99}, false},
  };
}

TEST_F(MatchMessageTest, BuildersSendTheirBytes) {
  GameClient& c = *client_;
  // The team decides the order of the two counts in 8191. On team 1 the own count of 3 goes
  // second, so the bytes are 9, 3.
  c.Session().ownRecord.user.team = 1;
  // The 8152 builder reads these globals when it is called. Lesson 2 goes out as 3, one more than
  // stored, followed by the value in two bytes.
  g_TutorialProgress.tutorialLesson = 2;
  g_TutorialProgress.tutorialValue = 0x1234;
  for (const BuilderRow& row : Rows()) {
    // Set again for each row, because the second half of the loop body leaves it at 0.
    c.Match().Records().matchRunning = 1;
    std::vector<FramedPacket> sent = SentBy([&] { row.call(c); });
    // An assertion that stops the test, since the next lines read sent[0].
    ASSERT_EQ(sent.size(), 1u) << row.what;
    EXPECT_EQ(sent[0].id, row.id) << row.what;
    EXPECT_EQ(sent[0].payload, row.payload) << row.what;
    c.Match().Records().matchRunning = 0;
    // The same call again with the match off: a match-only row must now send nothing, the others
    // still one packet.
    EXPECT_EQ(SentBy([&] { row.call(c); }, row.matchOnly ? 0 : 1).size(), row.matchOnly ? 0u : 1u)
        << row.what << " while no match runs";
  }
}

TEST_F(MatchMessageTest, BroadcastsGoToEveryPeerThroughTheRelay) {
  GameClient& c = *client_;
  // A peer list of two other players.
  Bytes list = Cat({{2}, Le(5151, 4), Bytes(32, 0), Le(6161, 4), Bytes(32, 0)});
  // The list is a count of 2, then an id and 32 further bytes for each peer. The size passed on
  // covers the header as well as the list.
  BuiltPacket peers(MSG_PEER_LIST, list);
  framework_->GetPeer()->SetPeers(peers.bytes, static_cast<UINT>(kNetHeaderSize + list.size()), 4242);
  const PoseRecord pose{1, 2, 10, 20, 30, 1.0f, 0.25f, 0.5f};

  c.Match().BroadcastState(1, 2, 3, 4, 5, 6, 7);
  c.Match().BroadcastPosition(pose);
  // Two broadcasts to two peers make four packets: the state to 5151 and 6161, then the position
  // to the same two. The copies differ in the receiver's id, which closes the payload.
  std::vector<FramedPacket> relayed = Got(NET_RELAY, 4);
  ASSERT_EQ(relayed.size(), 4u);
  EXPECT_EQ(relayed[0].id, MSG_PEER_STATE);
  EXPECT_EQ(relayed[0].payload, Cat({Le(4242, 4), {1, 2, 3, 4}, Fl(5), Fl(6), Fl(7), Le(5151, 4)}));
  EXPECT_EQ(relayed[1].payload, Cat({Le(4242, 4), {1, 2, 3, 4}, Fl(5), Fl(6), Fl(7), Le(6161, 4)}));
  EXPECT_EQ(relayed[2].id, MSG_PEER_POSITION);
  // The heading of 1.0 goes out with half a circle added, as the fifth float of 8042 does. The two
  // rotations after it are sent unchanged.
  EXPECT_EQ(relayed[2].payload,
            Cat({Le(4242, 4), {1, 2}, Fl(10), Fl(20), Fl(30), Fl(1.0f + kPi), Fl(0.25f), Fl(0.5f), Le(5151, 4)}));

  // No match: nothing goes out.
  servers_[NET_RELAY].ClearReceived();
  c.Match().Records().matchRunning = 0;
  c.Match().BroadcastState(1, 2, 3, 4, 5, 6, 7);
  c.Match().BroadcastPosition(pose);
  // Silence gives nothing to wait for. The heartbeat is sent after the broadcasts, and the relay
  // is looked at once the game server has received it.
  c.Login().SendHeartbeat();
  Got(NET_GAME, 1);
  EXPECT_TRUE(servers_[NET_RELAY].Packets().empty());
}

TEST_F(MatchMessageTest, TheClientPublishesTheRoomValues) {
  GameClient& c = *client_;
  c.Session().ownRecord.room.gameKind = 2;
  c.Session().ownRecord.room.mapIndex = 7;
  // Set to another value than gameKind, so that reading the wrong field would show.
  c.Room().Records().roomKind = 1;
  // Stops the test on a null pointer, which the next line would otherwise call through.
  ASSERT_NE(g_pfnRoomGameKind, nullptr);
  EXPECT_EQ(g_pfnRoomGameKind(), 2);
  EXPECT_EQ(g_pfnRoomMapIndex(), 7);
  EXPECT_EQ(CurrentRoomKind(), 1) << "the room kind, not the game kind";
  c.Room().Records().roomKind = 2;
  EXPECT_EQ(CurrentRoomKind(), 2);
  // Destroying the client must take its functions out of the globals, or later callers would reach
  // a client that is gone. From here on c refers to a destroyed object, so the checks read just
  // the globals.
  client_.reset();
  EXPECT_EQ(g_pfnRoomGameKind, nullptr);
  EXPECT_EQ(g_pfnRoomMapIndex, nullptr);
  EXPECT_EQ(g_pfnRoomKind, nullptr);
}

}  // namespace
