// The protocol client's link over the match world: the cube field, the items, the item
// bar and the event group from their pointers of the world (absent while a pointer is
// null), and no character or object the world does not hold yet.
#include <gtest/gtest.h>

#include "match/eventgroup.h"
#include "match/itemmanager.h"
#include "match/itemslotbar.h"
#include "match/matchworld.h"
#include "match/matchworldlink.h"
#include "match/zyvcube.h"

namespace {

class WorldLink final : public MatchWorldLink {
 public:
  MatchHudLink* Hud() override { return nullptr; }
  MatchGauge* HpGauge() override { return nullptr; }
  MatchGauge* BoosterGauge() override { return nullptr; }
};

TEST(MatchWorldLink, HandsOutTheWorldsCubeFieldWhileItExists) {
  WorldLink link;
  EXPECT_EQ(link.CubeField(), nullptr);
  CubeField field;
  const __KZVECTOR at{-19.0f, 1.0f, -41.0f};
  zyvCubeObj* cube = field.Spawn(2, 3, at, nullptr);
  ASSERT_NE(cube, nullptr);
  g_pCubeField = &field;
  ASSERT_EQ(link.CubeField(), field.NetLink());
  EXPECT_EQ(link.CubeField()->FindCube(8, 3), static_cast<MatchCube*>(cube)) << "kind 2 has the key 8";
  EXPECT_EQ(link.CubeField()->FindCube(8, 4), nullptr);
  g_pCubeField = nullptr;
  EXPECT_EQ(link.CubeField(), nullptr);
  field.Release();

  INT count = -1;
  EXPECT_EQ(link.LocalCharacter(), nullptr);
  EXPECT_EQ(link.RemoteCharacters(&count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(link.Items(), nullptr);
  EXPECT_EQ(link.ItemBar(), nullptr);
  EXPECT_EQ(link.EventGroup(), nullptr);
  EXPECT_EQ(link.SpecialAttacks(), nullptr);
}

TEST(MatchWorldLink, HandsOutTheItemsTheItemBarAndTheEventGroupWhileTheWorldHoldsThem) {
  WorldLink link;
  ItemManager items;
  ItemSlotBar bar;
  EventGroup group;
  g_pItemManager = &items;
  g_pItemSlotBar = &bar;
  g_pEventGroup = &group;
  EXPECT_EQ(link.Items(), static_cast<MatchItems*>(&items));
  EXPECT_EQ(link.ItemBar(), static_cast<MatchItemBar*>(&bar));
  EXPECT_EQ(link.EventGroup(), static_cast<MatchEventGroup*>(&group));
  // The handlers' calls reach the world's objects.
  link.Items()->CreateItem(1, 2, 3, 4, 5);
  ASSERT_EQ(items.m_Items.size(), 1u);
  EXPECT_EQ(items.m_Items[0]->m_nItemId, 5);
  link.Items()->RemoveItem(5);
  EXPECT_TRUE(items.m_Items.empty());
  g_pItemManager = nullptr;
  g_pItemSlotBar = nullptr;
  g_pEventGroup = nullptr;
  EXPECT_EQ(link.Items(), nullptr);
  EXPECT_EQ(link.ItemBar(), nullptr);
  EXPECT_EQ(link.EventGroup(), nullptr);
  bar.Release();
}

}  // namespace
