// The lobby, room, shop and factory conversations against the stand-in servers and
// their shipped scripts, frame by frame as the application drives the client.
#include "net/msgfactory.h"
#include "net/msginventory.h"
#include "net/msglobby.h"
#include "net/msglogin.h"
#include "net/msgmessenger.h"
#include "net/msgroom.h"
#include "net/msgshop.h"
#include "testsupport/standin_test_support.h"

namespace {

// Every test here starts from a finished game login. The assertion in SetUp is fatal, so when the
// login does not complete, GoogleTest skips the test body.
class Conversation : public StandInBench {
 protected:
  void SetUp() override {
    StandInBench::SetUp();
    ASSERT_TRUE(RunUntilGameLogin());
  }
};

// Walks one client through two rooms, first as the host of a room it creates and then as a guest
// in a listed one. The order matters: each step starts from the location the previous one reached,
// 4 outside a room and 5 inside.
TEST_F(Conversation, LobbyRoomListCreateReadyLeaveAndJoin) {
  GameClient& c = *client_;
  c.Lobby().SendMsg8150();
  ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 4; }));

  c.Lobby().RequestRoomList();
  ASSERT_TRUE(RunUntilEvent(MSG_ROOM_LIST));
  // Fatal, because the next lines index both entries.
  ASSERT_EQ(c.Lobby().Records().roomList.size(), 2u);
  EXPECT_STREQ(c.Lobby().Records().roomList[0].title, "Welcome");
  EXPECT_EQ(c.Lobby().Records().roomList[0].state, 1);
  EXPECT_EQ(c.Lobby().Records().roomList[1].state, 2);
  EXPECT_EQ(c.Lobby().Records().roomList[1].locked, 1);

  c.Lobby().SendRoomCreate("Road", 0, 1, 1, 1, 6, nullptr, 0);
  ASSERT_TRUE(RunUntilEvent(MSG_ROOM_ENTER_RESULT));
  EXPECT_EQ(c.Room().Records().inRoom, 1);
  EXPECT_STREQ(c.Session().ownRecord.room.roomTitle, "Road") << "the name asked for";
  EXPECT_EQ(c.Session().ownRecord.room.roomMode, 1);
  // The number comes from the server's answer; the request carried only the title and the
  // settings.
  EXPECT_EQ(c.Session().ownRecord.room.roomNumber, 3);
  EXPECT_EQ(c.Session().ownRecord.room.isHost, 1);
  EXPECT_STREQ(c.Session().ownRecord.room.creatorName, "demo") << "the demo account's name";
  ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 5; }));
  // The flag outlives the entry into the room and is back at 0 once the client has returned to
  // location 4, which is checked after the return below.
  EXPECT_EQ(c.Lobby().Records().roomCreatePending, 1) << "a room location leaves the pending creation";

  c.Room().SendReady();
  ASSERT_TRUE(RunUntilEvent(MSG_READY));
  EXPECT_EQ(c.Session().ownRecord.user.ready, 1);

  c.Room().SendReturn();
  ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 4; }));
  // Room number 0 means being in no room, so the join below starts from a clean record.
  EXPECT_EQ(c.Session().ownRecord.room.roomNumber, 0);
  EXPECT_EQ(c.Lobby().Records().roomCreatePending, 0);

  c.Lobby().SendJoinRoom(1, nullptr, 0);
  ASSERT_TRUE(RunUntilEvent(MSG_ROOM_INFO));
  EXPECT_EQ(c.Session().ownRecord.room.roomNumber, 1);
  EXPECT_STREQ(c.Session().ownRecord.room.roomTitle, "Welcome");
  // Pal is already in the room as its host, so the player comes second. The members list has one
  // entry because it leaves out the player.
  EXPECT_EQ(c.Session().ownRecord.user.order, 2);
  ASSERT_EQ(c.Session().members.size(), 1u);
  EXPECT_STREQ(c.Session().members[0].user.profile.nickname, "Pal");
  EXPECT_EQ(c.Session().members[0].room.isHost, 1);
  ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 5; }));

  c.Room().SendReturn();
  ASSERT_TRUE(RunUntilEvent(MSG_ROOM_LEFT));
  EXPECT_TRUE(c.Session().members.empty());
  EXPECT_EQ(c.HasFailureNotice(), 0);
}

// Follows one mechro, item 12003, from purchase through equipping to an upgrade in the factory.
// Later steps use what earlier ones returned: the price ids come from the shop list, the item code
// from the inventory, and the balances add up across the steps.
TEST_F(Conversation, BuyEquipPresentAndAFactoryStep) {
  GameClient& c = *client_;
  c.Lobby().SendMsg8126();
  ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 11; }));

  c.Shop().SendMsg8127(0, 1);
  ASSERT_TRUE(RunUntilEvent(MSG_SHOP_LIST));
  ASSERT_EQ(c.Shop().Records().shopCount, 2);
  // A copy, so the price ids stay usable for the purchase and for the present further down,
  // whatever later messages do to the client's own list.
  std::vector<ShopPriceEntry> prices = c.Shop().CopyShopPriceList();
  ASSERT_EQ(prices.size(), 2u);
  EXPECT_EQ(prices[0].itemCode, 12003);
  EXPECT_EQ(prices[0].price, 1500);
  EXPECT_EQ(prices[1].priceKind, 102);

  // Buy: the periods come to be confirmed, then the money is charged.
  c.Shop().SendMsg8129(0, prices[0].basePriceId);
  ASSERT_TRUE(RunUntilEvent(MSG_PURCHASE_INFO));
  EXPECT_STREQ(c.Shop().Records().purchaseText1, "2026-12-14");
  EXPECT_STREQ(c.Shop().Records().purchaseText2, "2027-01-13");
  // The confirm text that arrived with the purchase info goes back in this request, so the wait
  // for that message has to come first.
  c.Shop().SendMsg8131(prices[0].basePriceId, 1, 0, c.Shop().Records().confirmText);
  ASSERT_TRUE(RunUntilEvent(MSG_MONEY));
  // What is left after the price of 1500.
  EXPECT_EQ(c.Session().ownRecord.user.money3, 8500);

  // Equip the bought mechro from the inventory.
  c.Inventory().SendMsg8134(1, 0);
  ASSERT_TRUE(RunUntilEvent(MSG_ITEM_LIST));
  std::vector<OwnedItem> items = c.Inventory().CopyItemList();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].itemCode, 12003);
  EXPECT_EQ(items[0].abilityC, 30);
  c.Inventory().SendMsg8137(1, 2, 0, items[0].itemCode);
  ASSERT_TRUE(RunUntilEvent(MSG_EQUIP_CHANGED));
  EXPECT_EQ(c.Session().ownRecord.user.profile.mechroCode, 12003);
  // The index is the item code less 12000, so 12003 gives 3.
  EXPECT_EQ(c.Session().ownRecord.user.profile.mechroIndex, 3);
  EXPECT_EQ(c.Session().ownRecord.user.profile.itemSlots.size(), 3u);
  EXPECT_EQ(c.Inventory().Records().equipmentChanged, 1);
  EXPECT_EQ(c.Inventory().Records().lastEquipmentUser, 4242);

  // A present sent, and the received ones listed.
  c.Shop().SendMsg8178("Pal", prices[1].basePriceId, 0);
  // Waits for the balance itself, as a money message has already come for the first purchase.
  // Going from 8500 to 8200 shows a charge of 300.
  ASSERT_TRUE(RunUntil([&] { return c.Session().ownRecord.user.money3 == 8200; }));
  c.Inventory().SendMsg8182();
  ASSERT_TRUE(RunUntilEvent(MSG_PRESENT_LIST));
  std::vector<ReceivedPresent> presents = c.Inventory().CopyPresentList();
  ASSERT_EQ(presents.size(), 1u);
  EXPECT_STREQ(presents[0].sender, "Pal");
  EXPECT_STREQ(presents[0].message, "Enjoy!");
  EXPECT_EQ(c.Inventory().Records().presentKindFlag, 1);

  // The factory: in from the menu, the table, beans put in, a level's quote, the upgrade removed.
  c.Factory().SendFactoryMsg9403();
  ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 14; }));
  c.Factory().SendFactoryMsg9421();
  // The wait watches the record, not an event, because an upgrade table does not end the frame's
  // drain when it arrives.
  ASSERT_TRUE(RunUntil([&] { return c.Factory().Records().upgradeRecordCount == 1; }));
  EXPECT_EQ(c.Factory().Records().upgradeTable[0].steps[0].attribute, 2);
  c.Factory().SendFactoryMsg9401(12003, 2, 50);
  ASSERT_TRUE(RunUntilEvent(MSG_MONEY));
  // The 50 beans sent are counted as inserted against a requirement of 100, which is a total: it
  // is still 100 below, when 80 are in.
  EXPECT_EQ(c.Factory().Records().factoryState.beansInserted, 50);
  EXPECT_EQ(c.Factory().Records().factoryState.beansRequired, 100);
  EXPECT_EQ(c.Factory().Records().factoryState.stateValue, 600);
  EXPECT_EQ(c.Factory().Records().factoryState.mode, 0);
  EXPECT_EQ(c.Session().ownRecord.user.beans, 450);
  EXPECT_EQ(c.Shop().Records().beansGained, 400);
  c.Factory().SendFactoryMsg9406(12003, 1, 2);
  ASSERT_TRUE(RunUntil([&] { return c.Factory().Records().factoryValues[1] == 100; }));
  EXPECT_EQ(c.Factory().Records().factoryValues[0], 2);
  // Both flags are still 1 because clearing them is left to the screen that acts on them.
  EXPECT_EQ(c.Factory().Records().upgradeTableArrived, 1);
  EXPECT_EQ(c.Factory().Records().upgradeQuoteArrived, 1);
  // The process: paused, beans added to run it, finished at the countdown's end.
  const struct {
    std::function<void()> send;
    INT beans, remaining;
    BYTE mode;
  } reports[] = {
      {[&] { c.Factory().SendFactoryMsg9402(12003, 2); }, 50, 100, 1},
      {[&] { c.Factory().SendFactoryMsg9404(12003, 2, 30); }, 80, 100, 0},
      {[&] { c.Factory().SendFactoryMsg9403(); }, 0, 0, 0},
  };
  for (const auto& report : reports) {
    // The earlier answer left 600 here, so without this reset the wait below would succeed at once
    // and the checks would read the old state.
    c.Factory().Records().factoryState.stateValue = 0;
    report.send();
    ASSERT_TRUE(RunUntil([&] { return c.Factory().Records().factoryState.stateValue == 600; }));
    EXPECT_EQ(c.Factory().Records().factoryState.beansInserted, report.beans);
    EXPECT_EQ(c.Factory().Records().factoryState.beansRequired, report.remaining);
    EXPECT_EQ(c.Factory().Records().factoryState.mode, report.mode);
  }
  c.Factory().SendFactoryMsg8302(12003, 2);
  // Attribute 0 marks an empty step, so the removal shows in the table itself without a new table
  // being requested.
  ASSERT_TRUE(RunUntil([&] { return c.Factory().Records().upgradeTable[0].steps[0].attribute == 0; }));
  EXPECT_EQ(c.Session().ownRecord.user.upgradeRemovals, 2);
  // The last result value agrees with the player's own record on the removals left.
  EXPECT_EQ(c.Factory().Records().upgradeResult[2], 2);
  EXPECT_EQ(c.Factory().Records().upgradeRemoveArrived, 1);
  EXPECT_EQ(c.HasFailureNotice(), 0);
}

TEST_F(Conversation, MessengerFindDeleteInviteAndChat) {
  GameClient& c = *client_;
  MessengerMessages& messenger = c.Messenger();
  // A reference to the live records, so the checks below see each new message without fetching
  // them again.
  const MessengerRecords& records = messenger.Records();
  messenger.SendMessengerLogin(c.Session().ownRecord.user.gameServerAddress,
                               static_cast<WORD>(c.Session().ownRecord.user.gameServerPort));
  ASSERT_TRUE(RunUntil([&] { return records.messengerLoggedIn == 1; }));
  messenger.SendFindUser("Pal");
  ASSERT_TRUE(RunUntilEvent(MSG_USER_INFO));
  EXPECT_STREQ(records.userInfo.name, "Pal");
  EXPECT_EQ(records.userInfo.infoValueA, 101);
  EXPECT_EQ(records.userInfo.infoValueB, 202);
  EXPECT_EQ(records.userInfo.grade, 4);

  messenger.SendInvite("Pal", 3, c.Session().ownRecord.user.gameServerAddress,
                       static_cast<WORD>(c.Session().ownRecord.user.gameServerPort));
  // The invitation and the deletion further down are both answered by this session message.
  ASSERT_TRUE(RunUntilEvent(MSG_MSGR_SESSION));
  messenger.SendMessengerChat("Pal", WideString(u"hi Pal"), 4);
  ASSERT_TRUE(RunUntilEvent(MSG_MSGR_MESSAGE));
  ASSERT_EQ(records.notes.size(), 1u);
  EXPECT_STREQ(records.notes[0].text, "hi Pal");

  messenger.RequestFriendList();
  ASSERT_TRUE(RunUntilEvent(MSG_FRIEND_LIST));
  // Shows that Pal was on the list before the deletion; otherwise the empty list at the end would
  // prove nothing.
  ASSERT_EQ(records.friends.size(), 1u);
  messenger.SendFriendDelete("Pal");
  ASSERT_TRUE(RunUntilEvent(MSG_MSGR_SESSION));
  EXPECT_EQ(c.Session().resultCode, 0);
  // The request itself empties the local list, so only the check made after the server's new list
  // has arrived shows that the deletion took effect there.
  messenger.RequestFriendList();
  ASSERT_TRUE(RunUntilEvent(MSG_FRIEND_LIST));
  EXPECT_TRUE(records.friends.empty()) << "Pal is gone";
}

}  // namespace
