// The rules' link over the match world: the cube field, the items, the item bar, the
// event group and the HUD board from their pointers of the world (absent while a pointer
// is null), and no character or object the world does not hold yet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/eventgroup.h"
#include "match/itemmanager.h"
#include "match/itemslotbar.h"
#include "match/matchworld.h"
#include "match/matchworldlink.h"
#include "recording_match_link.h"
#include "match/zyvcube.h"

namespace {

TEST(MatchWorldLink, HandsOutTheWorldsCubeFieldWhileItExists) {
  MatchWorld world;
  MatchWorldLink link(world);
  EXPECT_EQ(link.CubeField(), nullptr);
  CubeField field;
  const __KZVECTOR at{-19.0f, 1.0f, -41.0f};
  zyvCubeObj* cube = field.Spawn(2, 3, at, nullptr);
  ASSERT_NE(cube, nullptr);
  world.m_pCubeField = &field;
  ASSERT_EQ(link.CubeField(), static_cast<MatchCubeField*>(&field));
  EXPECT_EQ(link.CubeField()->FindCube(8, 3), static_cast<MatchCube*>(cube)) << "kind 2 has the key 8";
  EXPECT_EQ(link.CubeField()->FindCube(8, 4), nullptr);
  world.m_pCubeField = nullptr;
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
  EXPECT_EQ(link.Hud(), nullptr);
}

TEST(MatchWorldLink, HandsOutTheItemsTheItemBarAndTheEventGroupWhileTheWorldHoldsThem) {
  MatchWorld world;
  MatchWorldLink link(world);
  ItemManager items;
  ItemSlotBar bar;
  EventGroup group;
  world.m_pItemManager = &items;
  world.m_pItemSlotBar = &bar;
  world.m_pEventGroup = &group;
  EXPECT_EQ(link.Items(), static_cast<MatchItems*>(&items));
  EXPECT_EQ(link.ItemBar(), static_cast<MatchItemBar*>(&bar));
  EXPECT_EQ(link.EventGroup(), static_cast<MatchEventGroup*>(&group));
  // The handlers' calls reach the world's objects.
  link.Items()->CreateItem(1, 2, 3, 4, 5);
  ASSERT_EQ(items.m_Items.size(), 1u);
  EXPECT_EQ(items.m_Items[0]->m_nItemId, 5);
  link.Items()->RemoveItem(5);
  EXPECT_TRUE(items.m_Items.empty());
  world.m_pItemManager = nullptr;
  world.m_pItemSlotBar = nullptr;
  world.m_pEventGroup = nullptr;
  EXPECT_EQ(link.Items(), nullptr);
  EXPECT_EQ(link.ItemBar(), nullptr);
  EXPECT_EQ(link.EventGroup(), nullptr);
  bar.Release();
}

TEST(MatchWorldLink, HandsOutTheWorldsHudBoard) {
  MatchWorld world;
  MatchWorldLink link(world);
  RecordingLink board;
  world.m_pMatchHud = &board;
  EXPECT_EQ(link.Hud(), static_cast<MatchHudBoard*>(&board));
  link.Hud()->SetHpMax(300);
  EXPECT_EQ(board.calls, std::vector<std::string>{"Hud.SetHpMax(300)"});
  world.m_pMatchHud = nullptr;
  EXPECT_EQ(link.Hud(), nullptr);
}

}  // namespace
