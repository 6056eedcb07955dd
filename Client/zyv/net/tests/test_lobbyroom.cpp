// The lobby and room messages: every builder's bytes, and each handler's effect on the
// records for well-formed packets.
#include <vector>

#include "log_capture.h"
#include "net/msginventory.h"
#include "net/msglobby.h"
#include "net/msglogin.h"
#include "net/msgmatch.h"
#include "net/msgmessenger.h"
#include "net/msgroom.h"
#include "testsupport/game_messages_support.h"

namespace {

// An empty subclass of the shared fixture, which gives these tests a suite name of their own.
class LobbyRoom : public GameMessages {};

// One room of MSG_ROOM_LIST, 36 bytes long: a 25-byte title, the 4-byte number and seven single
// bytes. The state here is the server's, which the client maps to its own values on arrival.
Bytes RoomEntryBytes(const std::string& title, INT number, BYTE players, BYTE state, BYTE mode, BYTE locked,
                     BYTE maxPlayers, BYTE kind, BYTE map) {
  return At(36, {{0, Text(title)},
                 {25, Le(number, 4)},
                 {29, {players}},
                 {30, {state}},
                 {31, {mode}},
                 {32, {locked}},
                 {33, {maxPlayers}},
                 {34, {kind}},
                 {35, {map}}});
}

// One player of MSG_ROOM_INFO, 35 bytes long. The parameters follow the wire order, and
// neighbouring ones are mostly bytes, so swapped arguments would compile without complaint. The
// value16 field is signed, and the tests send -3 through it.
Bytes MemberEntryBytes(INT id, const std::string& nickname, BYTE ready, BYTE order, BYTE host, WORD status, BYTE team,
                       BYTE observer, SHORT value16, BYTE lastByte) {
  return At(35, {{0, Le(id, 4)},
                 {4, Text(nickname)},
                 {25, {ready}},
                 {26, {order}},
                 {27, {host}},
                 {28, Le(status, 2)},
                 {30, {team}},
                 {31, {observer}},
                 {32, Le(value16, 2)},
                 {34, {lastByte}}});
}

// The 36 bytes in front of the member entries. The count at byte 32 has to match the number of
// entries the caller appends. Bytes 29 to 31 are the game kind, room mode and map, and 33 and 34
// the two room values.
Bytes RoomInfoHead(BYTE count) {
  return At(
      36, {{0, Text("Arena")}, {25, Le(31, 4)}, {29, {2}}, {30, {2}}, {31, {5}}, {32, {count}}, {33, {7}}, {34, {8}}});
}

TEST_F(LobbyRoom, EveryBuilderWritesItsLayout) {
  GameClient& c = *client_;
  // The builders read these values from the session, so they are set before any row runs. An id
  // with four different bytes shows the byte order: it goes out as 4, 3, 2, 1. Location 4 is the
  // lobby, without which the room page request would send nothing.
  c.Session().ownRecord.user.playerId = 0x01020304;
  c.Session().ownRecord.room.roomNumber = 77;
  c.Session().clientLocation = 4;
  c.Session().chatTag = 9;
  struct Row {
    const char* name;
    std::function<void()> call;
    int id;
    Bytes payload;
  };
  // Expected payloads, with bytes not named left at zero. Some arguments don't go out as given:
  // the room page call with 1, 2, 3 sends 2, 1, 3, and the map call with 9 and 4 sends just the 4.
  // Menu button 3 sends no room number for mode 0, the number for mode 1, and for mode 5 also a 1
  // in byte 0. The join password has 9 bytes, so "123456789" is cut to 8 characters and a
  // terminator, and byte 13 behind it stays intact.
  const Row rows[] = {
      {"room list request", [&] { c.Lobby().RequestRoomList(); }, 8003, Bytes(1, 0)},
      {"avatar select", [&] { c.Lobby().SendAvatarSelect("NotUsed", 1, 0x0305); }, 8009,
       At(28, {{0, Text("NotUsed")}, {21, {1}}, {26, {5, 3}}})},
      {"menu button 1", [&] { c.Lobby().SendMsg8150(); }, 8150, Bytes(1, 0)},
      {"menu button 2", [&] { c.Lobby().SendMsg8126(); }, 8126, Bytes(1, 0)},
      {"menu button 3, mode 0", [&] { c.Lobby().SendMsg8133(0); }, 8133, Bytes(5, 0)},
      {"menu button 3, mode 1", [&] { c.Lobby().SendMsg8133(1); }, 8133, At(5, {{1, {77}}})},
      {"menu button 3, mode 5", [&] { c.Lobby().SendMsg8133(5); }, 8133, At(5, {{0, {1}}, {1, {77}}})},
      {"room create", [&] { c.Lobby().SendRoomCreate("Fun room", 3, 2, 1, 1, 6, "pw", 4); }, 8012,
       At(40, {{0, Text("Fun room")}, {25, Text("pw")}, {34, {3, 2, 1, 1, 6, 4}}})},
      {"room create, no password", [&] { c.Lobby().SendRoomCreate("R", 0, 1, 2, 2, 8, nullptr, 0); }, 8012,
       At(40, {{0, Text("R")}, {35, {1, 2, 2, 8}}})},
      {"room page", [&] { c.Lobby().SendMsg8114(1, 2, 3); }, 8114, Bytes({2, 1, 3})},
      {"lobby kind A", [&] { c.Lobby().SendMsg8018(2); }, 8018, Bytes({2})},
      {"lobby kind B", [&] { c.Lobby().SendMsg8112(1); }, 8112, Bytes({1})},
      {"join", [&] { c.Lobby().SendJoinRoom(0x0A0B0C0D, "secret", 7); }, 8015,
       At(14, {{0, {0x0D, 0x0C, 0x0B, 0x0A}}, {4, Text("secret")}, {13, {7}}})},
      {"join, password cut to 8", [&] { c.Lobby().SendJoinRoom(5, "123456789", 0); }, 8015,
       At(14, {{0, {5}}, {4, Text("12345678")}})},
      {"return", [&] { c.Room().SendReturn(); }, 8023, Bytes(1, 0)},
      {"quit", [&] { c.Room().SendQuit(); }, 8026, Bytes(1, 0)},
      {"ready while not ready", [&] { c.Room().SendReady(); }, 8029, At(5, {{4, {1}}})},
      {"start", [&] { c.Room().SendMsg8030(); }, 8030, Bytes(2, 0)},
      {"team", [&] { c.Room().SendTeamSelect(1); }, 8110, Bytes({1})},
      {"room mode", [&] { c.Room().SendRoomMode(2); }, 8175, Bytes({2})},
      {"map", [&] { c.Room().SendMsg8059(9, 4); }, 8059, Bytes({4})},
      {"kick", [&] { c.Room().SendMsg8115(0x0708090A); }, 8115, Bytes({0x0A, 0x09, 0x08, 0x07})},
      {"member byte", [&] { c.Room().SendMsg8197(1); }, 8197, Bytes({4, 3, 2, 1, 1})},
      {"chat", [&] { c.Room().SendChat(1, WideString(u"안녕 hi")); }, 8034,
       At(163, {{0, {1}}, {1, {9}}, {2, {0xBE, 0xC8, 0xB3, 0xE7, ' ', 'h', 'i'}}})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Runs the builder and collects what reached the server; exactly one packet must come per
    // call.
    std::vector<FramedPacket> got = SentBy(row.call);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, row.id);
    // The low twelve bits of the header word hold the payload length, so the header is checked
    // against the expected bytes and not just against what was received.
    EXPECT_EQ(static_cast<int>(got[0].word & 0xFFF), static_cast<int>(row.payload.size()));
    EXPECT_EQ(got[0].payload, row.payload);
  }
  // Builders may also leave marks in the records. This one, set by creating a room, makes the
  // lobby ignore added rooms until it is cleared.
  EXPECT_EQ(c.Lobby().Records().roomCreatePending, 1);
  EXPECT_EQ(c.Lobby().Records().roomListOption, 1);

  // The ready button toggles: byte 4 carries the opposite of the current state. The row above sent
  // 1 while not ready, and now a 0 has to go out.
  c.Session().ownRecord.user.ready = 1;
  std::vector<FramedPacket> unready = SentBy([&] { c.Room().SendReady(); });
  ASSERT_EQ(unready.size(), 1u);
  EXPECT_EQ(unready[0].payload, Bytes(5, 0));
}

// Both calls drop the request silently, so a caller gets no packet and no error. The 0 passed to
// SentBy is the number of packets to expect.
TEST_F(LobbyRoom, BuildersThatSendNothing) {
  GameClient& c = *client_;
  c.Session().clientLocation = 5;
  EXPECT_TRUE(SentBy([&] { c.Lobby().SendMsg8114(1, 1, 0); }, 0).empty()) << "room pages only from the lobby";
  EXPECT_TRUE(SentBy([&] { c.Lobby().SendJoinRoom(0, "pw", 0); }, 0).empty()) << "no room 0";
}

// A screen reads one family: the lobby's screen takes the marks the room and the
// inventory set for it through the lobby, the room's screen asks for the inventory
// through the room, and each mark is taken once.
TEST_F(LobbyRoom, TheScreensReachOtherFamiliesThroughTheirOwn) {
  GameClient& c = *client_;
  // Byte 45 is the result of entering a room, and 2 is a refusal. The room family handles the
  // message, yet the lobby is asked for the mark.
  Handle(MSG_ROOM_ENTER_RESULT, At(47, {{45, {2}}}));
  EXPECT_TRUE(c.Lobby().TakeRoomRefusal());
  EXPECT_FALSE(c.Lobby().TakeRoomRefusal()) << "taken once";
  c.Room().Records().returnedToLobby = 1;
  EXPECT_TRUE(c.Lobby().TakeReturnToLobby());
  EXPECT_FALSE(c.Lobby().TakeReturnToLobby());

  InventoryRecords& inventory = c.Inventory().Records();
  inventory.presentKindFlag = 1;
  // Taking the notice clears the mark even when there is nothing to show, so a present listed
  // later does not bring up an old notice. That is why the mark is set again before the second
  // try.
  EXPECT_FALSE(c.Lobby().TakePresentNotice()) << "no present listed";
  EXPECT_EQ(inventory.presentKindFlag, 0) << "the mark goes all the same";
  inventory.presentList.resize(1);
  inventory.presentKindFlag = 1;
  EXPECT_TRUE(c.Lobby().TakePresentNotice());
  EXPECT_FALSE(c.Lobby().TakePresentNotice());

  c.Session().ownRecord.room.roomNumber = 0x0A0B;
  c.Session().ownRecord.user.playerId = 7;
  // One call, two packets, and their order counts: first the inventory request with the room
  // number 0x0A0B in bytes 1 to 4, low byte first, then the member byte with the player's id and a
  // 1.
  std::vector<FramedPacket> got = SentBy([&] { c.Room().RequestInventory(); }, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].id, MSG_MENU_BUTTON_3);
  EXPECT_EQ(got[0].payload, Bytes({0, 0x0B, 0x0A, 0, 0})) << "the menu's inventory request from a room";
  EXPECT_EQ(got[1].id, MSG_MEMBER_BYTE);
  EXPECT_EQ(got[1].payload, Bytes({7, 0, 0, 0, 1})) << "away from the room";
}

// The payload is 2 bytes of kind and tag, 160 of text and a terminator, 163 in total. The other 40
// characters are dropped, and the kind in byte 0 must come through unchanged.
TEST_F(LobbyRoom, AChatTextOf200BytesSendsItsFirst160AndATerminator) {
  std::vector<FramedPacket> got =
      SentBy([&] { client_->Room().SendChat(4, WideString(std::string(200, 'x').c_str())); });
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].payload.size(), 163u);
  EXPECT_EQ(got[0].payload[0], 4);
  EXPECT_EQ(std::string(got[0].payload.begin() + 2, got[0].payload.begin() + 162), std::string(160, 'x'));
  EXPECT_EQ(got[0].payload[162], 0);
}

TEST_F(LobbyRoom, TheRoomListMapsStatesAndKeepsEightRooms) {
  GameClient& c = *client_;
  // A leftover member, to show that receiving a room list empties the member list.
  c.Session().members.push_back(Member(9, "old"));
  struct Room {
    BYTE state, players, maxPlayers;
    INT expected;
  };
  // How the sent state becomes the listed one: 0 gives 1 and 1 gives 2, whatever the seats. For
  // the higher states the seats decide: 2 with 6 of 6 players gives 3, 2 with 5 of 6 gives 0, and
  // 3 with 8 of 8 gives 3.
  const Room rooms[] = {
      {0, 2, 6, 1},                                                                        // waiting
      {1, 6, 6, 2},                                                                        // playing, even when full
      {2, 6, 6, 3},                                                                        // full
      {2, 5, 6, 0},                                                                        // neither
      {0, 6, 6, 1}, {1, 1, 8, 2}, {3, 8, 8, 3}, {2, 0, 1, 0}, {0, 1, 2, 1}, {0, 1, 2, 1},  // beyond the eighth: dropped
  };
  // The head is the list kind, the page and the number of entries. It announces ten, two more than
  // the list keeps.
  Bytes payload = {1, 3, static_cast<BYTE>(std::size(rooms))};
  for (size_t i = 0; i < std::size(rooms); ++i) {
    const Room& r = rooms[i];
    // Numbers run from 100 and just the second room is locked, so an entry stored in the wrong
    // slot shows up in the checks below.
    Bytes entry = RoomEntryBytes("Room" + std::to_string(i), 100 + static_cast<INT>(i), r.players, r.state, 2,
                                 i == 1 ? 1 : 0, r.maxPlayers, 1, 4);
    payload.insert(payload.end(), entry.begin(), entry.end());
  }
  EXPECT_TRUE(Handle(MSG_ROOM_LIST, payload));
  EXPECT_TRUE(c.Session().members.empty());
  // The count has to be the eight rooms kept and not the ten announced, or a reader that goes by
  // it would run past the list.
  ASSERT_EQ(c.Lobby().Records().roomCount, 8);
  ASSERT_EQ(c.Lobby().Records().roomList.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(c.Lobby().Records().roomList[i].state, rooms[i].expected);
    EXPECT_EQ(c.Lobby().Records().roomList[i].number, 100 + static_cast<INT>(i));
    EXPECT_EQ(c.Lobby().Records().roomList[i].players, rooms[i].players);
    EXPECT_EQ(c.Lobby().Records().roomList[i].maxPlayers, rooms[i].maxPlayers);
  }
  EXPECT_STREQ(c.Lobby().Records().roomList[1].title, "Room1");
  EXPECT_EQ(c.Lobby().Records().roomList[1].locked, 1);
  EXPECT_EQ(c.Lobby().Records().roomList[0].locked, 0);
  EXPECT_EQ(c.Lobby().Records().roomList[0].mode, 2);
  EXPECT_EQ(c.Lobby().Records().roomList[0].kind, 1);
  EXPECT_EQ(c.Lobby().Records().roomList[0].map, 4);
  EXPECT_EQ(c.Session().ownRecord.user.roomListKind, 1);
  EXPECT_EQ(c.Lobby().Records().roomListPage, 3);

  // An empty page keeps the list and its page but still empties the members.
  c.Session().members.push_back(Member(9, "old"));
  Handle(MSG_ROOM_LIST, {2, 7, 0});
  // Now roomCount is 0 while roomList still holds eight rooms, so code that walks the list has to
  // go by the count and not by the vector's size.
  EXPECT_EQ(c.Lobby().Records().roomCount, 0);
  EXPECT_EQ(c.Lobby().Records().roomList.size(), 8u);
  EXPECT_EQ(c.Lobby().Records().roomListPage, 3);
  EXPECT_EQ(c.Session().ownRecord.user.roomListKind, 1);
  EXPECT_TRUE(c.Session().members.empty());
}

TEST_F(LobbyRoom, RoomUpdatesOfTheLobby) {
  GameClient& c = *client_;
  c.Session().clientLocation = 4;
  // Set to differ from the list kind in the next line. The page requests below carry a 2, which
  // shows that they take the list's kind and not the last room's.
  c.Room().Records().roomKind = 3;
  c.Session().ownRecord.user.roomListKind = 2;
  c.Lobby().Records().roomList.assign(2, RoomRecord{});
  c.Lobby().Records().roomList[0].number = 10;
  c.Lobby().Records().roomList[1].number = 11;
  c.Lobby().Records().roomList[1].state = 1;

  // A changed room: the state as sent (0 stays 0), only for the listed game kind.
  EXPECT_TRUE(Handle(MSG_ROOM_CHANGED, {11, 0, 0, 0, 0, 0, 6, 8, 3, 2}));
  EXPECT_EQ(c.Lobby().Records().roomList[1].state, 0);
  EXPECT_EQ(c.Lobby().Records().roomList[1].map, 6);
  EXPECT_EQ(c.Lobby().Records().roomList[1].maxPlayers, 8);
  EXPECT_EQ(c.Lobby().Records().roomList[1].players, 3);
  // The same room number with kind 1, while the list shows kind 2. Had it been taken, the players
  // would now be 4.
  Handle(MSG_ROOM_CHANGED, {11, 0, 0, 0, 1, 0, 7, 8, 4, 1});
  EXPECT_EQ(c.Lobby().Records().roomList[1].players, 3) << "another game kind's room";

  // A room added while the first page has space asks for the page again.
  std::vector<FramedPacket> got = SentBy([&] { EXPECT_FALSE(Handle(MSG_ROOM_ADDED, {0})); });
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, MSG_ROOM_PAGE_REQ);
  // The kind comes first, then the option, then the page, which is 0 here. After the page moves to
  // 1 below, the request ends in 1.
  EXPECT_EQ(got[0].payload, Bytes({2, 1, 0}));
  // The packet is the same as before; just the pending mark differs, and it alone stops the
  // request.
  c.Lobby().Records().roomCreatePending = 1;
  EXPECT_TRUE(SentBy([&] { Handle(MSG_ROOM_ADDED, {0}); }, 0).empty()) << "while creating a room";
  c.Lobby().Records().roomCreatePending = 0;
  c.Lobby().Records().roomListPage = 1;
  EXPECT_TRUE(SentBy([&] { Handle(MSG_ROOM_ADDED, {0}); }, 0).empty()) << "on another page";

  // A removed room of the list asks for the current page.
  EXPECT_TRUE(SentBy([&] { EXPECT_TRUE(Handle(MSG_ROOM_REMOVED, Le(99, 4))); }, 0).empty()) << "not listed";
  // The handler does not remove the entry itself when other rooms are left: the list stays at two
  // until the requested page arrives.
  got = SentBy([&] { Handle(MSG_ROOM_REMOVED, Le(10, 4)); });
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].payload, Bytes({2, 1, 1}));
  EXPECT_EQ(c.Lobby().Records().roomList.size(), 2u);
  EXPECT_EQ(c.Lobby().Records().roomListEmptied, 0);
  // With one room in the list, losing it empties the list at once and sets the mark, since there
  // is no other room to show in the meantime.
  c.Lobby().Records().roomList.resize(1);
  SentBy([&] { Handle(MSG_ROOM_REMOVED, Le(10, 4)); });
  EXPECT_TRUE(c.Lobby().Records().roomList.empty());
  EXPECT_EQ(c.Lobby().Records().roomListEmptied, 1);
}

TEST_F(LobbyRoom, LocationsSwitchTheClientsPlace) {
  GameClient& c = *client_;
  struct Row {
    BYTE location;
    INT location1Seen, roomCreatePending, matchRunning;
    bool roomCleared;
  };
  // What a change of place does. Location 1 sets its seen mark and 8 starts the match. Locations
  // 4, 11 and 13 end a pending room creation, while 0, 1, 5 and 8 leave it. Just 4, the lobby,
  // clears the room's number and title.
  const Row rows[] = {
      {0, 0, 1, 0, false}, {1, 1, 1, 0, false},  {4, 0, 0, 0, true},   {5, 0, 1, 0, false},
      {8, 0, 1, 1, false}, {11, 0, 0, 0, false}, {13, 0, 0, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.location));
    // The fields are set again for each row to the opposite of what a change would write. Without
    // this a value left by the previous location could pass for the effect of this one.
    c.Lobby().Records().location1Seen = 0;
    c.Lobby().Records().roomCreatePending = 1;
    c.Match().Records().matchRunning = 0;
    c.Session().screenFlags[0] = c.Session().screenFlags[1] = 1;
    CopyField(c.Session().ownRecord.room.roomTitle, "Arena");
    c.Session().ownRecord.room.roomNumber = 31;
    c.Session().ownRecord.room.isHost = 1;
    c.Room().Records().roomKind = 2;
    EXPECT_TRUE(Handle(MSG_LOCATION, {row.location}));
    EXPECT_EQ(c.Session().clientLocation, row.location);
    // Adding the two flags checks both at once; they were set to 1 and every location in the table
    // clears them.
    EXPECT_EQ(c.Session().screenFlags[0] + c.Session().screenFlags[1], 0);
    EXPECT_EQ(c.Lobby().Records().location1Seen, row.location1Seen);
    EXPECT_EQ(c.Lobby().Records().roomCreatePending, row.roomCreatePending);
    EXPECT_EQ(c.Match().Records().matchRunning, row.matchRunning);
    EXPECT_EQ(c.Session().ownRecord.room.roomNumber, row.roomCleared ? 0 : 31);
    EXPECT_EQ(c.Session().ownRecord.room.roomTitle[0], row.roomCleared ? 0 : 'A');
    EXPECT_EQ(c.Session().ownRecord.room.isHost, 1) << "the lobby clears only the room's identity";
    EXPECT_EQ(c.Room().Records().roomKind, 2) << "the last room's kind picks the lobby's first tab";
  }
  // With the messenger logged in, the new place is reported to it.
  c.Messenger().Records().messengerLoggedIn = 1;
  // The rows above ran without a messenger login. The server's list is cleared before the message,
  // so that the one packet counted below belongs to this change.
  servers_[NET_MESSENGER].ClearReceived();
  Handle(MSG_LOCATION, {4});
  std::vector<FramedPacket> got = Got(NET_MESSENGER, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, MSG_MSGR_STATUS);
  EXPECT_EQ(got[0].payload[0], 4);
}

// The member list holds the room's other players: the match's line counts the player
// with them, as the result's line counts every entry.
TEST_F(LobbyRoom, TheMatchStartsLineCountsThePlayerWithTheMembers) {
  struct Row {
    std::vector<INT> members;
    const char* line;
  };
  const Row rows[] = {
      {{}, "[Game] The match starts (1 players).\n"},
      {{5151}, "[Game] The match starts (2 players).\n"},
      {{5151, 6161, 7171}, "[Game] The match starts (4 players).\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    client_->Session().members.clear();
    for (INT id : row.members) client_->Session().members.push_back(Member(id, "Pal"));
    // A new capture for each row, made just before the message, so it holds that row's line and
    // nothing from setting up the members.
    LogCapture log;
    Handle(MSG_LOCATION, {8});
    EXPECT_EQ(log.Text(), row.line);
  }
}

TEST_F(LobbyRoom, CreatingJoiningAndEnteringARoom) {
  GameClient& c = *client_;
  // Both login values are non-zero here, which gives a value16 of 1. The two variants further down
  // change one of them at a time.
  c.Login().Records().loginValue1 = 1;
  c.Login().Records().loginValue2 = 5;
  // Entering a room has to reset the team to 0, which would go unnoticed if it were 0 already.
  c.Session().ownRecord.user.team = 1;
  EXPECT_TRUE(Handle(MSG_ROOM_ENTER_RESULT, At(47, {{0, Text("My room")},
                                                    {34, {1}},
                                                    {35, Le(0x0102, 4)},
                                                    {40, {9}},
                                                    {41, {2}},
                                                    {42, {2}},
                                                    {43, {6}},
                                                    {45, {1}},
                                                    {46, {8}}})));
  // A reference to the live record, so the checks after later messages see the new contents.
  const RoomPart& room = c.Session().ownRecord.room;
  EXPECT_STREQ(room.roomTitle, "My room");
  // The creator's name is not in the packet; for a room entered this way it is the player's own
  // account name.
  EXPECT_STREQ(room.creatorName, "acct");
  EXPECT_EQ(room.roomNumber, 0x0102);
  EXPECT_EQ(room.gameKind, 2);
  EXPECT_EQ(room.roomMode, 2);
  EXPECT_EQ(room.mapIndex, 6);
  EXPECT_EQ(room.isHost, 1);
  EXPECT_EQ(room.roomValue1, 8);
  EXPECT_EQ(room.roomValue2, 9);
  EXPECT_EQ(room.memberCount, 1);
  EXPECT_EQ(c.Session().ownRecord.user.order, 1);
  EXPECT_EQ(c.Session().ownRecord.user.value16, 1);
  EXPECT_EQ(c.Session().ownRecord.user.team, 0);
  EXPECT_EQ(c.Room().Records().inRoom, 1);
  EXPECT_EQ(c.Room().Records().roomKind, 2);

  // value16: -1 without the first login value, 0 without the second.
  c.Login().Records().loginValue1 = 0;
  Handle(MSG_ROOM_ENTER_RESULT, At(47, {{45, {1}}}));
  EXPECT_EQ(c.Session().ownRecord.user.value16, -1);
  c.Login().Records().loginValue1 = 1;
  c.Login().Records().loginValue2 = 0;
  Handle(MSG_ROOM_ENTER_RESULT, At(47, {{45, {1}}}));
  EXPECT_EQ(c.Session().ownRecord.user.value16, 0);

  // Refused: the room part stays cleared.
  Handle(MSG_ROOM_ENTER_RESULT, At(47, {{0, Text("No")}, {35, {5}}, {45, {2}}}));
  // The refused packet did carry a title and the number 5, so zeros here mean they were not taken
  // over. The data of the earlier room is gone as well.
  EXPECT_EQ(room.roomNumber, 0);
  EXPECT_EQ(room.roomTitle[0], 0);
  EXPECT_EQ(room.memberCount, 0);

  c.Room().Records().inRoom = 0;
  // Byte 1 is the player's team, which was 0 after creating the room.
  EXPECT_TRUE(Handle(MSG_ROOM_JOINED, {0, 1}));
  EXPECT_EQ(c.Room().Records().inRoom, 1);
  EXPECT_EQ(c.Session().ownRecord.user.team, 1);
  c.Room().Records().inRoom = 0;
  // A 0 leaves the player outside, and the 3 sent next shows that the byte need not be exactly 1
  // to count as entered.
  EXPECT_FALSE(Handle(MSG_ROOM_ENTERED, {0}));
  EXPECT_EQ(c.Room().Records().inRoom, 0);
  Handle(MSG_ROOM_ENTERED, {3});
  EXPECT_EQ(c.Room().Records().inRoom, 1);
}

// Five entries try the special cases together: the player as an observer, an ordinary member,
// another observer, an id of 0, and the player again. Just "Pal" may end up in the member list.
TEST_F(LobbyRoom, RoomInfoOwnObserverAndZeroIdEntries) {
  GameClient& c = *client_;
  // The room information replaces the member list, so this old entry must not survive beside the
  // new ones.
  c.Session().members.push_back(Member(1, "stale"));
  Bytes payload = RoomInfoHead(5);
  for (const Bytes& entry : {
           MemberEntryBytes(kOwnId, "Hero", 1, 2, 1, 7, 1, 1, -3, 9),
           MemberEntryBytes(500, "Pal", 1, 3, 0, 0x1234, 1, 0, 4, 6),
           MemberEntryBytes(501, "Watcher", 0, 4, 0, 0, 0, 1, 0, 0),
           MemberEntryBytes(0, "Ghost", 0, 5, 0, 0, 0, 0, 0, 0),
           MemberEntryBytes(kOwnId, "Hero", 0, 6, 0, 8, 0, 0, 5, 2),
       }) {
    payload.insert(payload.end(), entry.begin(), entry.end());
  }
  std::vector<FramedPacket> got = SentBy([&] { EXPECT_TRUE(Handle(MSG_ROOM_INFO, payload)); });
  const RoomPart& room = c.Session().ownRecord.room;
  EXPECT_STREQ(room.roomTitle, "Arena");
  EXPECT_EQ(room.roomNumber, 31);
  EXPECT_EQ(room.gameKind, 2);
  EXPECT_EQ(room.roomMode, 2);
  EXPECT_EQ(room.mapIndex, 5);
  EXPECT_EQ(room.roomValue1, 7);
  EXPECT_EQ(room.roomValue2, 8);
  EXPECT_EQ(c.Room().Records().roomKind, 2);
  // Five entries less one for an observer. This count is not the size of the member list, which is
  // 1 here, so one can't be used in place of the other.
  EXPECT_EQ(room.memberCount, 4) << "the observer is not counted";

  // The own entry came twice: the second one holds.
  const UserRecord& own = c.Session().ownRecord.user;
  EXPECT_EQ(own.ready, 0);
  EXPECT_EQ(own.order, 6);
  EXPECT_EQ(own.team, 0);
  EXPECT_EQ(own.value16, 5);
  EXPECT_EQ(own.lastByte, 2);
  // The first own entry had set the observer and host marks. The second has to clear them and not
  // merely leave them as they were.
  EXPECT_EQ(c.Session().observer, 0);
  EXPECT_EQ(room.isHost, 0);
  // The entries carried 7 and 8 for it, and neither is stored, whereas a member's status is.
  EXPECT_EQ(own.status, 0) << "the own status is not taken";

  ASSERT_EQ(c.Session().members.size(), 1u);
  // The remaining checks follow a member's fields through the 35-byte layout. The status 0x1234
  // would show a wrong byte order.
  const MemberRecord& pal = c.Session().members[0];
  EXPECT_EQ(pal.user.playerId, 500);
  EXPECT_STREQ(pal.user.profile.nickname, "Pal");
  EXPECT_EQ(pal.user.ready, 1);
  EXPECT_EQ(pal.user.order, 3);
  EXPECT_EQ(pal.room.isHost, 0);
  EXPECT_EQ(pal.user.status, 0x1234);
  EXPECT_EQ(pal.user.team, 1);
  EXPECT_EQ(pal.user.value16, 4);
  EXPECT_EQ(pal.user.lastByte, 6);

  // The entry of player id 0 sent the player back to the lobby.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, MSG_RETURN);
  // This is the mark that the lobby's screen later takes with TakeReturnToLobby.
  EXPECT_EQ(c.Room().Records().returnedToLobby, 1);
}

TEST_F(LobbyRoom, JoiningMembersStopAtTheSeatsOfARoom) {
  GameClient& c = *client_;
  // Puts the player in a room without other members; outside a room the messages below would be
  // ignored.
  InRoom({});
  for (int i = 0; i < 12; ++i)
    Handle(MSG_ROOM_MEMBER, At(110, {{50, Text("m" + std::to_string(i))}, {79, Le(600 + i, 4)}}));
  ASSERT_EQ(c.Session().members.size(), SessionRecords::kMaxMembers);
  // Twelve members with ids from 600 to 611 try to join. The last one stored is 606, so seven are
  // kept and the rest are dropped, with nobody pushed out for them. Together with the player that
  // makes eight.
  EXPECT_EQ(c.Session().members.back().user.playerId, 606);
  EXPECT_EQ(c.Session().ownRecord.room.memberCount, static_cast<INT>(SessionRecords::kMaxMembers) + 1)
      << "the player too";
}

TEST_F(LobbyRoom, AMemberJoinsOnlyWhileThePlayerIsInARoom) {
  GameClient& c = *client_;
  // The joining member's layout, 110 bytes. The nickname is at 50, the ready mark at 72, the
  // status at 73, the team at 75, a skip flag at 76, value16 at 77 and the id at 79; the equipment
  // follows from 88.
  Bytes payload = At(110, {{0, Text("palacct")},
                           {50, Text("Pal")},
                           {72, {1}},
                           {73, Le(0x0304, 2)},
                           {75, {1}},
                           {77, Le(-2, 2)},
                           {79, Le(500, 4)},
                           {83, {9}},
                           {88, {3}},
                           {89, Le(12007, 4)},
                           {94, {4}},
                           {95, Le(5001, 4)},
                           {99, {2}},
                           {104, {6}},
                           {105, Le(7001, 4)},
                           {109, {5}}});
  EXPECT_TRUE(Handle(MSG_ROOM_MEMBER, payload));
  EXPECT_TRUE(c.Session().members.empty()) << "not in a room";
  // The same payload that was dropped a moment ago is taken once the player is in a room, so
  // nothing but the place decided.
  InRoom({});
  Bytes skipped = payload;
  skipped[76] = 1;
  Handle(MSG_ROOM_MEMBER, skipped);
  EXPECT_TRUE(c.Session().members.empty()) << "skip flag";
  Handle(MSG_ROOM_MEMBER, payload);
  ASSERT_EQ(c.Session().members.size(), 1u);
  const UserRecord& pal = c.Session().members[0].user;
  EXPECT_STREQ(pal.accountName, "palacct");
  EXPECT_STREQ(pal.profile.nickname, "Pal");
  EXPECT_EQ(pal.playerId, 500);
  EXPECT_EQ(pal.ready, 1);
  EXPECT_EQ(pal.status, 0x0304);
  EXPECT_EQ(pal.team, 1);
  EXPECT_EQ(pal.value16, -2);
  EXPECT_EQ(pal.profile.avatarValue, 3);
  // The mechro travels as an item code and is stored as an index: 12007 less 12000 gives 7.
  EXPECT_EQ(pal.profile.mechroIndex, 7);
  EXPECT_EQ(pal.profile.slotCount, 4);
  EXPECT_EQ(pal.profile.helmetCode, 5001);
  EXPECT_EQ(pal.profile.helmetValue, 2);
  EXPECT_EQ(pal.profile.bagValue, 6);
  EXPECT_EQ(pal.profile.gogglesCode, 7001);
  EXPECT_EQ(pal.profile.gogglesValue, 5);
  EXPECT_EQ(c.Session().ownRecord.room.memberCount, 2);
  // The newcomer's order is the member count after joining: the player is 1, so this member gets
  // 2.
  EXPECT_EQ(pal.order, 2);
}

TEST_F(LobbyRoom, LeavingTheRoom) {
  GameClient& c = *client_;
  // Three members, so the member count starts at 4 with the player included.
  InRoom({10, 11, 12});
  // Any value that is no id in this room will do. It shows whether the handler touches the field
  // for an id it doesn't find.
  c.Room().Records().lastLeftUser = 77;
  EXPECT_TRUE(Handle(MSG_ROOM_USER_LEFT, Le(99, 4)));
  EXPECT_EQ(c.Session().members.size(), 3u);
  EXPECT_EQ(c.Session().ownRecord.room.memberCount, 4);
  EXPECT_EQ(c.Room().Records().lastLeftUser, 77) << "nobody of the room left";
  // The one in the middle leaves, and the other two must keep their order, since other per-member
  // data such as the status timers goes by position.
  Handle(MSG_ROOM_USER_LEFT, Le(11, 4));
  ASSERT_EQ(c.Session().members.size(), 2u);
  EXPECT_EQ(c.Session().members[0].user.playerId, 10);
  EXPECT_EQ(c.Session().members[1].user.playerId, 12);
  EXPECT_EQ(c.Session().ownRecord.room.memberCount, 3);
  EXPECT_EQ(c.Room().Records().lastLeftUser, 11);

  EXPECT_TRUE(Handle(MSG_ROOM_LEFT, {0}));
  // The message is an answer to a request: 0 means the player is still in the room, and the list
  // must stay.
  EXPECT_EQ(c.Session().members.size(), 2u) << "not left";
  Handle(MSG_ROOM_LEFT, {1});
  EXPECT_TRUE(c.Session().members.empty());
  EXPECT_EQ(c.Session().ownRecord.room.memberCount, 0);

  EXPECT_FALSE(Handle(MSG_RETURN_RESULT, {1}));
  EXPECT_EQ(c.HasFailureNotice(), 0);
  // Here 0 is the failure: it puts up a notice, but the client does not count down to quitting.
  Handle(MSG_RETURN_RESULT, {0});
  EXPECT_EQ(c.HasFailureNotice(), 1);
  EXPECT_EQ(Failure(), "[에러] 돌아가기 실패!!");
  EXPECT_EQ(c.QuitCountdown(), GameClient::kNoQuit);
}

TEST_F(LobbyRoom, TheHostChanges) {
  GameClient& c = *client_;
  InRoom({10, 11});
  // Gives member 10 the host mark beforehand, so that taking it away can be seen.
  c.Session().members[0].room.isHost = 1;
  // The message names the new host, and the marks of the player and the other members go to 0.
  // That keeps one host at a time.
  EXPECT_TRUE(Handle(MSG_ROOM_HOST, Le(11, 4)));
  EXPECT_EQ(c.Session().ownRecord.room.isHost, 0);
  EXPECT_EQ(c.Session().members[0].room.isHost, 0);
  EXPECT_EQ(c.Session().members[1].room.isHost, 1);
  EXPECT_EQ(c.Session().members[1].user.ready, 1) << "another host is also ready";
  EXPECT_EQ(c.Session().members[0].user.ready, 0);
  // The player's own id is not in the member list, so it is matched separately. The player gets
  // the ready mark too, and member 11 loses the host mark.
  Handle(MSG_ROOM_HOST, Le(kOwnId, 4));
  EXPECT_EQ(c.Session().ownRecord.room.isHost, 1);
  EXPECT_EQ(c.Session().ownRecord.user.ready, 1);
  EXPECT_EQ(c.Session().members[1].room.isHost, 0);
}

TEST_F(LobbyRoom, ReadyStatusTeamOrderAndMemberValues) {
  GameClient& c = *client_;
  InRoom({10, 11, 12});
  c.Session().ownRecord.room.memberCount = 3;  // the third member is not searched
  EXPECT_TRUE(Handle(MSG_READY, {10, 0, 0, 0, 1}));
  // The ready handler looks at memberCount - 1 members: with 3 that is the first two. Member 12 is
  // third in the list, so its ready mark stays 0 although its id is there.
  Handle(MSG_READY, {12, 0, 0, 0, 1});
  EXPECT_EQ(c.Session().members[0].user.ready, 1);
  EXPECT_EQ(c.Session().members[2].user.ready, 0);
  Handle(MSG_READY, Cat({Le(kOwnId, 4), {1}}));
  EXPECT_EQ(c.Session().ownRecord.user.ready, 1);

  // The id in four bytes, then the status in two, low byte first: 0x34, 0x12 is 0x1234.
  EXPECT_FALSE(Handle(MSG_PLAYER_STATUS, {11, 0, 0, 0, 0x34, 0x12}));
  EXPECT_EQ(c.Session().members[1].user.status, 0x1234);
  // The timers run parallel to the member list by index, so member 11 at index 1 sets timer 1.
  EXPECT_EQ(c.Room().Records().memberStatusTimer[1], 5);
  EXPECT_EQ(c.Room().Records().memberStatusTimer[0], 0);
  // The player has no slot among the timers; a status of his own sets a separate mark.
  Handle(MSG_PLAYER_STATUS, Cat({Le(kOwnId, 4), {6, 0}}));
  EXPECT_EQ(c.Session().ownRecord.user.status, 6);
  EXPECT_EQ(c.Room().Records().ownStatusSeen, 1);

  // Unlike the ready message, this one finds the third member although memberCount is 3. The two
  // handlers don't share one search range.
  EXPECT_TRUE(Handle(MSG_TEAM_CHANGED, {12, 0, 0, 0, 1}));
  EXPECT_EQ(c.Session().members[2].user.team, 1);
  EXPECT_EQ(c.Room().Records().lastTeamUser, 12);
  Handle(MSG_TEAM_CHANGED, Cat({Le(kOwnId, 4), {1}}));
  EXPECT_EQ(c.Session().ownRecord.user.team, 1);
  EXPECT_EQ(c.Room().Records().lastTeamUser, kOwnId);

  // A count, then five bytes per player: the id and the team. The player's own entry is allowed
  // among them and goes to the own record.
  EXPECT_FALSE(Handle(MSG_TEAM_LIST, Cat({{2}, Le(10, 4), {1}, Le(kOwnId, 4), {0}})));
  EXPECT_EQ(c.Session().members[0].user.team, 1);
  EXPECT_EQ(c.Session().ownRecord.user.team, 0);
  EXPECT_EQ(c.Room().Records().lastTeamUser, kOwnId) << "the team list names no user";

  // A count, then eight bytes per player: the id and the order, four bytes each.
  EXPECT_FALSE(Handle(MSG_ORDER_LIST, Cat({{2}, Le(11, 4), Le(3, 4), Le(kOwnId, 4), Le(4, 4)})));
  EXPECT_EQ(c.Session().members[1].user.order, 3);
  EXPECT_EQ(c.Session().ownRecord.user.order, 4);

  EXPECT_TRUE(Handle(MSG_MEMBER_BYTE, {10, 0, 0, 0, 7}));
  EXPECT_EQ(c.Session().members[0].user.lastByte, 7);
  Handle(MSG_MEMBER_BYTE, Cat({Le(kOwnId, 4), {7}}));
  // The message was for the player's own id, and it is handled without storing the 7. For member
  // 10 the same value was kept.
  EXPECT_EQ(c.Session().ownRecord.user.lastByte, 0) << "the own record keeps its byte";
}

TEST_F(LobbyRoom, TheEquipmentListSetsSixFieldsOfEachPlayer) {
  GameClient& c = *client_;
  InRoom({10});
  // One player's equipment takes 61 bytes. It also holds the codes 3000 and 4000 and a 9 in byte
  // 30, which the handler passes over; sending them non-zero makes it visible that they are not
  // stored.
  auto block = [](INT id, BYTE slots, BYTE avatar, INT mechro, BYTE helmet, BYTE bag, INT goggles) {
    return At(61, {{0, Le(id, 4)},
                   {5, Le(3000, 4)},
                   {9, {avatar}},
                   {10, Le(mechro, 4)},
                   {15, {slots}},
                   {16, Le(4000, 4)},
                   {20, {helmet}},
                   {25, {bag}},
                   {26, Le(goggles, 4)},
                   {30, {9}}});
  };
  // A count and two blocks. The player's own comes first, so the member's values also show that
  // the second block is read from the right offset, 1 + 61 bytes in.
  EXPECT_TRUE(Handle(MSG_EQUIPMENT_LIST,
                     Cat({{2}, block(kOwnId, 3, 2, 12004, 5, 6, 7001), block(10, 2, 1, 12002, 4, 3, 7002)})));
  const UserProfile& own = c.Session().ownRecord.user.profile;
  EXPECT_EQ(own.slotCount, 3);
  EXPECT_EQ(own.avatarValue, 2);
  // Code 12004 becomes index 4, the same conversion as for a joining member.
  EXPECT_EQ(own.mechroIndex, 4);
  EXPECT_EQ(own.helmetValue, 5);
  EXPECT_EQ(own.bagValue, 6);
  EXPECT_EQ(own.gogglesCode, 7001);
  // The joining message fills codes such as the helmet's, but this list doesn't. After it the
  // codes and values in these three checks are still zero.
  EXPECT_EQ(own.avatarCode, 0) << "not carried over";
  EXPECT_EQ(own.helmetCode, 0);
  EXPECT_EQ(own.gogglesValue, 0);
  const UserProfile& member = c.Session().members[0].user.profile;
  EXPECT_EQ(member.slotCount, 2);
  EXPECT_EQ(member.mechroIndex, 2);
  EXPECT_EQ(member.gogglesCode, 7002);
}

TEST_F(LobbyRoom, SmallerRoomAndLobbyMessages) {
  GameClient& c = *client_;
  EXPECT_TRUE(Handle(MSG_AVATAR_RESULT, At(26, {{4, {3}}, {5, Text("NewHero")}})));
  EXPECT_EQ(c.Session().ownRecord.user.profile.avatarValue, 3);
  EXPECT_STREQ(c.Session().ownRecord.user.profile.nickname, "NewHero");

  // The match time is two bytes, low one first: 0x2C, 0x01 is 0x012C, or 300.
  EXPECT_TRUE(Handle(MSG_GAME_START, {0x2C, 0x01}));
  EXPECT_EQ(c.Match().Records().matchStartReceived, 1);
  EXPECT_EQ(c.Match().Records().matchTime, 300);

  // A map other than 1, so that the reset to 1 can be seen.
  c.Session().ownRecord.room.mapIndex = 6;
  EXPECT_FALSE(Handle(MSG_STAGE_RESET, {0}));
  EXPECT_EQ(c.Session().ownRecord.room.mapIndex, 1);
  EXPECT_FALSE(Handle(MSG_ROOM_MODE, {2})) << "also in the lobby";
  EXPECT_EQ(c.Session().ownRecord.room.roomMode, 2);
  // The mode is kept in two places, and a change has to reach both.
  EXPECT_EQ(c.Room().Records().roomModeCopy, 2);

  // Value lists: both counts must be non-zero; list B starts at byte 28.
  EXPECT_FALSE(Handle(MSG_VALUE_LISTS, At(32, {{0, {2}}, {2, {1}}, {4, {5, 0, 6, 0}}, {28, {9, 0}}})));
  EXPECT_EQ(c.Session().ownRecord.user.profile.listA, std::vector<WORD>({5, 6}));
  EXPECT_EQ(c.Session().ownRecord.user.profile.listB, std::vector<WORD>({9}));
  // Count A is 0 and count B is 1. That leaves the stored lists as they were; it does not empty A.
  Handle(MSG_VALUE_LISTS, At(32, {{0, {0}}, {2, {1}}}));
  EXPECT_EQ(c.Session().ownRecord.user.profile.listA.size(), 2u);
  // The 2 selects list B. The payload ends there, so the value to add reads as zero and a 0 is
  // appended.
  EXPECT_FALSE(Handle(MSG_VALUE_LIST_ADD, {2}));
  EXPECT_EQ(c.Session().ownRecord.user.profile.listB, std::vector<WORD>({9, 0}));

  EXPECT_TRUE(Handle(MSG_LOBBY_NOTICE, {0}));
  EXPECT_FALSE(Handle(MSG_PLAYER_SUMMARY, Bytes(107, 1)));
}

TEST_F(LobbyRoom, AReceivedChatLine) {
  GameClient& c = *client_;
  // A received line has 167 bytes: kind, tag, a 161-byte text from offset 2 and a 4-byte value at
  // 163, which the 163-byte message that is sent doesn't have. The text arrives in the Korean code
  // page and is stored as a wide string.
  Bytes payload = At(167, {{0, {1}}, {1, {3}}, {2, {0xBE, 0xC8, 0xB3, 0xE7, '!'}}, {163, Le(0x01020304, 4)}});
  EXPECT_TRUE(Handle(MSG_CHAT, payload));
  EXPECT_EQ(c.Room().Records().chatKind, 1);
  EXPECT_EQ(c.Room().Records().chatByte, 3);
  EXPECT_EQ(c.Room().Records().chatValue, 0x01020304);
  EXPECT_TRUE(c.Room().Records().chatText.Equals(WideString(u"안녕!")));

  // No terminator in the whole field: the text ends where the field does.
  Bytes full = At(167, {{0, {4}}, {163, {0x41, 0x42, 0, 0}}});
  for (size_t i = 2; i < 163; ++i) full[i] = 'z';
  Handle(MSG_CHAT, full);
  EXPECT_EQ(c.Room().Records().chatText.GetLength(), 161u);
  EXPECT_EQ(c.Room().Records().chatValue, 0x4241);
}

}  // namespace

namespace {

// Every received message of the lobby, room, shop and factory pages has its handler, and
// ends the frame's drain or not as the catalogue says.
TEST(LobbyShopDispatch, EveryReceivedMessageHasItsHandlerAndDrainRule) {
  const WORD ends[] = {8004, 8006, 8010, 8013, 8016, 8017, 8020, 8021, 8022, 8027, 8028, 8029, 8030, 8034, 8053,
                       8060, 8111, 8194, 8197, 8705, 8104, 8128, 8132, 8135, 8138, 8154, 8199, 8301, 9405};
  const WORD goesOn[] = {8005, 8014, 8019, 8024, 8055, 8061, 8062, 8143, 8175, 8187, 8200, 9424, 8302, 9407, 9422};
  // The handler table is reached without a client object, so a plain TEST without a fixture is
  // enough.
  const MessageDispatch<GameClient>& handlers = GameClient::Handlers();
  // The two loops differ in the last expectation alone. A message whose drain rule changes has to
  // move from one list to the other, and a message in neither list is not checked here.
  for (WORD id : ends) {
    SCOPED_TRACE(id);
    EXPECT_NE(handlers.Find(id), nullptr);
    EXPECT_TRUE(MessageEndsDrain(id));
  }
  for (WORD id : goesOn) {
    SCOPED_TRACE(id);
    EXPECT_NE(handlers.Find(id), nullptr);
    EXPECT_FALSE(MessageEndsDrain(id));
  }
}

}  // namespace
