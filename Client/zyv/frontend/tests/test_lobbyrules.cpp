// The lobby's rules without a device: the row texts, the page digits, what a double
// click does, when an invitation pops up, the user list a server sends, the font index
// of a chat line, the room name's byte limit and the chat's typed commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/lobbyrules.h"

namespace {

std::u16string U(const WideString& text) { return text.text != nullptr ? std::u16string(text.text) : u""; }

TEST(LobbyRows, TextsByModeKindMapPlayersAndState) {
  struct Case {
    int mode, kind, players, max, state, map;
    const char* type;
    const char* map_key;
    const char* map_literal;
    const char* shown_players;
    const char* state_key;
  };
  const Case cases[] = {
      {1, 1, 3, 6, 1, 1, "Type1", "MapName1", "", "3 / 6", "Waitting"},
      {1, 2, 2, 4, 2, 1, "Type2", "MapName1", "", "2 / 4", "Playing"},
      {2, 1, 8, 8, 3, 15, "Type3", "MapName15", "", "8 / 8", "Full"},
      {2, 2, 1, 4, 1, 2, "Type4", "MapName16", "", "1 / 4", "Waitting"},
      {2, 2, 1, 4, 1, 3, "Type4", "MapName17", "", "1 / 4", "Waitting"},
      {2, 2, 1, 4, 1, 4, "Type4", "MapName18", "", "1 / 4", "Waitting"},
      {2, 2, 1, 4, 1, 5, "Type4", "", "", "1 / 4", "Waitting"},  // a push map past the four: nothing
      {1, 1, 1, 6, 1, 16, "Type1", "", "? ? ?", "1 / 6", "Waitting"},
      {1, 1, 1, 6, 1, 0, "Type1", "", "? ? ?", "1 / 6", "Waitting"},
      // The players rule: a maximum of 1 to 8, or 2 to 8 players, shows the counts.
      {1, 1, 1, 0, 1, 1, "Type1", "MapName1", "", "1 / 8", "Waitting"},
      {1, 1, 9, 12, 1, 1, "Type1", "MapName1", "", "1 / 8", "Waitting"},
      {1, 1, 3, 12, 1, 1, "Type1", "MapName1", "", "3 / 12", "Waitting"},
      {1, 1, 0, 9, 1, 1, "Type1", "MapName1", "", "1 / 8", "Waitting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.kind) + " map " + std::to_string(c.map) + " " +
                 std::to_string(c.players) + " of " + std::to_string(c.max));
    const RoomRowTexts texts = RoomRowTextsFor(c.mode, c.kind, c.players, c.max, c.state, c.map);
    EXPECT_EQ(texts.typeKey, c.type);
    EXPECT_EQ(texts.mapKey, c.map_key);
    EXPECT_EQ(texts.mapLiteral, c.map_literal);
    EXPECT_EQ(texts.players, c.shown_players);
    EXPECT_EQ(texts.stateKey, c.state_key);
  }
}

TEST(LobbyRows, PageDigitsShowThePageFromOneModuloAThousand) {
  struct Case {
    int page;
    int digits[3];
  };
  const Case cases[] = {{0, {0, 0, 1}},  {8, {0, 0, 9}},   {9, {0, 1, 0}},
                        {99, {1, 0, 0}}, {254, {2, 5, 5}}, {999, {0, 0, 0}}};
  for (const Case& c : cases) {
    int digits[3] = {-1, -1, -1};
    PageDigits(c.page, digits);
    EXPECT_EQ(std::vector<int>(digits, digits + 3), std::vector<int>(c.digits, c.digits + 3)) << c.page;
  }
}

RoomRecord Room(int number, int state, int locked, int kind) {
  RoomRecord room{};
  room.number = number;
  room.state = state;
  room.locked = locked;
  room.kind = kind;
  room.map = 1;
  return room;
}

TEST(LobbyJoin, ActionByStateLockNumberAndTab) {
  struct Case {
    const char* what;
    std::vector<RoomRecord> rooms;
    int row;
    int tab;
    JoinAction action;
  };
  const std::vector<RoomRecord> page = {Room(11, 0, 0, 1), Room(12, 1, 0, 1), Room(0, 1, 0, 1), Room(14, 1, 1, 1),
                                        Room(15, 2, 0, 1), Room(16, 3, 0, 1), Room(17, 1, 0, 2)};
  const Case cases[] = {
      {"state 0", page, 0, 1, JoinAction::kRoomInfo},
      {"waiting, open", page, 1, 1, JoinAction::kSend},
      {"waiting, number 0", page, 2, 1, JoinAction::kRoomNumber},
      {"waiting, locked", page, 3, 1, JoinAction::kAskPassword},
      {"playing", page, 4, 1, JoinAction::kPlaying},
      {"full", page, 5, 1, JoinAction::kFull},
      {"a row of the other kind keeps its old texts", page, 6, 1, JoinAction::kRoomInfo},
      {"the same row on its own tab", page, 6, 2, JoinAction::kSend},
      {"a list shorter than the page", {Room(21, 1, 0, 1)}, 4, 1, JoinAction::kRoomInfo},
      {"an empty list", {}, 0, 1, JoinAction::kRoomInfo},
      {"a row before the first", page, -1, 1, JoinAction::kRoomInfo},
      {"a state past full", {Room(22, 7, 0, 1)}, 0, 1, JoinAction::kRoomInfo},
  };
  for (const Case& c : cases) EXPECT_EQ(DecideJoin(c.rooms, c.row, c.tab), c.action) << c.what;
}

TEST(LobbyInvitation, ShownByKindDialogFriendsAndRefusal) {
  struct Case {
    const char* what;
    InvitationView view;
    bool shown;
  };
  const Case cases[] = {
      {"same kind, no friends", {1, 1, false, true, false, false}, true},
      {"other kind", {2, 1, false, true, false, false}, false},
      {"create dialog open", {1, 1, true, true, false, false}, false},
      {"no friends, refusing", {1, 1, false, true, true, false}, false},
      {"friends, a stranger", {1, 1, false, false, false, false}, true},
      {"friends, refusing a stranger", {1, 1, false, false, true, false}, false},
      {"friends, refusing but a friend", {1, 1, false, false, true, true}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(ShowsInvitation(c.view), c.shown) << c.what;
}

TEST(LobbyUsers, NamesStayInsideTheBufferAndTheCount) {
  std::string two = std::string("\x03Pal\x04Hero", 9);
  struct Case {
    const char* what;
    std::string buffer;
    int count;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"two names", two + std::string(1, '\0'), 2, {"Pal", "Hero"}},
      {"the count stops the list", two, 1, {"Pal"}},
      {"a count of 255 stops at the zero length", two + std::string(1, '\0'), 255, {"Pal", "Hero"}},
      {"no names", std::string(1, '\0'), 0, {}},
      {"a length past the end ends the list", std::string("\x03Pal\x09Hero", 9), 5, {"Pal"}},
      {"a name cut inside a double-byte character",
       std::string("\x03"
                   "A\xB0\xA1",
                   4),
       1,
       {"A\xB0\xA1"}},
      {"a lead byte at the end of a name",
       std::string("\x02"
                   "A\xB0",
                   3),
       1,
       {"A"}},
      {"a negative count", two, -3, {}},
  };
  for (const Case& c : cases) {
    // Exactly the bytes given, so a read past them is caught.
    std::vector<char> buffer(c.buffer.begin(), c.buffer.end());
    EXPECT_EQ(UserListNames(buffer.data(), buffer.size(), c.count), c.names) << c.what;
  }
  EXPECT_EQ(U(UserListText(0, {})), u"Users: 0");
  EXPECT_EQ(U(UserListText(2, {"Pal", "Hero"})), u"Users: 2\nPal\nHero");
}

TEST(LobbyChat, FontIndexesFromAServerStayInTheList) {
  for (int index : {0, 1, 4}) EXPECT_EQ(ChatFontIndex(index), index);
  for (int index : {-1, 5, 200}) EXPECT_EQ(ChatFontIndex(index), 0) << index;
}

TEST(LobbyCreate, RoomNamesKeepAtMost24BytesOfWholeCharacters) {
  const std::string syllable = "\xB0\xA1";  // one double-byte character
  std::string thirty;
  for (int i = 0; i < 15; ++i) thirty += syllable;
  EXPECT_EQ(RoomNameBytes(thirty).size(), 24u);
  const std::string odd = "A" + thirty;  // the 24th byte would be a lead byte
  EXPECT_EQ(RoomNameBytes(odd), "A" + thirty.substr(0, 22));
  EXPECT_EQ(RoomNameBytes("short"), "short");
  EXPECT_EQ(RoomNameBytes(std::string(30, 'x')), std::string(24, 'x'));
}

TEST(LobbyChat, TypedCommandsAreExact) {
  struct Case {
    const char16_t* line;
    ChatCommand command;
  };
  const Case cases[] = {
      {u"", ChatCommand::kNone},        {u"/gox@", ChatCommand::kPatchDate},  {u"/gox@ ", ChatCommand::kPlain},
      {u"/gox@x", ChatCommand::kPlain}, {u"/phu@ ", ChatCommand::kNotice},    {u"/phu@ hello", ChatCommand::kNotice},
      {u"/phu@", ChatCommand::kPlain},  {u"/phu@hello", ChatCommand::kPlain}, {u"hello", ChatCommand::kPlain}};
  for (const Case& c : cases) EXPECT_EQ(ClassifyChatLine(WideString(c.line)), c.command);
  const WideString prefix(u"[Notice] from the team");
  EXPECT_EQ(U(NoticeLineText(WideString(u"/phu@ hello"), prefix)), u"[Notice]hello");
  EXPECT_EQ(U(NoticeLineText(WideString(u"/phu@ "), prefix)), u"[Notice]");
  EXPECT_EQ(U(NoticeLineText(WideString(u"/phu@ x"), WideString(u"[N]"))), u"[N]x");
}

}  // namespace
