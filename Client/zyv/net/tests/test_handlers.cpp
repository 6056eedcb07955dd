/*
 * Feeds hand-built packets to the client's login, relay, messenger and game routes, then checks
 * what they leave behind: session and messenger records, failure texts and packets sent back. The
 * Handlers fixture makes the connections, and Handle calls a route directly, so the records can be
 * read on the next line. Cut supplies packets whose header declares less than the buffer holds,
 * which shows whether a handler stops at the declared length. RecordingConnector takes the place
 * of the code that dials servers. Most payloads are written as offset and value pairs, so the
 * tests also spell out the wire layouts the client expects.
 */
#include <gtest/gtest.h>

#include <string>

#include <cstring>
#include <functional>
#include <vector>

#include "net/messages.h"
#include "net/msglogin.h"
#include "net/msgmessenger.h"
#include "net/serverconnector.h"
#include "testsupport/client_test_support.h"

namespace {

// A packet whose header declares `declared` payload bytes while the buffer behind it
// holds `full` (the server's whole message) and stale 0xEE bytes after that.
struct Cut {
  // The fill has to come first, since memset covers the whole buffer and would wipe a payload or
  // header written earlier. The size of full must not exceed kNetPacketSize less the header. When
  // declared is below full.size(), real payload bytes lie just behind the cut, so a read past the
  // end picks up plausible data and not zeros.
  Cut(int id, const Bytes& full, int declared) {
    memset(bytes, 0xEE, sizeof(bytes));
    memcpy(bytes + kNetHeaderSize, full.data(), full.size());
    ShortHeader::Build(bytes, id, declared);
  }
  BYTE bytes[kNetPacketSize];
};

// Gives a test a connected client and two ways to hand it a packet: raw bytes, whose header may
// disagree with the length passed along, or an id with a payload, where both agree.
class Handlers : public ClientBench {
 protected:
  void SetUp() override {
    // GoogleTest calls just the most derived SetUp, so the bench's own has to be called by name,
    // and before ConnectAll uses the bench.
    ClientBench::SetUp();
    ConnectAll();
  }
  // Hands a packet to the pump's route for its connection.
  void Handle(int connection, const BYTE* packet, UINT length = kNetPacketSize) {
    // The id comes from the packet's own header, so the route and the bytes it reads can't
    // disagree about which message this is. With the default length the whole buffer is offered,
    // and the size in the header is then what tells a handler where the payload ends.
    WORD id = static_cast<WORD>(ShortHeader::Read(packet).Id());
    switch (connection) {
      case NET_LOGIN:
        client_->HandleLoginMessage(id, packet, length);
        break;
      case NET_RELAY:
        client_->HandleRelayMessage(id, packet, length);
        break;
      case NET_MESSENGER:
        client_->HandleMessengerMessage(id, packet, length);
        break;
      // NET_GAME lands here, as would a value that is none of the three above.
      default:
        client_->HandleGameMessage(id, packet, length);
        break;
    }
  }
  // Passes the exact length, header plus payload, so a 1-byte payload gives kNetHeaderSize + 1.
  // The packet lives on this function's stack, so whatever a test reads afterwards has to be a
  // copy held by the client.
  void Handle(int connection, int id, const Bytes& payload) {
    BuiltPacket packet(id, payload);
    Handle(connection, packet.bytes, static_cast<UINT>(kNetHeaderSize + payload.size()));
  }
};

// Records the connects asked of it and answers each with `answer`; dials nothing.
class RecordingConnector : public ServerConnector {
 public:
  // The address is held as a std::string, so an entry stays valid after the caller's buffer has
  // gone.
  struct Ask {
    NetConnection* connection;
    std::string ip;
    WORD port;
    // Lets EXPECT_EQ compare whole vectors of asks, order included. Connections are compared by
    // pointer: it must be the same object, not one in an equal state.
    bool operator==(const Ask& other) const {
      return connection == other.connection && ip == other.ip && port == other.port;
    }
  };
  // The ask is recorded before answering, so a refused connect shows up in the list too. Both
  // pointers must be non-null, as the address is copied and the port is read through its pointer.
  // An answer of 1 stands for success and 0 for a refusal.
  int StartConnectServer(NetConnection* connection, const char* ip, const WORD* port) override {
    asked.push_back({connection, ip, *port});
    return answer;
  }
  std::vector<Ask> asked;
  int answer = 1;
};

TEST_F(Handlers, ServersNamedByMessagesAreDialledThroughTheClientsConnector) {
  RecordingConnector connector;
  // The connector is a local of this test while the client belongs to the fixture, which is why
  // the last line takes it out again. Without that the client would keep a pointer to a destroyed
  // object during teardown.
  client_->SetServerConnector(&connector);
  // Two pairs of a 21-byte address and a 2-byte port, 46 bytes in total. The first pair is dialled
  // for the game connection and the second for the messenger.
  Handle(NET_LOGIN, MSG_SERVER_ADDRESSES,
         Cat({Field("10.1.2.3", 21), Le(4001, 2), Field("10.1.2.4", 21), Le(4002, 2)}));
  Handle(NET_GAME, MSG_RELAY_ADDRESS, Cat({Field("10.1.2.5", 21), Le(4003, 2)}));
  const std::vector<RecordingConnector::Ask> expected = {{Connection(NET_GAME), "10.1.2.3", 4001},
                                                         {Connection(NET_MESSENGER), "10.1.2.4", 4002},
                                                         {Connection(NET_RELAY), "10.1.2.5", 4003}};
  EXPECT_EQ(connector.asked, expected);
  EXPECT_EQ(client_->HasFailureNotice(), 0) << Failure();
  // A refused connect is the handler's failure, as the framework's would be.
  connector.answer = 0;
  Handle(NET_GAME, MSG_RELAY_ADDRESS, Cat({Field("10.1.2.6", 21), Le(4004, 2)}));
  // The refused ask is counted as well: three from before plus this one.
  EXPECT_EQ(connector.asked.size(), 4u);
  EXPECT_EQ(Failure(), "Failed to connect to Brallox server (id:9005)");
  client_->SetServerConnector(nullptr);
}

// Puts 0x11 in the whole payload but declares fewer bytes, so a handler that reads beyond the
// declared end yields 0x11 where 0 is expected. A field cut in the middle keeps the bytes that
// arrived and has zeros for the rest.
TEST_F(Handlers, AFieldTheServerDidNotSendReadsAsZero) {
  GameClient& c = *client_;
  MessengerRecords& messenger = c.Messenger().Records();
  struct Row {
    const char* what;
    int connection;
    int id;
    int declared;
    // Run after the packet has been handled, so it reads the record as it is then. Widening to
    // long long lets fields of different sizes and string lengths share one column.
    std::function<long long()> field;
    long long expected;
  };
  // 1032 is the full size of the longest message in the table, MSG_USER_LIST: 4 bytes, a 1024-byte
  // text and a 4-byte value.
  const Bytes ones(1032, 0x11);
  // The declared length is set against the field's offset. The player id sits at bytes 8 to 11, so
  // 8 declared bytes give 0. The status takes bytes 54 and 55, so 55 bytes deliver its low half,
  // 0x11. The profile value starts at 82, so 84 bytes deliver two of its four, 0x1111. The account
  // name starts at 1, so 3 bytes give a text of length 2.
  const Row rows[] = {
      {"player id", NET_GAME, MSG_PLAYER_INFO, 8, [&] { return c.Session().ownRecord.user.playerId; }, 0},
      {"status, half sent", NET_GAME, MSG_PLAYER_INFO, 55, [&] { return c.Session().ownRecord.user.status; }, 0x11},
      {"money3 high word", NET_GAME, MSG_PLAYER_INFO, 60, [&] { return c.Session().ownRecord.user.money3; },
       0x11111111},
      {"profile value", NET_GAME, MSG_PLAYER_INFO, 84, [&] { return c.Session().ownRecord.user.profileValue; }, 0x1111},
      {"result code", NET_GAME, MSG_RESULT, 1, [&] { return c.Session().resultCode; }, 0x11},
      {"account name", NET_LOGIN, MSG_LOGIN_RESULT, 3,
       [&] { return (long long)strlen(c.Session().ownRecord.user.accountName); }, 2},
      {"invited room", NET_MESSENGER, MSG_ROOM_INVITE, 23, [&] { return messenger.inviteRoomNumber; }, 0x1111},
      {"request value A", NET_MESSENGER, MSG_FRIEND_REQUEST, 52, [&] { return messenger.friendRequestValueA; }, 0},
      {"user info value", NET_MESSENGER, MSG_USER_INFO, 108, [&] { return c.Session().ownRecord.user.userInfoValue; },
       0},
      {"user info text", NET_MESSENGER, MSG_USER_INFO, 90, [&] { return (long long)strlen(messenger.userInfo.text); },
       5},
      {"user list text", NET_MESSENGER, MSG_USER_LIST, 4, [&] { return (long long)strlen(messenger.userListText); }, 0},
      {"user list value", NET_MESSENGER, MSG_USER_LIST, 1030, [&] { return messenger.userListValue; }, 0x1111},
      {"upgrade count", NET_GAME, MSG_UPGRADE_COUNTS, 3, [&] { return c.Session().ownRecord.user.upgradesPerMechro; },
       0x1111},
      {"stage", NET_GAME, MSG_STAGE_CHANGED, 0, [&] { return c.Session().ownRecord.room.mapIndex; }, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Bytes full = ones;
    if (row.id == MSG_UPGRADE_COUNTS) full[0] = 1;  // the kind that sets the upgrades
    // A request or invitation that arrives while one is pending is not stored, so a mark left by
    // an earlier row would keep this row's field from being written.
    messenger.invitationPending = 0;
    messenger.friendRequestPending = 0;
    Cut packet(row.id, full, row.declared);
    Handle(row.connection, packet.bytes);
    EXPECT_EQ(row.field(), row.expected);
  }
}

// The calls inside the loop have no expectation of their own: a handler that runs out of bounds
// shows as a crash or under a memory checker. The lines after the loop look at the limits of the
// records.
TEST_F(Handlers, EveryHandlerStaysInsideAnyShortOrStalePayload) {
  MessengerRecords& records = client_->Messenger().Records();
  // Each received message of these families, at every length up to past its layout.
  const int ids[] = {
      MSG_VERSION_RESULT,    MSG_LOGIN_RESULT, MSG_SERVER_ADDRESSES, MSG_RELAY_LOGIN_RESULT, MSG_RELAY_PING,
      MSG_GAME_LOGIN_RESULT, MSG_PLAYER_INFO,  MSG_HEARTBEAT,        MSG_RELAY_ADDRESS,      MSG_RESULT,
      MSG_SERVER_VALUE,      MSG_ROOM_MODE,    MSG_STAGE_CHANGED,    MSG_UPGRADE_COUNTS,     MSG_PEER_LIST,
      MSG_MSGR_LOGIN_RESULT, MSG_FRIEND_LIST,  MSG_FRIEND_REQUEST,   MSG_ROOM_INVITE,        MSG_MSGR_MESSAGE,
      MSG_MSGR_SESSION,      MSG_USER_INFO,    MSG_USER_LIST};
  // Longer than the largest declared length, so the declared part is filled from here and doesn't
  // reach the 0xEE bytes. There is no zero byte in it, so a text field finds no terminator.
  Bytes full(1100, 0xC3);
  full[0] = 4;  // a note, a notice-sized count
  for (int id : ids) {
    const message::Info* info = message::Find(static_cast<WORD>(id));
    // Stops the test before info is dereferenced below.
    ASSERT_NE(info, nullptr);
    // A message may be allowed on several connections; the first match in this order is used, and
    // what carries none of the three flags goes to the game route.
    int connection = (info->connections & message::Login)       ? NET_LOGIN
                     : (info->connections & message::Relay)     ? NET_RELAY
                     : (info->connections & message::Messenger) ? NET_MESSENGER
                                                                : NET_GAME;
    // Lengths below 200 are tried one by one, which cuts the fields there at each possible byte.
    // From 200 on the step is 37: 200, 237, 274 and so on.
    for (int declared = 0; declared <= 1040; declared += (declared < 200 ? 1 : 37)) {
      Cut packet(id, full, declared);
      Handle(connection, packet.bytes, static_cast<UINT>(kNetHeaderSize + declared));
    }
  }
  EXPECT_LE(records.notes.size(), 1100u);
  EXPECT_EQ(records.whisperText[128], 0);
  EXPECT_EQ(records.userListText[1023], 0);
}

TEST_F(Handlers, CountsBeyondTheEntriesSentStopAtTheLastWholeOne) {
  MessengerRecords& records = client_->Messenger().Records();
  Bytes entry = At(51, {{0, Field("A", 21)}});
  Bytes second = At(51, {{0, Field("B", 21)}});
  // The count byte claims 255 entries, but 51 + 51 + 20 bytes follow it. Two whole entries fit and
  // the 20 left over are not taken as a third. The names differ because a repeated name would be
  // skipped.
  Bytes list = Cat({{255}, entry, second, Bytes(20, 0x41)});
  Handle(NET_MESSENGER, MSG_FRIEND_LIST, list);
  EXPECT_EQ(records.friends.size(), 2u);
  EXPECT_EQ(records.friendCount, 2);

  // All 1024 bytes are used, so the record gives up the last character to its terminator and 1023
  // remain. The value behind the text, at byte 1028, must still be read from its own place.
  Bytes text(1024, 'x');  // no terminator
  Handle(NET_MESSENGER, MSG_USER_LIST, Cat({Le(3, 4), text, Le(9, 4)}));
  EXPECT_EQ(strlen(records.userListText), 1023u);
  EXPECT_EQ(records.userListValue, 9);
}

TEST_F(Handlers, AFriendIsAddedOnceAndARepeatedEntryIsSkipped) {
  MessengerRecords& records = client_->Messenger().Records();
  // A friend entry takes 51 bytes: name at 0, status at 21, flag at 22, room at 23, value at 27,
  // server address at 28 and port at 49.
  auto entry = [](const char* name, int room) {
    return At(51, {{0, Field(name, 21)},
                   {21, {2}},
                   {22, {1}},
                   {23, Le(room, 4)},
                   {27, {6}},
                   {28, Field("10.1.1.1", 21)},
                   {49, Le(9200, 2)}});
  };
  Handle(NET_MESSENGER, MSG_FRIEND_LIST, Cat({{1}, entry("B", 1)}));
  // Three entries, one of them new. The first "A" is added, the second repeats a name from this
  // same list, and "B" is known from the list before. The first entry of a name wins, so "A" keeps
  // room 2 and not 3.
  Handle(NET_MESSENGER, MSG_FRIEND_LIST, Cat({{3}, entry("A", 2), entry("A", 3), entry("B", 4)}));
  ASSERT_EQ(records.friends.size(), 2u);
  const FriendRecord& added = records.friends[1];
  EXPECT_STREQ(added.name, "A");
  EXPECT_EQ(added.roomNumber, 2);
  EXPECT_EQ(added.status, 2);
  EXPECT_EQ(added.flag, 1);
  EXPECT_EQ(added.value, 6);
  EXPECT_STREQ(added.serverAddress, "10.1.1.1");
  EXPECT_EQ(added.serverPort, 9200);
  EXPECT_EQ(records.friendCount, 2);
}

TEST_F(Handlers, ASecondFriendRequestIsAnsweredWithAFriendAddAndTheFirstStaysShown) {
  MessengerRecords& records = client_->Messenger().Records();
  Handle(NET_MESSENGER, MSG_FRIEND_REQUEST, At(60, {{0, Field("first", 21)}, {52, Le(7, 4)}, {56, Le(8, 4)}}));
  EXPECT_EQ(records.friendRequestPending, 1);
  EXPECT_EQ(records.friendRequestValueA, 7);
  EXPECT_EQ(records.friendRequestValueB, 8);
  // Drops what the server has received so far, so that the count below covers just the answer to
  // the second request.
  servers_[NET_MESSENGER].ClearReceived();
  Handle(NET_MESSENGER, MSG_FRIEND_REQUEST, At(60, {{0, Field("second", 21)}, {52, Le(9, 4)}}));
  std::vector<FramedPacket> got = Got(NET_MESSENGER, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, MSG_FRIEND_ADD);
  // The answer carries the requester's name in bytes 8 to 28, a 21-byte field like the one it
  // arrived in.
  EXPECT_EQ(Bytes(got[0].payload.begin() + 8, got[0].payload.begin() + 29), Field("second", 21));
  EXPECT_STREQ(records.friendRequestName, "first");
  EXPECT_EQ(records.friendRequestValueA, 7);
}

// While "first" is shown, 300 requests from "flood" draw one answer, three more from "first" draw
// none, and "other" draws one. That makes two packets, in the order in which the names first came.
TEST_F(Handlers, RequestsRepeatedWhileOneIsShownAreAnsweredOnce) {
  MessengerRecords& records = client_->Messenger().Records();
  auto request = [](const char* name) { return At(60, {{0, Field(name, 21)}, {52, Le(7, 4)}}); };
  Handle(NET_MESSENGER, MSG_FRIEND_REQUEST, request("first"));
  servers_[NET_MESSENGER].ClearReceived();
  for (int i = 0; i < 300; ++i) Handle(NET_MESSENGER, MSG_FRIEND_REQUEST, request("flood"));
  for (int i = 0; i < 3; ++i) Handle(NET_MESSENGER, MSG_FRIEND_REQUEST, request("first"));
  Handle(NET_MESSENGER, MSG_FRIEND_REQUEST, request("other"));
  Handle(NET_MESSENGER, MSG_SERVER_VALUE, {});  // a marker behind the answers
  std::vector<FramedPacket> got = Got(NET_MESSENGER, 2);
  ASSERT_EQ(got.size(), 2u) << "one answer per name";
  EXPECT_EQ(Bytes(got[0].payload.begin() + 8, got[0].payload.begin() + 29), Field("flood", 21));
  EXPECT_EQ(Bytes(got[1].payload.begin() + 8, got[1].payload.begin() + 29), Field("other", 21));
  EXPECT_STREQ(records.friendRequestName, "first");

  // Once the shown request is settled, a new one from an answered name is shown.
  records.friendRequestPending = 0;
  // "flood" was answered earlier, but that memory lasts just as long as the shown request;
  // otherwise this name could not be shown again.
  Handle(NET_MESSENGER, MSG_FRIEND_REQUEST, request("flood"));
  EXPECT_STREQ(records.friendRequestName, "flood");
}

// The two lists treat overflow differently: friends refuse newcomers once full, while notes drop
// the oldest to make room.
TEST_F(Handlers, FriendsAndNotesStopAtTheirCaps) {
  MessengerRecords& records = client_->Messenger().Records();
  for (int list = 0; list < 3; ++list) {
    // 80 entries of 51 bytes and the count byte make 4081 bytes. One more entry would make 4132,
    // beyond the 4095 that a 12-bit length can hold, so the 240 friends are spread over three
    // lists.
    Bytes payload = {80};
    for (int i = 0; i < 80; ++i) {
      Bytes entry = At(51, {{0, Field("f" + std::to_string(list * 80 + i), 21)}});
      payload.insert(payload.end(), entry.begin(), entry.end());
    }
    Handle(NET_MESSENGER, MSG_FRIEND_LIST, payload);
  }
  EXPECT_EQ(records.friends.size(), MessengerRecords::kMaxFriends);
  EXPECT_EQ(records.friendCount, static_cast<INT>(MessengerRecords::kMaxFriends));
  // Names run from f0 to f239, so f199 in last place means the first 200 were kept.
  EXPECT_STREQ(records.friends.back().name, "f199");

  for (int i = 0; i < 150; ++i) {
    Handle(NET_MESSENGER, MSG_MSGR_MESSAGE, At(152, {{0, {4}}, {2, Field("n" + std::to_string(i), 129)}}));
  }
  ASSERT_EQ(records.notes.size(), MessengerRecords::kMaxNotes);
  // Of n0 to n149 the first 50 have been pushed out, leaving n50 to n149.
  EXPECT_STREQ(records.notes.front().text, "n50") << "the newest are kept";
  EXPECT_STREQ(records.notes.back().text, "n149");
}

TEST_F(Handlers, AnInvitationWhileOneIsShownIsDropped) {
  MessengerRecords& records = client_->Messenger().Records();
  // An invitation takes 49 bytes: name at 0, room at 21, server address at 25, port at 46 and game
  // kind at 48.
  auto invite = [](const char* name, int room) {
    return At(49, {{0, Field(name, 21)}, {21, Le(room, 4)}, {25, Field("10.2.2.2", 21)}, {46, Le(9300, 2)}, {48, {2}}});
  };
  Handle(NET_MESSENGER, MSG_ROOM_INVITE, invite("host", 12));
  Handle(NET_MESSENGER, MSG_ROOM_INVITE, invite("other", 13));
  // Every field must still be the first invitation's; a mix of host's name with room 13 would send
  // the player to the wrong room.
  EXPECT_EQ(records.invitationPending, 1);
  EXPECT_STREQ(records.inviterName, "host");
  EXPECT_EQ(records.inviteRoomNumber, 12);
  EXPECT_STREQ(records.inviteServerAddress, "10.2.2.2");
  EXPECT_EQ(records.inviteServerPort, 9300);
  EXPECT_EQ(records.inviteGameKind, 2);
}

TEST_F(Handlers, MessengerMessagesByKind) {
  MessengerRecords& records = client_->Messenger().Records();
  // Byte 0 picks what becomes of the message: 2 is a whisper, 3 a notice shown through the failure
  // text, 4 a note. The text has 129 bytes from offset 2 and the name 21 from offset 131, which
  // ends the 152-byte layout.
  auto message = [](int kind, int value, const std::string& text, const char* name) {
    return At(152, {{0, {static_cast<uint8_t>(kind)}},
                    {1, {static_cast<uint8_t>(value)}},
                    {2, Field(text, 129)},
                    {131, Field(name, 21)}});
  };
  Handle(NET_MESSENGER, MSG_MSGR_MESSAGE, message(2, 5, "psst", "whisperer"));
  EXPECT_STREQ(records.whisperName, "whisperer");
  EXPECT_STREQ(records.whisperText, "psst");
  EXPECT_EQ(records.whisperValue, 5);

  Handle(NET_MESSENGER, MSG_MSGR_MESSAGE, message(4, 0, "note", "writer"));
  ASSERT_EQ(records.notes.size(), 1u);
  EXPECT_STREQ(records.notes[0].name, "writer");
  EXPECT_STREQ(records.notes[0].text, "note");
  EXPECT_EQ(records.notePending, 1);

  Handle(NET_MESSENGER, MSG_MSGR_MESSAGE, message(3, 0, "", "server"));
  EXPECT_EQ(client_->HasFailureNotice(), 0) << "an empty notice changes nothing";
  // The two bytes are one Korean character in the server's code page; the failure text hands it
  // back as UTF-8.
  Handle(NET_MESSENGER, MSG_MSGR_MESSAGE, message(3, 0, "\xBE\xC8", "server"));
  EXPECT_EQ(client_->HasFailureNotice(), 1);
  EXPECT_EQ(Failure(), "안");
  // A notice leaves the countdown at -1, whereas a refused game login starts it at 5.
  EXPECT_EQ(client_->QuitCountdown(), -1.0f);
}

TEST_F(Handlers, ResultCodesAndLoginAnswers) {
  Handle(NET_GAME, MSG_RESULT, Le(4, 2));
  EXPECT_EQ(client_->Session().resultCode, 4);
  EXPECT_EQ(client_->Session().resultFlag, 1);

  Handle(NET_GAME, MSG_GAME_LOGIN_RESULT, {1});
  EXPECT_EQ(client_->Login().Records().gameLoginAccepted, 1);
  EXPECT_EQ(client_->Login().IsGameServerLoggedIn(), 1);
  Handle(NET_GAME, MSG_GAME_LOGIN_RESULT, {0});
  EXPECT_EQ(Failure(), "Wendral : Connection failure (Game Server).");
  EXPECT_EQ(client_->QuitCountdown(), 5.0f);

  struct Login {
    int result;
    const char* text;
  };
  const Login logins[] = {
      {0, "===  Server Login Failure  ===        (  ID/Password error  )       Please try again."},
      {2, "===  Server Login Failure  ===     (technical error, please try again later.)"},
  };
  for (const Login& login : logins) {
    // The account name is stored for a failed login as well, so the failures are checked together
    // with the name. "account" and its terminator fill the 8 bytes exactly.
    Handle(NET_LOGIN, MSG_LOGIN_RESULT, Cat({{static_cast<uint8_t>(login.result)}, Field("account", 8)}));
    EXPECT_EQ(Failure(), login.text);
    EXPECT_STREQ(client_->Session().ownRecord.user.accountName, "account");
  }
  // Clears the mark left by the two failures, so that the check below is about the accepted login
  // alone.
  client_->TakeFailureNotice();
  // 60 characters with no terminator: the record keeps 49 and ends the text itself.
  Handle(NET_LOGIN, MSG_LOGIN_RESULT, Cat({{1}, Bytes(60, 'n')}));
  EXPECT_EQ(client_->HasFailureNotice(), 0);
  EXPECT_EQ(strlen(client_->Session().ownRecord.user.accountName), 49u);

  servers_[NET_MESSENGER].ClearReceived();
  Handle(NET_MESSENGER, MSG_MSGR_LOGIN_RESULT, {1});
  // Accepting the messenger login sends the status at once. Using at(0) turns a missing packet
  // into an exception and not a read outside the vector.
  EXPECT_EQ(Got(NET_MESSENGER, 1).at(0).id, MSG_MSGR_STATUS);
  EXPECT_EQ(client_->Messenger().Records().messengerLoggedIn, 1);
  client_->TakeFailureNotice();
  Handle(NET_MESSENGER, MSG_MSGR_LOGIN_RESULT, {0});
  EXPECT_EQ(Failure(), "Connection Failure (Messenger server, 0xD0)");
  EXPECT_EQ(client_->HasFailureNotice(), 0) << "kept, not shown";
}

TEST_F(Handlers, PlayerInfoFillsTheOwnRecord) {
  MessengerRecords& records = client_->Messenger().Records();
  // The money fields arrive as a low and a high half. For money3 the low half is 0x89ABCDEF and
  // the high half 1, giving 0x189ABCDEF; the low half has its top bit set, so widening it as a
  // signed number would spoil the result.
  Bytes info = At(86, {{0, Le(-5, 4)},
                       {4, Le(6, 4)},
                       {8, Le(4242, 4)},
                       {33, Field("Nick", 21)},
                       {54, Le(7, 2)},
                       {56, Le(0x89ABCDEF, 4)},
                       {60, Le(1, 4)},
                       {64, Le(5, 4)},
                       {68, Le(2, 4)},
                       {72, Le(300, 2)},
                       {74, Le(3, 2)},
                       {76, Le(1, 2)},
                       {79, {9}},
                       {80, {2}},
                       {81, {1}},
                       {82, Le(77, 4)}});
  Handle(NET_GAME, MSG_PLAYER_INFO, info);
  const UserRecord& own = client_->Session().ownRecord.user;
  EXPECT_EQ(own.recordValueA, -5);
  EXPECT_EQ(own.recordValueB, 6);
  EXPECT_EQ(own.playerId, 4242);
  EXPECT_STREQ(own.profile.nickname, "Nick");
  EXPECT_EQ(own.status, 7);
  // Bytes 54 and 55 feed two fields, status and resultValue.
  EXPECT_EQ(own.resultValue, 7);
  EXPECT_EQ(own.money3, 0x189ABCDEFLL);
  EXPECT_EQ(own.money1, 0x200000005LL);
  EXPECT_EQ(own.beans, 300);
  EXPECT_EQ(own.upgradesPerMechro, 3);
  EXPECT_EQ(own.upgradeRemovals, 1);
  EXPECT_EQ(client_->Login().Records().recordByte79, 9);
  EXPECT_EQ(own.roomListKind, 2);
  EXPECT_EQ(client_->Session().observer, 1);
  EXPECT_EQ(own.profileValue, 77);

  // The user information of the player himself takes his own status for the grade.
  Bytes self = At(112, {{8, Field("Nick", 21)}, {53, Le(40, 2)}, {80, Le(8, 4)}, {108, Le(66, 4)}});
  Handle(NET_MESSENGER, MSG_USER_INFO, self);
  EXPECT_EQ(records.userInfo.grade, 6);
  EXPECT_EQ(records.userInfo.infoValue80, 8);
  EXPECT_EQ(own.userInfoValue, 66);
  Bytes other = At(112, {{8, Field("Other", 21)}, {53, Le(40, 2)}});
  Handle(NET_MESSENGER, MSG_USER_INFO, other);
  EXPECT_EQ(records.userInfo.grade, 39);
}

TEST_F(Handlers, ResultCodesNameTheirMessengerTexts) {
  const std::pair<int, const char*> keys[] = {
      {2, "ERUserName"},        {5, "ERPassword"},    {6, "ERPlaying"},     {7, "ERNowConnect"},
      {8, "NotEnoughCash"},     {12, "CantFindUser"}, {15, "CantRoomIn"},   {16, "CantBuyItem"},
      {18, "RecvInfinityItem"}, {2101, "NowCantBuy"}, {2104, "NowCantBuy"}, {2110, "NowCantBuy"},
  };
  for (const auto& key : keys) EXPECT_STREQ(MessengerResultKey(key.first), key.second) << key.first;
  // A code without a text gives nullptr, so a caller has to test the result before using it. 2103
  // lies between codes that do have a text, so the codes can't be treated as one range.
  for (int code : {0, 3, 4, 30, 2103, 2111}) EXPECT_EQ(MessengerResultKey(code), nullptr) << code;
}

}  // namespace
