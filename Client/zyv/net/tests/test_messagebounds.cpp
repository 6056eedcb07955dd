// The lobby, room, shop and factory handlers on packets cut short (fields not sent read
// as 0, never the stale bytes behind them) and on counts and indexes beyond their stores
// (bounded: nothing read or written outside the packet or the store).
#include "net/msgfactory.h"
#include "net/msginventory.h"
#include "net/msglobby.h"
#include "net/msgmatch.h"
#include "net/msgroom.h"
#include "net/msgshop.h"
#include "testsupport/game_messages_support.h"

namespace {

// Each test drives one shared client through a table of rows. A row names a message, carries a
// payload, and reads back through a lambda the record that the handler filled. The first test
// hands over a full buffer with a shorter declared length, so a handler that reads too far picks
// up the filler bytes and misses the expected value. The second sends counts and indexes larger
// than what is stored, after a prepare step sets the state. Nothing rebuilds the client between
// rows, so a row must reset whatever it depends on.
class MessageBounds : public GameMessages {};

// Starts from a buffer of one repeated byte and lays each piece over it at its offset; where
// pieces overlap, the later one wins. A nonzero filler makes a read past the declared length
// visible, because such a read would not give 0.
Bytes Filled(size_t size, BYTE value, std::initializer_list<std::pair<size_t, Bytes>> pieces) {
  Bytes out(size, value);
  for (const auto& piece : pieces) {
    // The index is unchecked, so offset plus piece length must stay within size.
    for (size_t i = 0; i < piece.second.size(); ++i) out[piece.first + i] = piece.second[i];
  }
  return out;
}

TEST_F(MessageBounds, FieldsNotSentReadAsZero) {
  GameClient& c = *client_;
  const Bytes own = Le(kOwnId, 4);
  struct Row {
    const char* what;
    int id;
    // The whole message, including the bytes behind the cut. The room list row holds 3 bytes of
    // header and one 36-byte entry, 39 in all; a declared length of 28 leaves 25 bytes of that
    // entry.
    Bytes full;
    int declared;
    // Runs after the handler and widens to one type, so that bytes, ints and sizes share one
    // comparison. The at() calls throw if the handler stored no entry, which fails the test
    // instead of reading outside the list.
    std::function<long long()> field;
    // Not always 0, since bytes before the cut still count. The match time has 1 of its 2 bytes
    // declared and gives 0x0D, not 0x0D0D; the money row declares 5 bytes, a lead byte and four of
    // 0x07, and gives 0x07070707.
    long long expected;
  };
  const Row rows[] = {
      {"room number of a cut room entry", MSG_ROOM_LIST, Filled(39, 0x11, {{0, {1, 0, 1}}}), 28,
       [&] { return c.Lobby().Records().roomList.at(0).number; }, 0},
      {"room value 1 of the enter result", MSG_ROOM_ENTER_RESULT, Filled(47, 0x01, {}), 46,
       [&] { return c.Session().ownRecord.room.roomValue1; }, 0},
      {"goggles of a joining member", MSG_ROOM_MEMBER, Filled(110, 0x02, {}), 105,
       [&] { return c.Session().members.at(0).user.profile.gogglesCode; }, 0},
      {"chat text without its end", MSG_CHAT, Filled(167, 'z', {}), 100,
       [&] { return c.Room().Records().chatText.GetLength(); }, 98},
      {"chat sender value", MSG_CHAT, Filled(167, 'z', {}), 100, [&] { return c.Room().Records().chatValue; }, 0},
      {"a slot's icon of my equipment", MSG_MY_EQUIPMENT, Filled(61, 0x22, {{0, own}, {14, {1}}, {15, {5}}}), 40,
       [&] { return c.Session().ownRecord.user.profile.itemSlots.at(1).icon; }, -1},
      {"a slot's code of my equipment", MSG_MY_EQUIPMENT, Filled(61, 0x22, {{0, own}, {14, {1}}, {15, {5}}}), 40,
       [&] { return c.Session().ownRecord.user.profile.itemSlots.at(1).code; }, 0x222222},
      {"the avatar value of an equip change", MSG_EQUIP_CHANGED, Filled(16, 0x03, {{1, own}, {5, {1}}}), 12,
       [&] { return c.Session().ownRecord.user.profile.avatarValue; }, 0},
      {"the price of a cut shop row", MSG_SHOP_LIST, Filled(54, 0x04, {{0, {1, 2}}}), 42,
       [&] { return c.Shop().Records().shopPriceList.at(1).price; }, 0},
      {"the ability of a cut item", MSG_ITEM_LIST, Filled(89, 0x05, {{0, {2}}}), 80,
       [&] { return c.Inventory().Records().itemList.at(1).abilityA; }, 0},
      {"presents cut short", MSG_PRESENT_LIST,
       Filled(264, 0x06, {{0, Le(2, 4)}, {12, {1}}, {108, Le(0, 4)}, {142, {1}}, {238, Le(0, 4)}}), 200,
       [&] { return c.Inventory().Records().presentList.size(); }, 1},
      {"the money's high word", MSG_MONEY, Filled(9, 0x07, {{0, {1}}}), 5,
       [&] { return c.Session().ownRecord.user.money1; }, 0x07070707},
      {"the factory mode", MSG_UPGRADE_STATE, Filled(17, 0x08, {}), 15,
       [&] { return c.Factory().Records().factoryState.mode; }, 0},
      {"the last step of a cut table entry", MSG_UPGRADE_TABLE, Filled(193, 0x09, {{0, {1}}}), 101,
       [&] { return c.Factory().Records().upgradeTable[0].steps[19].level; }, 0},
      {"the removals left", MSG_UPGRADE_REMOVE, Filled(17, 0x0A, {}), 13,
       [&] { return c.Session().ownRecord.user.upgradeRemovals; }, 0},
      {"the ready byte", MSG_READY, Filled(5, 0x0B, {{0, own}}), 4, [&] { return c.Session().ownRecord.user.ready; },
       0},
      {"members of a cut room info", MSG_ROOM_INFO, Filled(106, 0x0C, {{32, {2}}, {36 + 31, {0}}}), 91,
       [&] { return c.Session().members.size() + c.Room().Records().returnedToLobby; }, 1},
      {"the match time", MSG_GAME_START, Filled(2, 0x0D, {}), 1, [&] { return c.Match().Records().matchTime; }, 0x0D},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    c.Room().Records().inRoom = 1;
    // Rows that read member 0 need the list empty, or they would look at a member left by an
    // earlier row.
    c.Session().members.clear();
    // The room info row adds this value to the member count and expects 1, so a leftover in either
    // would spoil the sum.
    c.Room().Records().returnedToLobby = 0;
    HandleCut(row.id, row.full, row.declared);
    EXPECT_EQ(row.field(), row.expected);
  }
}

TEST_F(MessageBounds, CountsAndIndexesBeyondTheirStores) {
  GameClient& c = *client_;
  const Bytes own = Le(kOwnId, 4);
  // Refers into the client's own record, so the lambdas below see what the handlers write there
  // without fetching it again.
  UserProfile& profile = c.Session().ownRecord.user.profile;
  struct Row {
    const char* what;
    std::function<void()> prepare;
    int id;
    Bytes payload;
    // May be empty, as for the team and order lists; such a row only shows that the handler gets
    // through the short packet.
    std::function<void()> check;
  };
  // One count byte announcing 255, then 21 records of 192 bytes: fewer than announced, but more
  // than the 18 that are kept.
  Bytes upgradeTable = Filled(1 + 21 * 192, 0x01, {{0, {255}}});
  // Numbers the records in their lowest byte. Record 17 gets 18, or 0x12, over filler of 0x01,
  // hence the 0x01010112 expected below.
  for (size_t r = 0; r < 21; ++r) upgradeTable[1 + r * 192] = static_cast<BYTE>(r + 1);
  const Row rows[] = {
      {"255 rooms announced, none sent",
       [] {},
       MSG_ROOM_LIST,
       {1, 0, 255},
       [&] {
         // The announced 255 is brought down to 8, and the rooms that were not sent are present
         // but zero.
         EXPECT_EQ(c.Lobby().Records().roomCount, 8);
         EXPECT_EQ(c.Lobby().Records().roomList.size(), 8u);
         EXPECT_EQ(c.Lobby().Records().roomList[7].number, 0);
       }},
      {"a room change searches the first eight rooms only",
       [&] {
         c.Lobby().Records().roomList.assign(10, RoomRecord{});
         // The room to be changed sits at index 9, past the eight searched, so its player count
         // must stay 0.
         c.Lobby().Records().roomList[9].number = 5;
       },
       MSG_ROOM_CHANGED,
       {5, 0, 0, 0, 1, 0, 1, 1, 1, 0},
       [&] { EXPECT_EQ(c.Lobby().Records().roomList[9].players, 0); }},
      {"255 members announced, one sent", [] {}, MSG_ROOM_INFO, Cat({At(36, {{32, {255}}}), At(35, {{0, {9}}})}),
       [&] {
         EXPECT_EQ(c.Session().members.size(), 1u);
         // The count is stored as announced although only one member was listed. Code that loops
         // over members therefore can't rely on it alone, which the next rows put to the test.
         EXPECT_EQ(c.Session().ownRecord.room.memberCount, 255);
       }},
      {"ready with a member count beyond the list",
       [&] {
         InRoom({10});
         c.Session().ownRecord.room.memberCount = 200;
       },
       MSG_READY,
       {10, 0, 0, 0, 1},
       [&] { EXPECT_EQ(c.Session().members[0].user.ready, 1); }},
      {"status with a member count beyond the list and the timers",
       [&] {
         InRoom({1, 2, 3, 4, 5, 6, 7, 8, 9});
         // Nine members with a count of 200: the ninth, at index 8, must still get its status,
         // while no timer may change.
         c.Session().ownRecord.room.memberCount = 200;
       },
       MSG_PLAYER_STATUS,
       {9, 0, 0, 0, 3, 0},
       [&] {
         EXPECT_EQ(c.Session().members[8].user.status, 3);
         for (int timer : c.Room().Records().memberStatusTimer) EXPECT_EQ(timer, 0);
       }},
      {"ready with a negative member count",
       [&] {
         InRoom({10});
         // The id in the packet does match member 0, but a negative count means nobody is
         // searched, so ready stays 0.
         c.Session().ownRecord.room.memberCount = -3;
       },
       MSG_READY,
       {10, 0, 0, 0, 1},
       [&] { EXPECT_EQ(c.Session().members[0].user.ready, 0); }},
      {"an item slot beyond the slot list",
       [&] {
         profile.itemSlots.assign(2, ItemSlotEntry{5, 5, 5});
       },
       MSG_EQUIP_CHANGED, Cat({{1}, own, {3, 200, 0}, Le(9, 4), {9, 0, 9, 0}}),
       [&] {
         EXPECT_EQ(profile.itemSlots.size(), 2u);
         // Slot 200 does not exist in a list of two, so the change is dropped and the old code 5
         // remains.
         EXPECT_EQ(profile.itemSlots[1].code, 5);
       }},
      {"a mechro of 200 slots", [&] { profile.itemSlots.clear(); }, MSG_EQUIP_CHANGED,
       Cat({{1}, own, {2, 200, 0}, Le(12001, 4)}),
       [&] {
         EXPECT_EQ(profile.slotCount, 5);
         EXPECT_EQ(profile.itemSlots.size(), 5u) << "rebuilt from a zeroed first slot";
       }},
      {"a bag changing the slots of an empty list",
       [&] {
         profile.itemSlots.clear();
         // Earlier rows leave a slot count of 5, so it is zeroed along with the list to make the 3
         // below come from this message.
         profile.slotCount = 0;
       },
       MSG_EQUIP_CHANGED, Cat({{1}, own, {6, 3, 0}, Le(5001, 4)}),
       [&] {
         EXPECT_EQ(profile.slotCount, 3);
         // Guards the index on the next line. Inside a lambda a failed ASSERT leaves only the
         // lambda, so the remaining rows still run.
         ASSERT_EQ(profile.itemSlots.size(), 3u);
         EXPECT_EQ(profile.itemSlots[0].code, 0);
       }},
      {"my equipment with 200 slots", [] {}, MSG_MY_EQUIPMENT, Filled(61, 0x01, {{0, own}, {15, {200}}}),
       [&] {
         EXPECT_EQ(profile.slotCount, 5);
         EXPECT_EQ(profile.itemSlots.size(), 5u);
       }},
      {"a joining member with 200 slots", [&] { InRoom({}); }, MSG_ROOM_MEMBER, At(110, {{79, {10}}, {94, {200}}}),
       [&] { EXPECT_EQ(c.Session().members.at(0).user.profile.slotCount, 5); }},
      {"a listed player with 200 slots", [] {}, MSG_EQUIPMENT_LIST, Cat({{1}, At(61, {{0, own}, {15, {200}}})}),
       [&] { EXPECT_EQ(profile.slotCount, 5); }},
      {"an upgrade table of 255 records", [] {}, MSG_UPGRADE_TABLE, upgradeTable,
       [&] {
         EXPECT_EQ(c.Factory().Records().upgradeRecordCount, 18);
         EXPECT_EQ(c.Factory().Records().upgradeTable[17].mechro, 0x01010112);
       }},
      {"two billion presents announced, one sent", [] {}, MSG_PRESENT_LIST,
       Cat({Le(0x7FFFFFFF, 4), At(130, {{8, {1}}})}),
       [&] { EXPECT_EQ(c.Inventory().Records().presentList.size(), 1u); }},
      {"255 equipment blocks announced, one sent", [&] { InRoom({10}); }, MSG_EQUIPMENT_LIST,
       Cat({{255}, At(61, {{0, {10}}, {15, {4}}})}),
       [&] { EXPECT_EQ(c.Session().members[0].user.profile.slotCount, 4); }},
      {"255 teams announced, none sent", [] {}, MSG_TEAM_LIST, {255}, [] {}},
      {"255 orders announced, none sent", [] {}, MSG_ORDER_LIST, {255}, [] {}},
      {"value lists of 65535 values, few sent", [] {}, MSG_VALUE_LISTS, Filled(32, 0xFF, {}),
       [&] {
         // The 0xFF filler makes the counts read as 65535, yet the lists stop at 14 and 2 values.
         EXPECT_EQ(profile.listA.size(), 14u);
         EXPECT_EQ(profile.listB.size(), 2u);
       }},
      {"a removal for a mechro without a record",
       [&] {
         // Marks all three results with -1, so the check can tell an untouched result from one
         // written as 0.
         c.Factory().Records().upgradeResult[0] = c.Factory().Records().upgradeResult[1] =
             c.Factory().Records().upgradeResult[2] = -1;
         // Record 0 belongs to 12001 while the packet names 12002. A failed lookup that fell back
         // to index 0 would alter this record's step.
         c.Factory().Records().upgradeTable[0].mechro = 12001;
         c.Factory().Records().upgradeTable[0].steps[0].attribute = 2;
         c.Factory().Records().upgradeTable[0].steps[0].level = 4;
       },
       MSG_UPGRADE_REMOVE, At(17, {{4, Le(12002, 4)}, {8, {2}}, {13, {7}}}),
       [&] {
         EXPECT_EQ(c.Factory().Records().upgradeTable[0].steps[0].attribute, 2) << "record 0 belongs to another mechro";
         EXPECT_EQ(c.Factory().Records().upgradeTable[0].steps[0].level, 4);
         EXPECT_EQ(c.Factory().Records().upgradeResult[0], -1);
         EXPECT_EQ(c.Factory().Records().upgradeResult[2], -1);
         // The removals left are taken from the packet even when no record matches.
         EXPECT_EQ(c.Session().ownRecord.user.upgradeRemovals, 7);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.prepare();
    Handle(row.id, row.payload);
    row.check();
  }
}

}  // namespace
