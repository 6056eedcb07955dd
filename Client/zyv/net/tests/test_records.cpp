/*
 * Checks the plain records that hold player, room, login and match data: their starting values,
 * that copies share no list storage, and what clearing, searching and text copying leave behind.
 * No connection is involved; the tests build records in memory and compare fields.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "net/lobbyrecords.h"
#include "net/loginrecords.h"
#include "net/matchrecords.h"
#include "net/playerrecords.h"
#include "net/sessionrecords.h"

namespace {

// Fills both the user part and the room part, so a test can tell which of them a clear has
// touched.
MemberRecord Member(int id, const char* nickname) {
  MemberRecord member;
  member.user.playerId = id;
  CopyField(member.user.profile.nickname, nickname);
  member.user.profile.itemSlots = {{12001, 2, 0}, {12002, 3, 1}};
  member.user.profile.listA = {1, 2};
  member.room.isHost = 1;
  return member;
}

TEST(PlayerRecords, StartZeroedAndSessionRecordsStartAsTheProtocolSays) {
  SessionRecords values;
  // These two fields and pendingJoinRoom are the ones checked here that do not start at zero.
  EXPECT_EQ(RoomRecords().roomKind, 1);
  EXPECT_EQ(LoginRecords().loginValue3, 1);
  EXPECT_EQ(values.pendingJoinRoom, -1);
  EXPECT_EQ(values.ownRecord.user.playerId, 0);
  EXPECT_EQ(values.ownRecord.user.money1, 0);
  EXPECT_EQ(values.ownRecord.room.roomNumber, 0);
  EXPECT_EQ(values.ownRecord.user.profile.arms[4].code, 0);
  EXPECT_EQ(values.ownRecord.user.lastByte, 0);
  EXPECT_EQ(MatchRecords().memberLoading[7], 0);
  EXPECT_TRUE(values.members.empty());
}

TEST(PlayerRecords, CopiesAndAssignmentsKeepTheListsIndependent) {
  MemberRecord original = Member(5, "five");
  MemberRecord copy(original);
  MemberRecord assigned;
  assigned.Assign(original);
  // Changing the original after the copies were made, once in place and once by growing a list,
  // would show through in any copy that shared its storage.
  original.user.profile.itemSlots[0].code = 0;
  original.user.profile.listA.push_back(3);
  for (const MemberRecord* record : {&copy, &assigned}) {
    EXPECT_EQ(record->user.profile.itemSlots[0].code, 12001);
    EXPECT_EQ(record->user.profile.listA.size(), 2u);
    EXPECT_STREQ(record->user.profile.nickname, "five");
    EXPECT_EQ(record->room.isHost, 1);
  }
  UserRecord user;
  user.Assign(original.user);
  EXPECT_EQ(user.profile.listA.size(), 3u);
}

TEST(PlayerRecords, FreeListsEmptiesEveryListAndClearRoomOnlyTheRoomPart) {
  MemberRecord member = Member(5, "five");
  member.user.profile.FreeLists();
  EXPECT_TRUE(member.user.profile.itemSlots.empty());
  EXPECT_TRUE(member.user.profile.listA.empty());
  // Emptying alone would keep the vector's memory; zero capacity shows it was given back.
  EXPECT_EQ(member.user.profile.itemSlots.capacity(), 0u);
  member.ClearRoom();
  EXPECT_EQ(member.room.isHost, 0);
  EXPECT_EQ(member.user.playerId, 5);
}

TEST(PlayerRecords, FindMembersReturnsEveryRecordOfTheId) {
  MemberList members = {Member(1, "a"), Member(2, "b"), Member(1, "c")};
  EXPECT_EQ(FindMembers(members, 1), (std::vector<size_t>{0, 2}));
  EXPECT_TRUE(FindMembers(members, 9).empty());
}

TEST(PlayerRecords, CopyFieldCutsAndTerminates) {
  char field[5];
  // The filler makes a missing terminator visible: five bytes hold "abcd" and its zero.
  memset(field, 'x', sizeof(field));
  CopyField(field, "abcdefgh");
  EXPECT_STREQ(field, "abcd");
  CopyField(field, nullptr);
  EXPECT_EQ(field[0], 0);
  CopyField(field, "ab");
  // Index 3 held the 'd' of the first copy, so no old text may remain behind the shorter one.
  EXPECT_EQ(field[3], 0);
  // Four bytes fit, which would cut the two-byte character after 0xB0, so it is left out whole.
  CopyField(field, "abc\xB0\xA1");
  EXPECT_STREQ(field, "abc") << "a double-byte character is kept whole or left out";
}

}  // namespace
