// The inventory's requests against the stand-in servers and their shipped scripts: the
// first tab's page, the bought mechro equipped, a delete, a present answered and a use
// item, each decided by the inventory's rules where they decide.
#include "net/msginventory.h"
#include "shop/inventoryrules.h"
#include "testsupport/standin_test_support.h"

namespace {

using namespace inventory;

class InventoryStandIns : public StandInBench {
 protected:
  void SetUp() override {
    StandInBench::SetUp();
    ASSERT_TRUE(RunUntilGameLogin());
  }
};

TEST_F(InventoryStandIns, EquipDeletePresentAndUse) {
  GameClient& c = *client_;
  ItemPaging paging;
  c.Inventory().SendMsg8134(static_cast<BYTE>(ItemTypeOfTab(1)), static_cast<BYTE>(paging.Page()));
  ASSERT_TRUE(RunUntilEvent(MSG_ITEM_LIST));
  std::vector<OwnedItem> items = c.Inventory().CopyItemList();
  paging.ListArrived(items.size());
  ASSERT_EQ(ItemPageIndexes(items), std::vector<int>({12002}));

  // The bought mechro equipped: the profile and its item-bar slots follow the answer.
  UserProfile& profile = c.Session().ownRecord.user.profile;
  int lastEquipCell = kNoEquipCell;
  ClickOutcome click = ItemClick(2, 0, 12003, {&profile, 0}, items, &items[0], &lastEquipCell);
  ASSERT_EQ(click.action, CLICK_EQUIP);
  const EquipRequestPayload& r = click.request;
  c.Inventory().SendMsg8137(r.on, r.kind, r.slot, r.value);
  ASSERT_TRUE(RunUntilEvent(MSG_EQUIP_CHANGED));
  EXPECT_EQ(profile.mechroCode, 12003);
  EXPECT_EQ(profile.itemSlots.size(), 3u);

  // The mechro has not expired: the inventory would refuse; the server drops a deleted
  // item and the page comes back empty.
  int position = -1;
  EXPECT_STREQ(DeleteAnswer(false, 12003, items, &position), "CantDelete5");
  c.Inventory().SendMsg8136(12003);
  ASSERT_TRUE(RunUntilEvent(MSG_ITEM_LIST));
  EXPECT_EQ(c.Inventory().Records().itemCount, 0);
  paging.ListArrived(static_cast<size_t>(c.Inventory().Records().itemCount));
  EXPECT_EQ(paging.Next(), -1);

  // The present list turns the inventory to its present view; the answered present is
  // opened and leaves the list.
  c.Inventory().Records().itemListFlag = 0;
  c.Inventory().SendMsg8182();
  ASSERT_TRUE(RunUntilEvent(MSG_PRESENT_LIST));
  EXPECT_EQ(c.Inventory().Records().itemListFlag, 1);
  std::vector<ReceivedPresent> presents = c.Inventory().CopyPresentList();
  const ReceivedPresent* present = FindPresentByCode(presents, 14001);
  ASSERT_NE(present, nullptr);
  c.Inventory().SendMsg8180(1, PresentId(*present));
  ASSERT_TRUE(RunUntilEvent(MSG_PRESENT_LIST));
  EXPECT_TRUE(c.Inventory().CopyPresentList().empty());

  c.Inventory().SendMsg8300(18005);
  ASSERT_TRUE(RunUntilEvent(MSG_MONEY));
  EXPECT_EQ(c.Session().ownRecord.user.money3, 8100);
}

}  // namespace
