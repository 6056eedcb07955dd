// The shop, inventory, present and factory messages: every builder's bytes, and each
// handler's effect on the records for well-formed packets.
#include "net/msgfactory.h"
#include "net/msginventory.h"
#include "net/msgmatch.h"
#include "net/msgshop.h"
#include "testsupport/game_messages_support.h"

namespace {

// Both helpers work on the client's own profile. Tests that look at other players go through the
// session's member list instead.
class ShopFactory : public GameMessages {
 protected:
  ItemSlotEntry Slot(INT code, INT icon, INT flag) { return ItemSlotEntry{code, icon, flag}; }
  // Returns one code per slot, so comparing the result with a literal list checks the slot count
  // and the order as well as the codes.
  std::vector<INT> SlotCodes() const {
    std::vector<INT> codes;
    for (const ItemSlotEntry& slot : client_->Session().ownRecord.user.profile.itemSlots) codes.push_back(slot.code);
    return codes;
  }
};

// Builds the 16-byte payload of MSG_EQUIP_CHANGED. The byte at offset 6 has two readings, as the
// rows that use it show: for sub-type 3 it is the index of the slot to change, while for sub-types
// 2 and 6 it is the new number of slots. Offset 7 is not set here.
Bytes EquipChanged(BYTE on, INT playerId, BYTE subType, BYTE slot, INT code, WORD value, BYTE flag, BYTE tag) {
  return At(16, {{0, {on}},
                 {1, Le(playerId, 4)},
                 {5, {subType}},
                 {6, {slot}},
                 {8, Le(code, 4)},
                 {12, Le(value, 2)},
                 {14, {flag}},
                 {15, {tag}}});
}

// One 130-byte present entry. The plain numbers run from 1 to 12, so a handler that swaps two
// fields or reads at a wrong offset gives a value the test can tell apart. The four 0xEE bytes at
// 116 sit between the last 4-byte value and the five words at 120; a reader that did not skip them
// would show them in the words.
Bytes PresentEntryBytes(INT itemCode, BYTE kept, INT opened, const std::string& sender) {
  return At(130, {{0, Le(1, 4)},
                  {4, Le(2, 4)},
                  {8, {kept}},
                  {9, Le(3, 2)},
                  {11, Le(itemCode, 4)},
                  {15, Le(4, 4)},
                  {19, Le(5, 4)},
                  {23, Text(sender)},
                  {44, Text("for you")},
                  {104, Le(opened, 4)},
                  {108, Le(6, 4)},
                  {112, Le(7, 4)},
                  {116, {0xEE, 0xEE, 0xEE, 0xEE}},
                  {120, {8, 0, 9, 0, 10, 0, 11, 0, 12, 0}}});
}

// One 192-byte table entry: a 12-byte head and 20 steps of 9 bytes, 12 + 180 = 192. The head's
// three words lie on the wire in the order C, A, B, and their values are named after the record
// fields they must reach.
Bytes UpgradeEntry(INT mechro, BYTE firstAttribute, BYTE level) {
  Bytes entry = At(192, {{0, Le(mechro, 4)}, {5, Le(0x0C0C, 2)}, {7, Le(0x0A0A, 2)}, {9, Le(0x0B0B, 2)}});
  for (size_t s = 0; s < 20; ++s) {
    // The last step, s = 19, starts at 12 + 171 = 183, and its highest written byte is 190, still
    // inside the entry.
    size_t at = 12 + 9 * s;
    // Only steps 0 and 2 carry an attribute. Removals look a step up by its attribute, so these
    // two are the ones a test can remove, and step 2 shows that the search goes past an empty
    // step.
    entry[at] = static_cast<BYTE>(s == 0 ? firstAttribute : (s == 2 ? 3 : 0));
    entry[at + 1] = static_cast<BYTE>(s);
    entry[at + 2] = level;
    // The low byte comes first, so this pair reads back as 0x1234.
    entry[at + 3] = 0x34;
    entry[at + 4] = 0x12;
    entry[at + 5] = 5;
    entry[at + 7] = 6;
  }
  return entry;
}

// Runs each builder through SentBy and compares the captured packet with a payload written out by
// hand. The arguments are chosen so that byte order, argument order and padding all show in the
// bytes.
TEST_F(ShopFactory, EveryBuilderWritesItsLayout) {
  GameClient& c = *client_;
  // Four different bytes, so the row that removes an upgrade shows both that the player id is put
  // in front and that it goes out low byte first, as 4, 3, 2, 1.
  c.Session().ownRecord.user.playerId = 0x01020304;
  const Bytes mechro = Le(12003, 4);
  struct Row {
    const char* name;
    std::function<void()> call;
    int id;
    Bytes payload;
  };
  // The calls are stored and run later, in the loop. Where the payload order differs from the
  // argument order, the row shows it: SendMsg8131 writes its third argument at offset 0 and its
  // first at offset 8. Its text field spans offsets 13 to 32, 20 bytes, so 26 letters are cut to
  // 19 and a zero still ends the text. In the beans row 500 is 0x01F4 and goes out as F4 01.
  const Row rows[] = {
      {"shop page", [&] { c.Shop().SendMsg8127(100, 2); }, 8127, Bytes({100, 2})},
      {"buy", [&] { c.Shop().SendMsg8129(1, 0x01020304); }, 8129, Bytes({1, 4, 3, 2, 1})},
      {"confirm", [&] { c.Shop().SendMsg8131(0x11, 1, 0x22, "confirm"); }, 8131,
       At(33, {{0, {0x22}}, {8, {0x11}}, {12, {1}}, {13, Text("confirm")}})},
      {"confirm, text cut to 19", [&] { c.Shop().SendMsg8131(1, 2, 3, "abcdefghijklmnopqrstuvwxyz"); }, 8131,
       At(33, {{0, {3}}, {8, {1}}, {12, {2}}, {13, Text("abcdefghijklmnopqrs")}})},
      {"item page", [&] { c.Inventory().SendMsg8134(2, 1); }, 8134, Bytes({2, 1, 5})},
      {"delete", [&] { c.Inventory().SendMsg8136(0x0A0B0C0D); }, 8136, Bytes({0x0D, 0x0C, 0x0B, 0x0A})},
      {"equip", [&] { c.Inventory().SendMsg8137(1, 3, 2, 0x1234); }, 8137, Bytes({1, 3, 2, 0x34, 0x12, 0, 0})},
      {"present", [&] { c.Shop().SendMsg8178("Pal", 0x0102, 1); }, 8178,
       At(95, {{0, Text("Pal")}, {90, {2, 1}}, {94, {1}}})},
      {"present action", [&] { c.Inventory().SendMsg8180(2, 0x55); }, 8180, At(9, {{0, {2}}, {1, {0x55}}})},
      {"present list", [&] { c.Inventory().SendMsg8182(); }, 8182, Bytes(1, 0)},
      {"inventory button", [&] { c.Inventory().SendMsg8300(8); }, 8300, At(8, {{0, {8}}})},
      {"remove upgrade", [&] { c.Factory().SendFactoryMsg8302(12003, 4); }, 8302,
       At(17, {{0, {4, 3, 2, 1}}, {4, mechro}, {8, {4}}})},
      {"beans", [&] { c.Factory().SendFactoryMsg9401(12003, 2, 500); }, 9401,
       At(7, {{0, mechro}, {4, {2}}, {5, {0xF4, 0x01}}})},
      {"pause", [&] { c.Factory().SendFactoryMsg9402(12003, 2); }, 9402, At(5, {{0, mechro}, {4, {2}}})},
      {"factory request", [&] { c.Factory().SendFactoryMsg9403(); }, 9403, Bytes({1})},
      {"beans, new", [&] { c.Factory().SendFactoryMsg9404(12003, 5, 7); }, 9404,
       At(7, {{0, mechro}, {4, {5}}, {5, {7}}})},
      {"select", [&] { c.Factory().SendFactoryMsg9406(12003, 3, 6); }, 9406, At(6, {{0, mechro}, {4, {3}}, {5, {6}}})},
      {"coupon", [&] { c.Shop().SendMsg9419("COUPON-1"); }, 9419, At(21, {{0, Text("COUPON-1")}})},
      {"factory button", [&] { c.Factory().SendFactoryMsg9421(); }, 9421, Bytes(1, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<FramedPacket> got = SentBy(row.call);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, row.id);
    // The low 12 bits of the header word hold the payload size. The mask drops the upper bits,
    // which this test does not check.
    EXPECT_EQ(static_cast<int>(got[0].word & 0xFFF), static_cast<int>(row.payload.size()));
    EXPECT_EQ(got[0].payload, row.payload);
  }
  // Out-of-range arguments are dropped by the builder itself, so nothing reaches the wire. Page
  // 100 in the first row is the highest that is still sent, and 101 is the first refused.
  EXPECT_TRUE(SentBy([&] { c.Shop().SendMsg8127(101, 1); }, 0).empty()) << "no page above 100";
  EXPECT_TRUE(SentBy([&] { c.Inventory().SendMsg8134(0, 1); }, 0).empty()) << "no item type 0";
}

// The three parts run in order on one client and build on each other: the chat tag, the slot count
// and the waiting join left by one part are what the next part checks against.
TEST_F(ShopFactory, MyEquipmentFillsTheOwnProfileAndSendsThePendingJoin) {
  GameClient& c = *client_;
  // The byte at 14 is the equipment flag and the one at 15 the slot count. Four 6-byte slots
  // follow from offset 31, each a code, an icon and a flag, but the count says 3, so the slot with
  // code 904 must be left out.
  Bytes block = At(61, {{0, Le(kOwnId, 4)},
                        {4, {6}},
                        {5, Le(3001, 4)},
                        {9, {2}},
                        {10, Le(12005, 4)},
                        {14, {1}},
                        {15, {3}},
                        {16, Le(4001, 4)},
                        {20, {4}},
                        {21, Le(5001, 4)},
                        {25, {5}},
                        {26, Le(6001, 4)},
                        {30, {6}},
                        {31, Cat({Le(901, 4), {1, 7}})},
                        {37, Cat({Le(902, 4), {3, 0}})},
                        {43, Cat({Le(903, 4), {0, 1}})},
                        {49, Cat({Le(904, 4), {5, 1}})}});
  // Deliberately different from the 12005 in the block, so that the index can be seen to change
  // while the code stays.
  c.Session().ownRecord.user.profile.mechroCode = 12001;
  c.Session().pendingJoin = 1;
  // Two different bytes, so the join's payload of 4, 3 proves the low byte goes first.
  c.Session().pendingJoinRoom = 0x0304;
  std::vector<FramedPacket> got = SentBy([&] { EXPECT_TRUE(Handle(MSG_MY_EQUIPMENT, block)); });
  const UserProfile& own = c.Session().ownRecord.user.profile;
  EXPECT_EQ(c.Session().chatTag, 6);
  EXPECT_EQ(own.slotCount, 3);
  EXPECT_EQ(own.avatarCode, 3001);
  EXPECT_EQ(own.avatarValue, 2);
  // The index is the code's distance from 12000: 12005 gives 5.
  EXPECT_EQ(own.mechroIndex, 5);
  EXPECT_EQ(own.mechroCode, 12001) << "not changed by this message";
  EXPECT_EQ(own.helmetCode, 4001);
  EXPECT_EQ(own.helmetValue, 4);
  EXPECT_EQ(own.bagCode, 5001);
  EXPECT_EQ(own.bagValue, 5);
  EXPECT_EQ(own.gogglesCode, 6001);
  EXPECT_EQ(own.gogglesValue, 6);
  ASSERT_EQ(own.itemSlots.size(), 3u);
  EXPECT_EQ(own.itemSlots[0].code, 901);
  // The icon on the wire counts from one and the stored one from zero: 1 becomes 0, 3 becomes 2,
  // and a wire value of 0 becomes -1.
  EXPECT_EQ(own.itemSlots[0].icon, 0);
  EXPECT_EQ(own.itemSlots[0].flag, 7);
  EXPECT_EQ(own.itemSlots[1].icon, 2);
  EXPECT_EQ(own.itemSlots[2].icon, -1);
  EXPECT_EQ(own.itemSlots[2].flag, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, MSG_ROOM_JOIN);
  EXPECT_EQ(got[0].payload, At(14, {{0, {4, 3}}}));
  // The handler clears the mark once the join is out, so a later equipment message does not send
  // it again.
  EXPECT_EQ(c.Session().pendingJoin, 0);

  // Equipment flag 0: only the chat tag, and no join.
  Bytes tagOnly = At(61, {{0, Le(kOwnId, 4)}, {4, {8}}, {15, {1}}, {16, Le(1, 4)}});
  c.Session().pendingJoin = 1;
  // The packet also carries a slot count of 1 and a helmet code of 1. Both must be ignored because
  // the byte at 14 is not set, which is why the old count of 3 and helmet 4001 are expected below.
  got = SentBy([&] { Handle(MSG_MY_EQUIPMENT, tagOnly); }, 0);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(c.Session().chatTag, 8);
  EXPECT_EQ(own.slotCount, 3);
  EXPECT_EQ(own.helmetCode, 4001);
  EXPECT_EQ(c.Session().pendingJoin, 1);

  // Another player's block changes nothing but sends the waiting join, unless a match runs.
  Bytes other = block;
  // Changing the low byte of the player id is enough to make the block belong to someone else.
  other[0] = 9;
  // The join is still waiting from the step before. A running match holds it back without dropping
  // it, so the same packet sends it as soon as the match flag is cleared.
  c.Match().Records().matchRunning = 1;
  EXPECT_TRUE(SentBy([&] { Handle(MSG_MY_EQUIPMENT, other); }, 0).empty());
  c.Match().Records().matchRunning = 0;
  got = SentBy([&] { Handle(MSG_MY_EQUIPMENT, other); });
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, MSG_ROOM_JOIN);
  // The block carries chat tag 6. Keeping 8 shows that another player's tag is not taken over.
  EXPECT_EQ(c.Session().chatTag, 8);
}

// Each row is one packet applied to the same starting profile, followed by its own check. The
// meaning of the on byte differs by sub-type, so the rows try 0, 1 and 2 where the difference
// matters.
TEST_F(ShopFactory, EquipChangedOnTheOwnProfileBySubType) {
  GameClient& c = *client_;
  UserProfile& own = c.Session().ownRecord.user.profile;
  struct Row {
    const char* name;
    Bytes packet;
    std::function<void()> check;
  };
  // Gives every equipment field the value 11, which no packet sends, so that kept, replaced and
  // cleared fields are all distinguishable. The slots are numbered 1 to 4 so the checks can tell
  // which of them survived. It must run before each row, since the rows would otherwise see one
  // another's changes.
  auto reset = [&] {
    own.avatarCode = own.avatarValue = own.helmetCode = own.helmetValue = 11;
    own.gogglesCode = own.gogglesValue = own.bagCode = own.bagValue = 11;
    own.mechroCode = own.mechroIndex = 11;
    own.slotCount = 4;
    own.itemSlots = {Slot(1, 1, 1), Slot(2, 2, 2), Slot(3, 3, 3), Slot(4, 4, 4)};
    c.Inventory().Records().equipmentChanged = 0;
    c.Session().chatTag = 0;
  };
  const Row rows[] = {
      {"avatar, off", EquipChanged(0, kOwnId, 1, 0, 3005, 7, 0, 0),
       [&] {
         // For the own avatar the code and value are stored even with on set to 0, and the helmet
         // is cleared along with the change. The helmet held 11 before, so the zeros come from
         // this packet.
         EXPECT_EQ(own.avatarCode, 3005);
         EXPECT_EQ(own.avatarValue, 7);
         EXPECT_EQ(own.helmetCode, 0);
         EXPECT_EQ(own.helmetValue, 0);
       }},
      {"mechro, 3 slots", EquipChanged(1, kOwnId, 2, 3, 12009, 0, 0, 0),
       [&] {
         EXPECT_EQ(own.mechroCode, 12009);
         EXPECT_EQ(own.mechroIndex, 9);
         EXPECT_EQ(own.slotCount, 3);
         // A new mechro resizes the slots to the packet's count and empties all but the first:
         // four slots become 1, 0, 0. With a count of 0, the next row, the first slot still
         // remains.
         EXPECT_EQ(SlotCodes(), std::vector<INT>({1, 0, 0}));
         EXPECT_EQ(own.itemSlots[1].flag, 0);
         EXPECT_EQ(c.Inventory().Records().equipmentChanged, 1);
       }},
      {"mechro, no slots", EquipChanged(1, kOwnId, 2, 0, 12001, 0, 0, 0),
       [&] { EXPECT_EQ(SlotCodes(), std::vector<INT>({1})); }},
      {"item slot, on", EquipChanged(1, kOwnId, 3, 2, 808, 5, 9, 0),
       [&] {
         EXPECT_EQ(own.itemSlots[2].code, 808);
         // The packet's value is 5 and the stored icon is one less, the same shift as in the full
         // equipment message.
         EXPECT_EQ(own.itemSlots[2].icon, 4);
         EXPECT_EQ(own.itemSlots[2].flag, 9);
       }},
      {"item slot, off keeps the flag", EquipChanged(0, kOwnId, 3, 1, 808, 5, 9, 0),
       [&] {
         EXPECT_EQ(own.itemSlots[1].code, 0);
         EXPECT_EQ(own.itemSlots[1].icon, 0);
         // Taking an item out clears its code and icon only; the flag keeps the 2 from the reset
         // and not the 9 in the packet.
         EXPECT_EQ(own.itemSlots[1].flag, 2);
       }},
      {"item slot, on 2 changes nothing", EquipChanged(2, kOwnId, 3, 1, 808, 5, 9, 0),
       [&] { EXPECT_EQ(own.itemSlots[1].code, 2); }},
      {"helmet, on 2", EquipChanged(2, kOwnId, 4, 0, 4005, 3, 0, 0),
       [&] {
         // The helmet goes on for an on byte of 2 as well as 1.
         EXPECT_EQ(own.helmetCode, 4005);
         EXPECT_EQ(own.helmetValue, 3);
       }},
      {"helmet, off", EquipChanged(0, kOwnId, 4, 0, 4005, 3, 0, 0),
       [&] {
         EXPECT_EQ(own.helmetCode, 0);
         EXPECT_EQ(own.helmetValue, 0);
       }},
      {"goggles, on", EquipChanged(1, kOwnId, 5, 0, 6005, 2, 0, 0),
       [&] {
         EXPECT_EQ(own.gogglesCode, 6005);
         EXPECT_EQ(own.gogglesValue, 2);
       }},
      {"goggles, on 2 takes off", EquipChanged(2, kOwnId, 5, 0, 6005, 2, 0, 0),
       [&] {
         // For goggles an on byte of 2 clears both fields, unlike for the helmet. Merging the two
         // cases into one test of the on byte would break one of these rows.
         EXPECT_EQ(own.gogglesCode, 0);
         EXPECT_EQ(own.gogglesValue, 0);
       }},
      {"bag, same slot count", EquipChanged(1, kOwnId, 6, 4, 5005, 1, 0, 0),
       [&] {
         EXPECT_EQ(own.bagCode, 5005);
         EXPECT_EQ(own.bagValue, 1);
         // The slots are emptied only when the count changes. Here the bag brings 4, the count
         // already in place, so every item stays.
         EXPECT_EQ(SlotCodes(), std::vector<INT>({1, 2, 3, 4}));
       }},
      {"bag off, 2 slots", EquipChanged(0, kOwnId, 6, 2, 5005, 1, 0, 0),
       [&] {
         EXPECT_EQ(own.bagCode, 0);
         EXPECT_EQ(own.slotCount, 2);
         // Going from 4 slots to 2 keeps the first item and empties the second, as a mechro change
         // does, yet equipmentChanged stays 0 here.
         EXPECT_EQ(SlotCodes(), std::vector<INT>({1, 0}));
         EXPECT_EQ(c.Inventory().Records().equipmentChanged, 0);
       }},
      {"chat tag", EquipChanged(1, kOwnId, 7, 0, 0, 0, 0, 4), [&] { EXPECT_EQ(c.Session().chatTag, 4); }},
      {"unknown sub-type", EquipChanged(1, kOwnId, 8, 0, 1, 1, 1, 1),
       [&] {
         // Only the profile is left alone: the loop still expects the packet's player to be
         // recorded as the last equipment user.
         EXPECT_EQ(own.avatarCode, 11);
         EXPECT_EQ(own.slotCount, 4);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    reset();
    // Cleared for each row so that the check after it proves this packet set the value, including
    // the rows that change nothing else.
    c.Inventory().Records().lastEquipmentUser = 0;
    EXPECT_TRUE(Handle(MSG_EQUIP_CHANGED, row.packet));
    row.check();
    EXPECT_EQ(c.Inventory().Records().lastEquipmentUser, kOwnId);
  }
}

// The same message for another player in the room follows different rules from the own profile.
// The steps share one member record and build on each other.
TEST_F(ShopFactory, EquipChangedOnAMembersProfile) {
  GameClient& c = *client_;
  InRoom({10, 11});
  // Index 1 is the player with id 11, the second id given to InRoom.
  UserProfile& member = c.Session().members[1].user.profile;
  Handle(MSG_EQUIP_CHANGED, EquipChanged(0, 11, 1, 0, 3005, 7, 0, 0));
  EXPECT_EQ(member.avatarValue, 7);
  // With on set to 0 a member's avatar keeps the value but loses the code, whereas the own profile
  // stores both.
  EXPECT_EQ(member.avatarCode, 0);
  EXPECT_EQ(c.Inventory().Records().lastEquipmentUser, 11);
  Handle(MSG_EQUIP_CHANGED, EquipChanged(1, 11, 2, 3, 12006, 0, 0, 0));
  EXPECT_EQ(member.mechroIndex, 6);
  // The packet asks for 3 slots, but the count is only applied to the own profile; the index still
  // follows the code, 12006 giving 6.
  EXPECT_EQ(member.slotCount, 0) << "members keep their slot count";
  Handle(MSG_EQUIP_CHANGED, EquipChanged(0, 11, 4, 0, 4005, 3, 0, 0));
  EXPECT_EQ(member.helmetValue, 3);
  // Again only the code is cleared and the value 3 is stored. Taking off the own helmet clears
  // both.
  EXPECT_EQ(member.helmetCode, 0);
  Handle(MSG_EQUIP_CHANGED, EquipChanged(1, 11, 5, 0, 6005, 2, 0, 0));
  EXPECT_EQ(member.gogglesCode, 6005);
  Handle(MSG_EQUIP_CHANGED, EquipChanged(1, 11, 6, 0, 5005, 4, 0, 0));
  EXPECT_EQ(member.bagCode, 5005);
  EXPECT_EQ(member.bagValue, 4);
  Handle(MSG_EQUIP_CHANGED, EquipChanged(1, 11, 7, 0, 0, 0, 0, 9));
  EXPECT_EQ(c.Session().chatTag, 0) << "another player's chat tag";
  // The first member is untouched, so the handler picks the record by player id and not by
  // position.
  EXPECT_EQ(c.Session().members[0].user.profile.avatarValue, 0);
  Handle(MSG_EQUIP_CHANGED, EquipChanged(1, 99, 5, 0, 6005, 2, 0, 0));
  // Id 99 matches neither the own player nor a member, so the packet is dropped before the last
  // user is recorded and 11 remains from the earlier steps.
  EXPECT_EQ(c.Inventory().Records().lastEquipmentUser, 11) << "nobody of the room";
}

TEST_F(ShopFactory, ShopListAndPurchaseTexts) {
  GameClient& c = *client_;
  // A shop entry is 26 bytes. No expectation reads the last six, but they count towards the size:
  // the second entry is found only if the reader steps over them.
  Bytes entry = At(26, {{0, Le(2001, 4)},
                        {4, {7}},
                        {5, Le(0x11223344, 4)},
                        {9, Le(55, 4)},
                        {13, {102}},
                        {14, Le(1500, 4)},
                        {18, Le(30, 2)},
                        {20, {1, 2, 3, 4, 5, 6}}});
  // The two bytes in front are the page and then the number of entries.
  EXPECT_TRUE(Handle(MSG_SHOP_LIST, Cat({{4, 2}, entry, At(26, {{0, Le(2002, 4)}})})));
  EXPECT_EQ(c.Shop().Records().shopCount, 2);
  EXPECT_EQ(c.Shop().Records().shopPage, 4);
  std::vector<ShopPriceEntry> list = c.Shop().CopyShopPriceList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].listByte, 7);
  EXPECT_EQ(list[0].listValue, 0x11223344);
  EXPECT_EQ(list[0].itemCode, 2001);
  EXPECT_EQ(list[0].basePriceId, 55);
  EXPECT_EQ(list[0].priceKind, 102);
  EXPECT_EQ(list[0].price, 1500);
  EXPECT_EQ(list[0].days, 30);
  EXPECT_EQ(list[1].itemCode, 2002);
  // Emptying the copy must not reach the stored list, which still holds both entries.
  list.clear();
  EXPECT_EQ(c.Shop().Records().shopPriceList.size(), 2u) << "the copy is the caller's";

  // An answer with no entries updates the count alone. The page stays 4 although the packet says
  // 9, and the old entries stay in the list, so shopCount and not the list's size tells that the
  // last answer was empty.
  Handle(MSG_SHOP_LIST, {9, 0});
  EXPECT_EQ(c.Shop().Records().shopCount, 0);
  EXPECT_EQ(c.Shop().Records().shopPage, 4);
  EXPECT_EQ(c.Shop().Records().shopPriceList.size(), 2u);

  EXPECT_TRUE(
      Handle(MSG_PURCHASE_INFO,
             At(83, {{0, Bytes(15, 'x')}, {15, Text("2026-01-01")}, {39, Bytes(24, 'y')}, {63, Text("OK-123")}})));
  EXPECT_STREQ(c.Shop().Records().purchaseText1, "2026-01-01");
  // The field is filled with 24 letters and has no zero of its own. The handler overwrites the
  // last byte, leaving 23, so the text always ends. The 15 bytes in front of the first text must
  // not appear in any record.
  EXPECT_EQ(std::string(c.Shop().Records().purchaseText2), std::string(23, 'y')) << "the last byte is always 0";
  EXPECT_STREQ(c.Shop().Records().confirmText, "OK-123");
}

TEST_F(ShopFactory, ItemList) {
  GameClient& c = *client_;
  // Set beforehand so that the handler's clearing of it can be seen; the empty list further down
  // repeats this.
  c.Inventory().Records().itemListFlag = 1;
  // An item entry is 44 bytes, with a single byte for the count in front of the list. The bytes at
  // 39 and 42 are marked 0xEE because they split the ability words: the third word is at 40, not
  // straight after the second.
  Bytes entry = At(44, {{0, Le(12003, 4)},
                        {4, {1, 2, 3, 8}},
                        {8, Text("9999-12-31 23:59")},
                        {32, {2, 0, 1}},
                        {35, Le(0x0A0B, 2)},
                        {37, Le(0x0C0D, 2)},
                        {39, {0xEE}},
                        {40, Le(0x0E0F, 2)},
                        {42, {0xEE}},
                        {43, {1}}});
  EXPECT_TRUE(Handle(MSG_ITEM_LIST, Cat({{1}, entry})));
  EXPECT_EQ(c.Inventory().Records().itemListFlag, 0);
  EXPECT_EQ(c.Inventory().Records().itemCount, 1);
  std::vector<OwnedItem> items = c.Inventory().CopyItemList();
  ASSERT_EQ(items.size(), 1u);
  const OwnedItem& item = items[0];
  EXPECT_EQ(item.itemCode, 12003);
  EXPECT_EQ(Bytes(item.itemBytes, item.itemBytes + 4), Bytes({1, 2, 3, 8}));
  EXPECT_STREQ(item.expiry, "9999-12-31 23:59");
  EXPECT_EQ(Bytes(item.stateBytes, item.stateBytes + 3), Bytes({2, 0, 1}));
  EXPECT_EQ(item.abilityA, 0x0A0B);
  EXPECT_EQ(item.abilityB, 0x0C0D);
  EXPECT_EQ(item.abilityC, 0x0E0F);
  // The 0xEE bytes of the packet are skipped and not stored, so both record bytes stay 0.
  EXPECT_EQ(item.unnamedByteA, 0);
  EXPECT_EQ(item.unnamedByteB, 0);
  EXPECT_EQ(item.lastFlag, 1);
  EXPECT_EQ(item.unsent[0] + item.unsent[104], 0);

  c.Inventory().Records().itemListFlag = 1;
  Handle(MSG_ITEM_LIST, {0});
  EXPECT_EQ(c.Inventory().Records().itemListFlag, 0);
  EXPECT_EQ(c.Inventory().Records().itemCount, 0);
  // As with the shop list, an empty answer sets the count to 0 and leaves the old items in place,
  // so itemCount has to be read along with the list.
  EXPECT_EQ(c.Inventory().Records().itemList.size(), 1u);
}

TEST_F(ShopFactory, ThePresentListKeepsUnopenedKeptPresents) {
  GameClient& c = *client_;
  // A present is listed only if its kept byte is set, its opened value is 0 and its code is not
  // the skipped 14003. Each rejected entry breaks exactly one of these conditions, so each
  // condition is tested alone.
  Bytes payload = Cat({Le(5, 4), PresentEntryBytes(2001, 1, 0, "Alice"),  // taken, flag 1
                       PresentEntryBytes(14003, 1, 0, "Skipped"),         // never shown
                       PresentEntryBytes(2002, 0, 0, "NotKept"), PresentEntryBytes(2003, 1, 9, "Opened"),
                       PresentEntryBytes(16805, 1, 0, "Bob")});  // taken, flag 0
  EXPECT_TRUE(Handle(MSG_PRESENT_LIST, payload));
  std::vector<ReceivedPresent> presents = c.Inventory().CopyPresentList();
  ASSERT_EQ(presents.size(), 2u);
  EXPECT_STREQ(presents[0].sender, "Alice");
  EXPECT_STREQ(presents[1].sender, "Bob");
  // Code 2001 sets the flag to 1 and 16805 sets it to 0. Alice's present comes first and Bob's
  // last, so 0 is what remains.
  EXPECT_EQ(c.Inventory().Records().presentKindFlag, 0) << "the last taken present's kind";
  const ReceivedPresent& p = presents[0];
  EXPECT_EQ(p.firstValue, 1);
  EXPECT_EQ(p.secondValue, 2);
  EXPECT_EQ(p.keptFlag, 1);
  EXPECT_EQ(p.shortValue, 3);
  EXPECT_EQ(p.itemCode, 2001);
  EXPECT_EQ(p.thirdValue, 4);
  EXPECT_EQ(p.fourthValue, 5);
  EXPECT_STREQ(p.message, "for you");
  EXPECT_EQ(p.openedValue, 0);
  EXPECT_EQ(p.fifthValue, 6);
  EXPECT_EQ(p.sixthValue, 7);
  // The words start at offset 120, after the four filler bytes, and keep their wire order.
  EXPECT_EQ(std::vector<WORD>(p.words, p.words + 5), std::vector<WORD>({8, 9, 10, 11, 12}));

  Handle(MSG_PRESENT_LIST, Cat({Le(1, 4), PresentEntryBytes(2001, 1, 0, "Carol")}));
  EXPECT_EQ(c.Inventory().Records().presentKindFlag, 1);
  // A count of 0 resets the kind flag but returns before the list is touched, so Carol's present
  // is still there.
  Handle(MSG_PRESENT_LIST, Le(0, 4));
  EXPECT_EQ(c.Inventory().Records().presentKindFlag, 0);
  EXPECT_EQ(c.Inventory().Records().presentList.size(), 1u) << "count 0 keeps the list";

  // A count above 0 always rebuilds the list. Here no entry passes the filter, so the list ends up
  // empty, unlike the count of 0 just before.
  Handle(MSG_PRESENT_LIST, Cat({Le(3, 4), PresentEntryBytes(1, 1, 1, "a"), PresentEntryBytes(1, 1, 2, "b"),
                                PresentEntryBytes(1, 1, 3, "c")}));
  EXPECT_TRUE(c.Inventory().Records().presentList.empty()) << "all opened";
  EXPECT_EQ(c.Inventory().Records().presentKindFlag, 0);
}

TEST_F(ShopFactory, MoneyKindsAndTheBeansGained) {
  GameClient& c = *client_;
  UserRecord& own = c.Session().ownRecord.user;
  // Kind 1 is a 64-bit amount sent as two halves, the low one first. The low half has its top bit
  // set, so extending it as a signed number would spoil the upper half, and the test would catch
  // it.
  EXPECT_TRUE(Handle(MSG_MONEY, Cat({{1}, Le(0x89ABCDEF, 4), Le(0x01234567, 4)})));
  EXPECT_EQ(own.money1, 0x0123456789ABCDEFLL);
  EXPECT_EQ(c.Shop().Records().lastMoneyKind, 1);
  Handle(MSG_MONEY, Cat({{2}, Le(-5, 4)}));
  EXPECT_EQ(own.money2, -5);
  // The low half is 7 and the high half 1, which gives 0x100000007. Kind 2 above has only four
  // bytes and is signed.
  Handle(MSG_MONEY, Cat({{3}, Le(7, 4), Le(1, 4)}));
  EXPECT_EQ(own.money3, 0x100000007LL);
  struct Beans {
    INT before, after, gained;
  };
  // The gain is the difference less its remainder by ten, with the remainder taken on the unsigned
  // 32-bit value. 137 - 100 = 37 gives 30. For a loss, -5 is 4294967291 unsigned, remainder 1,
  // giving -6; -10 leaves 6 and gives -16. A signed remainder would give 0 and -10 instead.
  for (const Beans& b : {Beans{100, 137, 30}, Beans{100, 95, -6}, Beans{0, 9, 0}, Beans{100, 100, 0}, Beans{-1, 0, 0},
                         Beans{5, -5, -16}}) {
    SCOPED_TRACE(b.after);
    own.beans = b.before;
    Handle(MSG_MONEY, Cat({{4}, Le(b.after, 4)}));
    EXPECT_EQ(c.Shop().Records().beansGained, b.gained);
    EXPECT_EQ(own.beans, b.after);
  }
  // An unknown kind is still remembered as the last kind but changes no amount; the beans keep the
  // -5 of the last row above.
  Handle(MSG_MONEY, Cat({{5}, Le(1, 4)}));
  EXPECT_EQ(c.Shop().Records().lastMoneyKind, 5);
  EXPECT_EQ(own.beans, -5);
}

TEST_F(ShopFactory, UpgradeTableStateResultsAndRemovals) {
  GameClient& c = *client_;
  // Marks the record just past the two that are sent, to show that the handler writes no further
  // than the count.
  c.Factory().Records().upgradeTable[2].mechro = 777;
  EXPECT_FALSE(Handle(MSG_UPGRADE_TABLE, Cat({{2}, UpgradeEntry(12003, 4, 2), UpgradeEntry(12258, 7, 3)})));
  EXPECT_EQ(c.Factory().Records().upgradeRecordCount, 2);
  const MechroUpgradeRecord& first = c.Factory().Records().upgradeTable[0];
  EXPECT_EQ(first.mechro, 12003);
  // The number is the code less 12000, kept in eight bits: 12003 gives 3, and 12258 gives 258,
  // which wraps to 2.
  EXPECT_EQ(first.mechroNumber, 3);
  EXPECT_EQ(c.Factory().Records().upgradeTable[1].mechroNumber, 2) << "258 modulo 256";
  // The three words are stored under other letters than their wire order suggests: the one at
  // offset 5 belongs to C, 7 to A and 9 to B.
  EXPECT_EQ(first.headValueA, 0x0A0A);
  EXPECT_EQ(first.headValueB, 0x0B0B);
  EXPECT_EQ(first.headValueC, 0x0C0C);
  EXPECT_EQ(first.steps[0].attribute, 4);
  EXPECT_EQ(first.steps[2].attribute, 3);
  EXPECT_EQ(first.steps[1].attribute, 0);
  EXPECT_EQ(first.steps[19].stepByte, 19);
  EXPECT_EQ(first.steps[19].level, 2);
  EXPECT_EQ(first.steps[19].stepValue, 0x1234);
  EXPECT_EQ(first.steps[19].stepCountA, 5);
  EXPECT_EQ(first.steps[19].stepCountB, 6);
  EXPECT_EQ(c.Factory().Records().upgradeTable[2].mechro, 777) << "records from the count on are kept";

  // A removal answer: the step's new level, then a level of 0 clears the step.
  EXPECT_FALSE(Handle(MSG_UPGRADE_REMOVE, At(17, {{4, Le(12258, 4)}, {8, {3}}, {9, Le(0x0105, 4)}, {13, Le(2, 4)}})));
  // The packet's last four bytes replace the player's counter.
  EXPECT_EQ(c.Session().ownRecord.user.upgradeRemovals, 2);
  // The level arrives as 0x0105 in four bytes and only its low byte, 5, is kept. The step is found
  // by the mechro code and the attribute 3, not by an index in the packet.
  EXPECT_EQ(c.Factory().Records().upgradeTable[1].steps[2].level, 5);
  // The three results say what was changed: the record's index 1, the step's index 2 and the
  // attribute 3.
  EXPECT_EQ(c.Factory().Records().upgradeResult[0], 1);
  EXPECT_EQ(c.Factory().Records().upgradeResult[1], 2);
  EXPECT_EQ(c.Factory().Records().upgradeResult[2], 3);
  // Offsets 9 to 12 are left out, so the new level is 0 and the step is cleared rather than
  // updated.
  Handle(MSG_UPGRADE_REMOVE, At(17, {{4, Le(12003, 4)}, {8, {4}}, {13, Le(1, 4)}}));
  EXPECT_EQ(c.Factory().Records().upgradeTable[0].steps[0].attribute, 0);
  EXPECT_EQ(c.Factory().Records().upgradeTable[0].steps[0].stepValue, 0);
  EXPECT_EQ(c.Factory().Records().upgradeTable[0].steps[0].stepCountB, 0);
  EXPECT_EQ(c.Factory().Records().upgradeResult[0], 0);
  EXPECT_EQ(c.Factory().Records().upgradeResult[1], 0);
  EXPECT_EQ(c.Factory().Records().upgradeResult[2], 4);
  // A later removal of that attribute finds no step: nothing changes but the counter.
  MechroUpgradeRecord before = c.Factory().Records().upgradeTable[0];
  // Attribute 4 was cleared by the removal just above, so the search fails. The level 9 in the
  // packet must not land in any of the steps.
  Handle(MSG_UPGRADE_REMOVE, At(17, {{4, Le(12003, 4)}, {8, {4}}, {9, Le(9, 4)}, {13, Le(0, 4)}}));
  for (int s = 0; s < MechroUpgradeRecord::kSteps; ++s) {
    EXPECT_EQ(c.Factory().Records().upgradeTable[0].steps[s].attribute, before.steps[s].attribute) << s;
    EXPECT_EQ(c.Factory().Records().upgradeTable[0].steps[s].level, before.steps[s].level) << s;
  }
  EXPECT_EQ(c.Session().ownRecord.user.upgradeRemovals, 0);
  EXPECT_EQ(c.Factory().Records().upgradeResult[2], 4);

  EXPECT_TRUE(Handle(
      MSG_UPGRADE_STATE,
      At(17,
         {{0, Le(12003, 4)}, {4, {5}}, {5, Le(0xFFFE, 2)}, {7, Le(-3, 4)}, {11, Le(900, 4)}, {15, {6}}, {16, {1}}})));
  const FactoryState& state = c.Factory().Records().factoryState;
  EXPECT_EQ(state.mechro, 12003);
  EXPECT_EQ(state.attribute, 5);
  EXPECT_EQ(state.beansInserted, 0xFFFE) << "16 bits, unsigned";
  EXPECT_EQ(state.stateValue, -3);
  EXPECT_EQ(state.beansRequired, 900);
  EXPECT_EQ(state.stateByte, 6);
  EXPECT_EQ(state.mode, 1);

  EXPECT_FALSE(Handle(MSG_UPGRADE_STEP_RESULT, At(9, {{0, {1, 2, 3, 4, 5}}, {5, Le(40, 2)}, {7, Le(0x8000, 2)}})));
  EXPECT_EQ(c.Factory().Records().factoryValues[0], 40);
  // 0x8000 must come out as 32768 and not as a negative number, so these words are read as
  // unsigned.
  EXPECT_EQ(c.Factory().Records().factoryValues[1], 0x8000);
}

// The table, the quote and the removal answer go on within a drain, so each leaves a flag
// for the factory; hostile forms of them still arrive, and the process report leaves none.
TEST_F(ShopFactory, UpgradeAnswersLeaveTheirArrivalFlags) {
  GameClient& c = *client_;
  // The count claims 255 entries but only 20 follow, 1 + 20 * 192 = 3841 bytes, so the handler can
  // trust neither the count nor its own table size alone.
  Bytes oversized = {255};
  for (int r = 0; r < 20; ++r) oversized = Cat({oversized, UpgradeEntry(12001 + r, 9, 1)});
  const struct {
    const char* name;
    int id;
    Bytes payload;
    int declared;  // a cut packet's declared size; 0 for a whole one
    // Points at the one flag the row's message must raise; null means that it must raise none.
    INT FactoryRecords::*flag;
  } rows[] = {
      {"a table", MSG_UPGRADE_TABLE, Cat({{1}, UpgradeEntry(12003, 4, 2)}), 0, &FactoryRecords::upgradeTableArrived},
      {"a table counting 255", MSG_UPGRADE_TABLE, oversized, 0, &FactoryRecords::upgradeTableArrived},
      {"a table cut inside an entry", MSG_UPGRADE_TABLE,
       Cat({{2}, UpgradeEntry(12003, 4, 2), UpgradeEntry(12004, 4, 2)}), 1 + 192 + 50,
       &FactoryRecords::upgradeTableArrived},
      {"a quote", MSG_UPGRADE_STEP_RESULT, At(9, {{7, Le(40, 2)}}), 0, &FactoryRecords::upgradeQuoteArrived},
      {"a removal", MSG_UPGRADE_REMOVE, At(17, {{4, Le(12003, 4)}, {8, {4}}, {13, Le(1, 4)}}), 0,
       &FactoryRecords::upgradeRemoveArrived},
      {"a removal of no record", MSG_UPGRADE_REMOVE, At(17, {{4, Le(12999, 4)}, {8, {4}}}), 0,
       &FactoryRecords::upgradeRemoveArrived},
      {"a process report", MSG_UPGRADE_STATE, At(17, {{0, Le(12003, 4)}}), 0, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FactoryRecords& records = c.Factory().Records();
    // The handlers only raise these flags in this test, so without the clearing a flag from one
    // row would still be up in the next.
    records.upgradeTableArrived = records.upgradeQuoteArrived = records.upgradeRemoveArrived = 0;
    // A cut packet is handed over with a declared size smaller than its payload. 1 + 192 + 50 =
    // 243 ends 50 bytes into the second entry.
    if (row.declared != 0) {
      HandleCut(row.id, row.payload, row.declared);
    } else {
      Handle(row.id, row.payload);
    }
    // All three flags are compared, not just the expected one, so a message that raises another's
    // flag fails too. With a null row flag each comparison expects 0.
    for (INT FactoryRecords::*flag : {&FactoryRecords::upgradeTableArrived, &FactoryRecords::upgradeQuoteArrived,
                                      &FactoryRecords::upgradeRemoveArrived}) {
      EXPECT_EQ(records.*flag, flag == row.flag ? 1 : 0);
    }
    // Checked after every row, but it matters most after the table counting 255: other code may
    // use the count as a loop bound, so it must not exceed the size of the table.
    EXPECT_LE(records.upgradeRecordCount, FactoryRecords::kUpgradeRecords);
  }
}

}  // namespace
