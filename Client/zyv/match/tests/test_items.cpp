// Items in the arena and the item bar: the pick-up box, one report per item until the
// server removes it, the types that make no item, a cube running over an item, the spin;
// the bar's slots as a table of adds and uses with their sounds, the slot count cut to
// the bar, and the E key asking for the first item.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "angles.h"
#include "item_bench.h"
#include "match/inputcontroller.h"
#include "match/itemmanager.h"
#include "match/itemslotbar.h"
#include "pc_bench.h"
#include "shell/worldquery.h"
#include "testsupport/match_fingerprint.h"
#include "testsupport/stand_ins.h"

namespace {

// The key code is widened to intptr_t and then moved above the low 16 bits of the second field, so
// 'E' (0x45) arrives as 0x450000. Any nonzero down gives WM_KEYDOWN.
VYREVENT KeyEvent(int key, int down) {
  return VYREVENT{down != 0 ? static_cast<int>(WM_KEYDOWN) : static_cast<int>(WM_KEYUP),
                  static_cast<intptr_t>(key) << 16, 0, 0, 0};
}

// Hangs a real item manager on the bench's world, so that the bench's Place and Taken messages act
// on items_ while the tests also call it directly. player_ stands for whoever asks to pick up.
class Items : public MatchObjectBench {
 protected:
  void SetUp() override {
    MatchObjectBench::SetUp();
    // The manager reports through the sender the bench's world already holds, which is how a
    // pick-up made here shows up in SentBy.
    items_.m_pSender = world_.m_pSender;
    world_.m_pItemManager = &items_;
  }
  void TearDown() override {
    // The world lets go of the manager before its items are released, so the bench's own teardown
    // never meets a released manager.
    world_.m_pItemManager = nullptr;
    items_.Release();
    MatchObjectBench::TearDown();
  }
  // What the item reports sent during `call`.
  std::vector<FramedPacket> Reports(const std::function<void()>& call, size_t expected = 1) {
    // Tests that expect silence pass 0 and then check that the vector is empty. The message id is
    // checked here for each packet, which leaves the callers to read just the payload.
    std::vector<FramedPacket> sent = SentBy(call, expected);
    for (const FramedPacket& packet : sent) EXPECT_EQ(packet.id, MSG_ITEM_PICKUP);
    return sent;
  }

  ItemManager items_;
  PlayerLike player_;
};

TEST_F(Items, ThePickUpBoxIsStrictHalfAUnitAcrossAndOnePointFourUp) {
  const struct {
    float dx, dy, dz;
    INT taken;
  } cases[] = {{0, 0, 0, 1},     {0.49f, 0, 0, 1},         {-0.49f, 0, 0, 1},  {0, 0, 0.49f, 1}, {0, 1.3f, 0, 1},
               {0, -1.3f, 0, 1}, {0.5f, 0, 0, 0},          {-0.5f, 0, 0, 0},   {0, 0, -0.5f, 0}, {0, 1.4f, 0, 0},
               {0, -1.4f, 0, 0}, {0.49f, 1.3f, -0.49f, 1}, {0.49f, 1.4f, 0, 0}};
  for (const auto& c : cases) {
    // A fresh manager for each case, because a taken item stays disabled and would refuse the next
    // offset. It gets no sender, so the return value and the disabled flag are what is checked.
    ItemManager items;
    items.CreateItem(10.0f, 2.5f, -20.0f, 1, 5);
    ASSERT_EQ(items.m_Items.size(), 1u);
    // The item lies half a unit under the place the server gave.
    EXPECT_EQ(items.m_Items[0]->m_vPosition.y, 2.0f);
    EXPECT_EQ(items.PickUpAt(10.0f + c.dx, 2.0f + c.dy, -20.0f + c.dz, 1, &player_), c.taken)
        << c.dx << " " << c.dy << " " << c.dz;
    EXPECT_EQ(items.m_Items[0]->m_bDisabled, c.taken);
    items.Release();
  }
}

// A pick-up only disables the item and sends a report; the item leaves the list when the server's
// message names its id. Both halves are followed here for item 31, which is then placed again.
TEST_F(Items, OneReportPerItemUntilTheServerRemovesIt) {
  Place(2, 31, 4.0f, 1.5f, 6.0f);
  ASSERT_EQ(items_.m_Items.size(), 1u);
  // The server's height 1.5 puts the item at 1.0, half a unit lower, so this point is its exact
  // centre.
  std::vector<FramedPacket> sent = Reports([&] { EXPECT_EQ(items_.PickUpAt(4.0f, 1.0f, 6.0f, 1, &player_), 1); });
  ASSERT_EQ(sent.size(), 1u);
  // The report starts with the item's id in four bytes; the byte at offset 4 says who took it, 0
  // for a player and 1 for a cube.
  EXPECT_EQ(PacketValue<INT>(sent[0], 0), 31);
  EXPECT_EQ(PacketValue<BYTE>(sent[0], 4), 0) << "taken by a player";

  sent = Reports([&] { EXPECT_EQ(items_.PickUpAt(4.0f, 1.0f, 6.0f, 1, &player_), 0); }, 0);
  EXPECT_TRUE(sent.empty()) << "a taken item is not taken again";
  // Update must not drop disabled items, or the item would vanish before the server had confirmed
  // the pick-up.
  items_.Update(0.5f);
  EXPECT_EQ(items_.m_Items.size(), 1u) << "still shown until the server removes it";

  Taken(2, 99, kOwnId + 1);
  EXPECT_EQ(items_.m_Items.size(), 1u) << "another id leaves it";
  // Removal goes by the item's id and not by the taker: this message names another player, and the
  // item still goes.
  Taken(2, 31, kOwnId + 1);
  EXPECT_TRUE(items_.m_Items.empty());

  // The disabled state belongs to the item object and not to its id, so placing 31 again gives one
  // that can be taken and reported.
  Place(2, 31, 4.0f, 1.5f, 6.0f);
  sent = Reports([&] { items_.PickUpAt(4.0f, 1.0f, 6.0f, 1, &player_); });
  EXPECT_EQ(sent.size(), 1u) << "a new item of the same id can be taken";
}

// The items lie at x 0 and 0.2, and the point at 0.1 is inside both boxes. One call takes one
// item, in the order they were placed; the second call passes over the disabled first item and
// reaches id 2.
TEST_F(Items, OnlyTheFirstOfTwoOverlappingItemsIsTaken) {
  Place(1, 1, 0, 0.5f, 0);
  Place(4, 2, 0.2f, 0.5f, 0);
  std::vector<FramedPacket> sent = Reports([&] { items_.PickUpAt(0.1f, 0, 0, 1, &player_); });
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(PacketValue<INT>(sent[0], 0), 1);
  sent = Reports([&] { items_.PickUpAt(0.1f, 0, 0, 1, &player_); });
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(PacketValue<INT>(sent[0], 0), 2);
}

TEST_F(Items, TheTypesThatNeverLieInTheArenaMakeNoItem) {
  // The ids run from 101 to 115, and each item lies two units of z further on. Types 5, 6 and 7
  // are the ones missing from the list expected below.
  for (INT type = 1; type <= 15; ++type) Place(type, 100 + type, 0, 0, 2.0f * type);
  std::vector<INT> types;
  for (const zyvItemObj* item : items_.m_Items) types.push_back(item->m_nType);
  EXPECT_EQ(types, (std::vector<INT>{1, 2, 3, 4, 8, 9, 10, 11, 12, 13, 14, 15}));
  // The handler places nothing for a zero type or id.
  Place(0, 7, 0, 0, 0);
  Place(3, 0, 0, 0, 0);
  EXPECT_EQ(items_.m_Items.size(), types.size());
}

TEST_F(Items, AnItemWithoutAnIdIsTakenSilentlyByAPlayer) {
  // Made directly on the manager, because the message handler places nothing for an id of zero.
  // The pick-up still succeeds with 1, but there is no id to report and nothing is sent.
  items_.CreateItem(0, 0.5f, 0, 1, 0);
  std::vector<FramedPacket> sent = Reports([&] { EXPECT_EQ(items_.PickUpAt(0, 0, 0, 1, &player_), 1); }, 0);
  EXPECT_TRUE(sent.empty());
}

TEST_F(Items, ACubeRunningOverAnItemReportsItWithOne) {
  WorldQuery world;
  // Of all that the query can be given, it gets just the item manager, so a hit can come from
  // nowhere else.
  world.Init(nullptr, nullptr, nullptr, nullptr, nullptr, &items_, nullptr);
  Place(10, 44, -6.0f, 1.5f, 8.0f);
  CubeLike cube;
  // The item rests at -6, 1, 8 after its half-unit drop, so this point is 0.2, 0.2 and 0.3 away
  // from it, inside the box on each axis.
  __KZVECTOR over{-6.2f, 1.2f, 8.3f};
  zyvActor* hit = nullptr;
  std::vector<FramedPacket> sent = Reports([&] { hit = world.ItemCollision(&cube, &over, 0.5f, nullptr); });
  EXPECT_EQ(hit, items_.m_Items[0]);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(PacketValue<INT>(sent[0], 0), 44);
  EXPECT_EQ(PacketValue<BYTE>(sent[0], 4), 1) << "taken by a cube";
  // The cube's first pass disabled the item, so the same query now finds nothing and sends no
  // second report, although the item is still in the list.
  sent = Reports([&] { hit = world.ItemCollision(&cube, &over, 0.5f, nullptr); }, 0);
  EXPECT_EQ(hit, nullptr);
  EXPECT_TRUE(sent.empty());

  // Anything else only disables it.
  Place(10, 45, 20.0f, 1.5f, 8.0f);
  // A plain actor, neither a player nor a cube. It still gets the item back as its hit and still
  // uses it up, but no report goes out.
  zyvActor other;
  __KZVECTOR at{20.0f, 1.0f, 8.0f};
  sent = Reports([&] { hit = world.ItemCollision(&other, &at, 0.5f, nullptr); }, 0);
  // Index 1, because the item the cube ran over keeps its place at index 0 until the server
  // removes it.
  EXPECT_EQ(hit, items_.m_Items[1]);
  EXPECT_TRUE(sent.empty());
  // The player stands at the item's exact centre and gets 0, which shows that the plain actor's
  // pass disabled it.
  EXPECT_EQ(items_.PickUpAt(20.0f, 1.0f, 8.0f, 1, &player_), 0);
  world.Close();
}

// The speed is half pi a second. After 1 s the angle is pi/2, after 3.5 s it is 1.75 pi, and at 4
// s it reaches two pi and reads exactly zero.
TEST_F(Items, ItemsTurnAQuarterASecondAndStartAgainAtAFullTurn) {
  Place(1, 1, 0, 0, 0);
  zyvItemObj* item = items_.m_Items[0];
  items_.Update(1.0f);
  EXPECT_FLOAT_EQ(item->m_vRotationOffset.y, kPi / 2);
  items_.Update(2.5f);
  EXPECT_FLOAT_EQ(item->m_vRotationOffset.y, 1.75f * kPi);
  items_.Update(0.5f);
  EXPECT_EQ(item->m_vRotationOffset.y, 0.0f) << "reaching a full turn starts again";
}

// Whatever the item messages placed, took or used, the reset brings back the items and
// the bar as made: no item in the world and every slot empty, the usable slots kept.
TEST_F(Items, TheItemsAndTheBarGoBackToAsMadeWhateverTheMessagesDid) {
  // Declared before the bar, which keeps its address, so the outlet outlives the bar.
  RecordingOutlet outlet;
  ItemSlotBar bar;
  bar.m_pOutlet = &outlet;
  bar.SetSlotCount(3);
  // The fingerprint call also wants the special attacks. An empty, constant manager keeps them out
  // of the comparison, so a difference can come from the items or the bar alone.
  const SpecialAttackManager no_attacks;
  const auto fingerprint = [&] {
    MatchFingerprint fingerprint;
    fingerprint.AddItems(bar, items_, no_attacks);
    return fingerprint;
  };
  // Taken after the slot count is set, so the state each reset has to reach is an empty bar that
  // already has its three usable slots.
  const MatchFingerprint made = fingerprint();
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {{"items placed",
                [&] {
                  Place(1, 5, 10.0f, 2.5f, -20.0f);
                  Place(2, 6, 12.0f, 2.5f, -20.0f);
                }},
               {"items taken into the bar",
                [&] {
                  bar.AddItem(0, 0, 0, 0, 11);
                  bar.AddItem(3, 0, 0, 0, 12);
                }},
               {"a full bar used once", [&] {
                  // Four adds meet three usable slots: ids 20 to 22 are held and 23 is dropped.
                  // The use then removes 20 and moves 21 and 22 forward.
                  for (INT id = 20; id < 24; ++id) bar.AddItem(12, 0, 0, 0, id);
                  bar.UseFirst(0, 0, 0);
                }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    // Guards the check after the resets: if a change left no trace in the fingerprint, that match
    // would hold without the resets doing anything.
    EXPECT_FALSE(fingerprint().Matches(made)) << "the change changed nothing";
    items_.ResetToLoaded();
    bar.ResetToLoaded();
    EXPECT_TRUE(fingerprint().Matches(made));
  }
  bar.Release();
}

// ---- the item bar ----

class Bar : public ::testing::Test {
 protected:
  void SetUp() override { bar_.m_pOutlet = &outlet_; }
  void TearDown() override { bar_.Release(); }
  // Copies all ITEM_SLOTS entries and not just the usable ones, so a write beyond the slot count
  // would show in the comparison.
  std::vector<INT> Kinds() const { return std::vector<INT>(bar_.m_nSlotKind, bar_.m_nSlotKind + ITEM_SLOTS); }
  std::vector<INT> Ids() const { return std::vector<INT>(bar_.m_nSlotId, bar_.m_nSlotId + ITEM_SLOTS); }

  RecordingOutlet outlet_;
  ItemSlotBar bar_;
};

// A bar of five usable slots, the most a robot gives, full: the reset empties every slot
// to the fifth, and the usable slots stay five.
TEST_F(Bar, AResetEmptiesAFullBarToItsFifthSlot) {
  const INT E = kItemSlotEmpty;
  bar_.SetSlotCount(ITEM_SLOTS);
  const INT kinds[ITEM_SLOTS] = {0, 3, 9, 10, 12};
  for (INT slot = 0; slot < ITEM_SLOTS; ++slot) bar_.AddItem(kinds[slot], 0, 0, 0, 30 + slot);
  // The full bar is asserted first, since an add that failed would leave slots empty and let the
  // check after the reset pass for nothing.
  ASSERT_EQ(Kinds(), (std::vector<INT>{0, 3, 9, 10, 12}));
  ASSERT_EQ(Ids(), (std::vector<INT>{30, 31, 32, 33, 34}));
  bar_.ResetToLoaded();
  EXPECT_EQ(Kinds(), (std::vector<INT>{E, E, E, E, E}));
  EXPECT_EQ(Ids(), (std::vector<INT>{E, E, E, E, E}));
  EXPECT_EQ(bar_.m_nSlotCount, ITEM_SLOTS);
}

// The steps share one bar, so each row gives the whole state after it and the start of the next;
// their order matters. An add plays 50 even when no slot takes the item. A use plays 49, drops the
// first slot and moves the rest forward: 0, 3, 12 becomes 3, 12, empty.
TEST_F(Bar, AddsAndUsesAsATable) {
  const INT E = kItemSlotEmpty;
  struct Step {
    char op;  // 'a' add, 'u' use
    INT kind, id;
    std::vector<INT> kinds;
    std::vector<INT> ids;
    std::vector<int> sounds;
  };
  const Step steps[] = {
      {'u', 0, 0, {E, E, E, E, E}, {E, E, E, E, E}, {}},  // an empty bar's use is silent
      {'a', 0, 11, {0, E, E, E, E}, {11, E, E, E, E}, {50}},
      {'a', 3, 12, {0, 3, E, E, E}, {11, 12, E, E, E}, {50}},
      {'a', 7, 13, {0, 3, E, E, E}, {11, 12, E, E, E}, {50}},   // a bean: the sound only
      {'a', 8, 14, {0, 3, E, E, E}, {11, 12, E, E, E}, {50}},   // a gold bean too
      {'a', 5, 15, {0, 3, E, E, E}, {11, 12, E, E, E}, {50}},   // a kind without an icon
      {'a', 13, 16, {0, 3, E, E, E}, {11, 12, E, E, E}, {50}},  // outside the table
      {'a', -1, 17, {0, 3, E, E, E}, {11, 12, E, E, E}, {50}},
      {'a', 12, 18, {0, 3, 12, E, E}, {11, 12, 18, E, E}, {50}},
      {'a', 9, 19, {0, 3, 12, E, E}, {11, 12, 18, E, E}, {50}},  // three usable slots are full
      {'u', 0, 0, {3, 12, E, E, E}, {12, 18, E, E, E}, {49}},
      {'a', 10, 20, {3, 12, 10, E, E}, {12, 18, 20, E, E}, {50}},
      {'u', 0, 0, {12, 10, E, E, E}, {18, 20, E, E, E}, {49}},
      {'u', 0, 0, {10, E, E, E, E}, {20, E, E, E, E}, {49}},
      {'u', 0, 0, {E, E, E, E, E}, {E, E, E, E, E}, {49}},
      {'u', 0, 0, {E, E, E, E, E}, {E, E, E, E, E}, {}},
  };
  bar_.SetSlotCount(3);
  int n = 0;
  for (const Step& s : steps) {
    // Cleared before each step, so a row lists just the sounds of its own step.
    outlet_.played.clear();
    if (s.op == 'a') {
      bar_.AddItem(s.kind, 1, 2, 3, s.id);
    } else {
      bar_.UseFirst(1, 2, 3);
    }
    EXPECT_EQ(Kinds(), s.kinds) << "step " << n;
    EXPECT_EQ(Ids(), s.ids) << "step " << n;
    EXPECT_EQ(outlet_.played, s.sounds) << "step " << n;
    ++n;
  }
}

TEST_F(Bar, TheSlotCountIsCutToTheFiveSlots) {
  const struct { INT given, kept; } cases[] = {{-3, 0}, {0, 0}, {1, 1}, {5, 5}, {6, 5}, {1000, 5}};
  for (const auto& c : cases) {
    ItemSlotBar bar;
    bar.m_pOutlet = &outlet_;
    bar.SetSlotCount(c.given);
    EXPECT_EQ(bar.m_nSlotCount, c.kept) << c.given;
    // Seven adds are two more than the largest bar can hold, so the number held comes out equal to
    // the count kept: none for -3, one for 1, five for 1000.
    for (INT i = 0; i < 7; ++i) bar.AddItem(i % 4, 0, 0, 0, i);
    INT held = 0;
    for (INT kind : bar.m_nSlotKind) held += kind != kItemSlotEmpty ? 1 : 0;
    EXPECT_EQ(held, c.kept) << c.given;
  }
}

// Plays the same sound as an add but must leave every slot alone, since no item comes with it.
TEST_F(Bar, ThePickupSoundOfTheCountersPlaysWhereAsked) {
  bar_.PlayPickupSound(0, 0, 0);
  EXPECT_EQ(outlet_.played, std::vector<int>{kSoundItemTaken});
  EXPECT_EQ(Kinds(), std::vector<INT>(ITEM_SLOTS, kItemSlotEmpty));
}

// ---- the bar through the protocol client ----

class BarLink : public MatchObjectBench {
 protected:
  void SetUp() override {
    MatchObjectBench::SetUp();
    bar_.m_pOutlet = &outlet_;
    // Two usable slots are enough here, as no test in this group has the local player take more
    // than two items.
    bar_.SetSlotCount(2);
    world_.m_pItemSlotBar = &bar_;
    items_.m_pSender = world_.m_pSender;
    world_.m_pItemManager = &items_;
  }
  void TearDown() override {
    world_.m_pItemSlotBar = nullptr;
    world_.m_pItemManager = nullptr;
    items_.Release();
    bar_.Release();
    MatchObjectBench::TearDown();
  }
  RecordingOutlet outlet_;
  ItemSlotBar bar_;
  ItemManager items_;
};

// One message does two jobs: the named item leaves the arena whoever took it, but the bar gains it
// only when the taker is the local player. Item 70 therefore goes without a sound, and 71 fills
// the first slot.
TEST_F(BarLink, AnItemTheLocalPlayerTookGoesIntoTheBarAndLeavesTheArena) {
  Place(4, 70, 0, 0, 0);
  Place(4, 71, 5, 0, 0);
  Taken(4, 70, kOwnId + 3);
  EXPECT_EQ(bar_.m_nSlotKind[0], kItemSlotEmpty) << "another player's item";
  EXPECT_TRUE(outlet_.played.empty());
  Taken(4, 71, kOwnId);
  EXPECT_EQ(bar_.m_nSlotKind[0], 3) << "world type 4 is the shield";
  EXPECT_EQ(bar_.m_nSlotId[0], 71);
  EXPECT_EQ(outlet_.played, std::vector<int>{kSoundItemTaken});
  EXPECT_TRUE(items_.m_Items.empty());
}

// Both uses reach the character that made them, as the recorded ApplyItem calls show, but only the
// local player's use touches the bar.
TEST_F(BarLink, TheLocalPlayersUseEmptiesTheFirstSlotAnotherPlayersLeavesTheBar) {
  link_.characters.SetLocal(kOwnId, 0);
  link_.characters.AddRemote(kOwnId + 1, 1);
  Taken(1, 80, kOwnId);
  Taken(3, 81, kOwnId);
  outlet_.played.clear();
  Used(kOwnId + 1, 1);
  EXPECT_EQ(bar_.m_nSlotId[0], 80) << "another player's use";
  EXPECT_TRUE(outlet_.played.empty());
  Used(kOwnId, 1);
  // The second item has moved into the first slot. It came in as world type 3 and the bar keeps it
  // as kind 2, one lower, just as type 4 becomes kind 3.
  EXPECT_EQ(bar_.m_nSlotKind[0], 2);
  EXPECT_EQ(bar_.m_nSlotId[0], 81);
  EXPECT_EQ(bar_.m_nSlotKind[1], kItemSlotEmpty);
  EXPECT_EQ(outlet_.played, std::vector<int>{kSoundItemUsed});
  EXPECT_EQ(link_.characters.calls, (std::vector<std::string>{"P4243.ApplyItem(0)", "P4242.ApplyItem(0)"}));
}

// The same payload is handled twice with only the game kind changed, so the sound depends on that
// kind and not on the counters' values.
TEST_F(BarLink, TheCountersOfTheItemGamePlayThePickupSound) {
  client_->Session().ownRecord.room.gameKind = 1;
  Handle(MSG_COUNTERS_B, Cat({Le(3, 1), Le(0, 1)}));
  EXPECT_EQ(outlet_.played, std::vector<int>{kSoundItemTaken});
  client_->Session().ownRecord.room.gameKind = 0;
  outlet_.played.clear();
  Handle(MSG_COUNTERS_B, Cat({Le(3, 1), Le(0, 1)}));
  EXPECT_TRUE(outlet_.played.empty());
}

// ---- the E key ----

class ItemKey : public PcBench {
 protected:
  void SetUp() override {
    PcBench::SetUp();
    // The bar shares the outlet of the bench's character, so sounds and messages end up in one
    // recorder.
    bar_.m_pOutlet = &outlet;
    bar_.SetSlotCount(3);
  }
  void TearDown() override {
    bar_.Release();
    PcBench::TearDown();
  }
  int PressE() {
    const VYREVENT down = KeyEvent('E', 1);
    return controller_.HandleInput(&down, &pc, nullptr, &bar_);
  }
  InputController controller_;
  ItemSlotBar bar_;
};

// The message carries the id in the first slot, here 55. Walking forward or special state 1 does
// not stop it, while a boost jump or special states 2 and 3 do.
TEST_F(ItemKey, AsksForTheFirstItemUnlessTheBarIsEmptyABoostJumpRunsOrTheSpecialAttackRuns) {
  const struct {
    bool held;
    INT move_flags;
    INT special;
    const char* sent;
  } cases[] = {{false, 0, 0, nullptr},
               {true, 0, 0, "8094 55"},
               {true, PC_MOVE_FORWARD, 1, "8094 55"},
               {true, PC_MOVE_BOOST, 0, nullptr},
               {true, 0, 2, nullptr},
               {true, 0, 3, nullptr}};
  for (const auto& c : cases) {
    outlet.messages.clear();
    // A case leaves at most two items behind, so two uses empty the bar for the next one; on an
    // empty bar they do nothing.
    bar_.UseFirst(0, 0, 0);
    bar_.UseFirst(0, 0, 0);
    if (c.held) {
      bar_.AddItem(1, 0, 0, 0, 55);
      bar_.AddItem(2, 0, 0, 0, 56);
    }
    pc.m_nMoveFlags = c.move_flags;
    pc.m_nSpecialState = c.special;
    // The key counts as handled even when nothing is sent, so the result is 1 in each case.
    EXPECT_EQ(PressE(), 1);
    std::vector<std::string> expected;
    if (c.sent != nullptr) expected.push_back(c.sent);
    EXPECT_EQ(outlet.messages, expected) << c.move_flags << " " << c.special;
    EXPECT_EQ(bar_.m_nSlotId[0], c.held ? 55 : kItemSlotEmpty) << "the bar waits for the server";
  }
}

}  // namespace
