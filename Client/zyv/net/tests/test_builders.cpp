/*
 * Calls the client's send methods and compares the packets that reach the test servers with
 * layouts written out by hand. The fixture fills the session, messenger and login records that the
 * builders draw on, and Sent isolates the packet of a single call. The table of layouts runs in
 * order on one client, so a send that changes a record affects the rows after it. Two more tests
 * cover a name too long for its field and the friend list being emptied by its own request.
 */
#include <gtest/gtest.h>

#include <functional>

#include "net/messages.h"
#include "net/msglogin.h"
#include "net/msgmessenger.h"
#include "testsupport/client_test_support.h"

namespace {

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

class Builders : public ClientBench {
 protected:
  // Values that meet in one message differ from each other, so two swapped fields change the
  // payload: the status message carries location 5, room value 3 and room 77.
  void SetUp() override {
    ClientBench::SetUp();
    ConnectAll();
    GameClient& c = *client_;
    CopyField(c.Session().ownRecord.user.accountName, "acct");
    c.Session().ownRecord.user.playerId = 0x01020304;
    CopyField(c.Session().ownRecord.user.gameServerAddress, "10.0.0.5");
    c.Session().ownRecord.user.gameServerPort = 9100;
    c.Session().ownRecord.room.roomNumber = 77;
    c.Session().ownRecord.room.gameKind = 2;
    c.Session().ownRecord.room.roomValue2 = 3;
    c.Session().clientLocation = 5;
    c.Session().chatTag = 9;
    c.Messenger().Records().userInfo.infoValueA = 11;
    c.Messenger().Records().userInfo.infoValueB = 12;
    c.Messenger().Records().userListValue = 0x55;
    c.Login().Records().loginValue1 = 0x0203;
    c.Login().Records().loginValue2 = 4;
    c.Login().Records().loginValue3 = 5;
    c.Login().SetProgramArguments(WideString(u"hero"), WideString(u"0123456789abcdef"));
  }
  // What server `index` received from one call.
  FramedPacket Sent(int index, const std::function<void()>& call) {
    // Clearing first keeps packets of earlier calls, or of the connects in SetUp, out of the
    // result.
    servers_[index].ClearReceived();
    call();
    std::vector<FramedPacket> got = Got(index, 1);
    EXPECT_EQ(got.size(), 1u);
    // An empty packet stands in when nothing came, so the caller's comparisons fail instead of
    // indexing an empty vector.
    return got.empty() ? FramedPacket{} : got[0];
  }
};

TEST_F(Builders, EveryBuilderWritesItsLayout) {
  GameClient& c = *client_;
  MessengerMessages& messenger = c.Messenger();
  struct Row {
    const char* name;
    int connection;
    std::function<void()> call;
    int id;
    Bytes payload;
  };
  // Multi-byte numbers are expected low byte first: port 9100 is 0x238C and appears as 8C 23, and
  // player id 0x01020304 as 4, 3, 2, 1. Chat text is expected in the Korean code page, where each
  // Hangul syllable takes two bytes. The game login row has to precede the login row, because
  // SendLogin overwrites the login values that the game login carries.
  const Row rows[] = {
      {"version check", NET_LOGIN, [&] { c.Login().SendVersionCheck(); }, 1000,
       At(25, {{0, Le(1, 2)}, {2, Le(2, 2)}, {4, Text("3.0")}})},
      {"game login", NET_GAME, [&] { c.Login().SendGameLogin(1); }, 8000,
       At(55, {{0, {1}}, {1, Text("acct")}, {51, Le(0x0203, 2)}, {53, {4}}, {54, {5}}})},
      {"login", NET_LOGIN, [&] { c.Login().SendLogin(); }, 2001,
       At(139, {{0, Text("0123456789abcdef")},
                {50, Text("hero")},
                {100, {1}},
                {101, Text("0")},
                {131, Text("0")},
                {138, {20}}})},
      {"relay login", NET_RELAY, [&] { c.Login().SendRelayLogin(); }, 1,
       At(54, {{0, Text("acct")}, {50, {4, 3, 2, 1}}})},
      {"heartbeat", NET_GAME, [&] { c.Login().SendHeartbeat(); }, 8058, Bytes(4, 0)},
      {"relay ping answer", NET_RELAY, [&] { c.OnRelayPing(nullptr, 0); }, 5002, Bytes(4, 0)},
      {"messenger login", NET_MESSENGER, [&] { messenger.SendMessengerLogin("10.0.0.5", 9100); }, 9001,
       At(73, {{0, Text("acct")}, {50, Text("10.0.0.5")}, {71, {0x8C, 0x23}}})},
      {"friend list request", NET_MESSENGER, [&] { messenger.RequestFriendList(); }, 9004, Bytes(1, 0)},
      {"friend add", NET_MESSENGER, [&] { messenger.SendMsg9006("pal", "hi"); }, 9006,
       At(60, {{0, {11}}, {4, {12}}, {8, Text("pal")}, {29, Text("hi")}})},
      {"friend reply 1", NET_MESSENGER, [&] { messenger.SendMsg9008("req", 42); }, 9008,
       At(29, {{0, {42}}, {8, Text("req")}})},
      {"friend reply 2", NET_MESSENGER, [&] { messenger.SendMsg9009("req", -1); }, 9009,
       At(29, {{0, {0xFF, 0xFF, 0xFF, 0xFF}}, {8, Text("req")}})},
      {"friend delete", NET_MESSENGER, [&] { messenger.SendFriendDelete("pal"); }, 9014, At(21, {{0, Text("pal")}})},
      {"find user, no name", NET_MESSENGER, [&] { messenger.SendFindUser(nullptr); }, 9015, Bytes(21, 0)},
      {"invite", NET_MESSENGER, [&] { messenger.SendInvite("pal", 77, "10.0.0.5", 9100); }, 9019,
       At(49, {{0, Text("pal")}, {21, {77}}, {25, Text("10.0.0.5")}, {46, {0x8C, 0x23}}, {48, {2}}})},
      {"messenger chat", NET_MESSENGER, [&] { messenger.SendMessengerChat("me", WideString(u"안녕 hi"), 2); }, 9021,
       At(152, {{0, {2}}, {1, {9}}, {2, {0xBE, 0xC8, 0xB3, 0xE7, ' ', 'h', 'i'}}, {131, Text("me")}})},
      {"messenger status", NET_MESSENGER, [&] { messenger.SendMessengerStatus(); }, 9027,
       At(6, {{0, {5}}, {1, {3}}, {2, {77}}})},
      {"invite anyone", NET_MESSENGER, [&] { messenger.SendMsg9034(0); }, 9034,
       At(29, {{1, {77}}, {5, Text("10.0.0.5")}, {26, {0x8C, 0x23}}, {28, {2}}})},
      {"user list request", NET_MESSENGER, [&] { messenger.SendMsg9051(1); }, 9051, At(5, {{0, {0x55}}, {4, {1}}})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FramedPacket packet = Sent(row.connection, row.call);
    EXPECT_EQ(packet.id, row.id);
    // The low 12 bits of the header word hold the payload length without the 4 header bytes.
    EXPECT_EQ(static_cast<int>(packet.word & 0xFFF), static_cast<int>(row.payload.size()));
    // The whole payload is compared, so stray bytes in the gaps between fields fail as well.
    EXPECT_EQ(packet.payload, row.payload);
  }
  // The fixture had set these to 0x0203 and 4, so 1 and 0 can only come from the login row.
  EXPECT_EQ(c.Login().Records().loginValue1, 1) << "the login sets the values the game login carries";
  EXPECT_EQ(c.Login().Records().loginValue2, 0);
}

TEST_F(Builders, TheLoginCutsALongCharacterNameTo49Bytes) {
  client_->Login().SetProgramArguments(WideString(std::u16string(60, u'n').c_str()), WideString(u"key"));
  FramedPacket packet = Sent(NET_LOGIN, [&] { client_->Login().SendLogin(); });
  ASSERT_EQ(packet.payload.size(), 139u);
  // The name field spans bytes 50 to 99: 49 letters fill 50 to 98 and byte 99 stays as the
  // terminator. Without the cut, the 60 letters would run over the byte at 100 and the text at
  // 101.
  EXPECT_EQ(packet.payload[50], 'n');
  EXPECT_EQ(packet.payload[98], 'n');
  EXPECT_EQ(packet.payload[99], 0);
  for (size_t i = 133; i <= 137; ++i) EXPECT_EQ(packet.payload[i], 0) << i;
}

TEST_F(Builders, AFriendListRequestEmptiesTheFriendsFirst) {
  MessengerRecords& records = client_->Messenger().Records();
  // Both the list and its separate count are filled, since a screen could otherwise read a count
  // that no longer matches the list.
  records.friends.push_back(FriendRecord{});
  records.friendCount = 1;
  Sent(NET_MESSENGER, [&] { client_->Messenger().RequestFriendList(); });
  EXPECT_TRUE(records.friends.empty());
  EXPECT_EQ(records.friendCount, 0);
}

}  // namespace
