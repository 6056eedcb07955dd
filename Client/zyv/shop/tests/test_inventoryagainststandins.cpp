// The inventory screen against the stand-in servers and their shipped scripts: opened
// from the lobby's menu it shows the bought mechro, and equipping it brings the slots and
// the preview robot along with the server's answer; a visit from a room goes back to it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "avatar/itemcodes.h"
#include "frontend/zyvroom.h"
#include "frontend/zyvsetupuser.h"
#include "net/messagelist.h"
#include "net/msginventory.h"
#include "net/msglobby.h"
#include "shop/zyvinventory.h"
#include "testsupport/frame_readback.h"
#include "testsupport/standin_screen_bench.h"

namespace {

// Each test moves the player with client_, makes a screen once the session shows the expected
// location, and steps frames until the server's answers reach it. screen_ and room_ own their
// scenes: a test that releases one itself must null the pointer, or TearDown releases it a second
// time.
class InventoryAgainstStandIns : public StandInScreenBench {
 protected:
  void SetUp() override {
    StandInScreenBench::SetUp();
    // An ASSERT that fails in the base SetUp returns only from that function, so without this
    // check the edit control would be made on a half-built bench.
    if (HasFatalFailure()) return;
    edit_ = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 0, 0, 200, 20, VYRGetHWND(), nullptr, nullptr, nullptr);
    host_.editWindow = edit_;
  }
  void TearDown() override {
    // The screens go before the shared shading and the bench they draw with, and the host forgets
    // the edit control before its window is destroyed, so it holds no dead handle.
    if (screen_ != nullptr) screen_->Release();
    if (room_ != nullptr) room_->Release();
    zyvActor::CloseCellShading();
    host_.editWindow = nullptr;
    if (edit_ != nullptr) DestroyWindow(edit_);
    StandInScreenBench::TearDown();
  }
  template <typename Condition>
  bool FramesUntil(Module* screen, Condition done) {
    // A fixed step turns frame counts into time whatever the machine's speed: 120 frames are two
    // seconds.
    host_.elapsed = 1.0f / 60;
    return ScreenFramesUntil(screen, done);
  }
  void Click(Module* screen, const zyvUIComponent* control) { ClickOn(screen, control); }
  // The inventory made once the server has put the player there, with its first page.
  void OpenInventory() {
    ASSERT_TRUE(RunUntil(
        [&] { return client_->Session().clientLocation == 12 && client_->Inventory().Records().itemCount == 1; }));
    screen_ = static_cast<InventoryScene*>(CreateInventoryScene());
    ASSERT_NE(screen_, nullptr);
    ASSERT_TRUE(FramesUntil(screen_, [&] { return screen_->m_aCells[0].button->IsVisible() != 0; }));
    // A cell keeps the item code less one, so 12002 is mechro 12003.
    ASSERT_EQ(screen_->m_aCells[0].itemIndex, 12002) << "the bought mechro";
  }
  // Equips the mechro of the first cell and waits for the server's equipment answer.
  void EquipFirstMechro() {
    Click(screen_, screen_->Control(InventoryScene::kFirstTab + 1));
    ASSERT_TRUE(FramesUntil(screen_, [&] { return screen_->m_aCells[0].button->IsVisible() != 0; }));
    Click(screen_, screen_->m_aCells[0].button);
    EXPECT_TRUE(screen_->m_aCells[0].equipped->IsVisible()) << "the mark moves at once";
    // The profile counts mechros from 1, so number 3 is item 12003. The second slot frame is
    // awaited separately because the screen shows it after the answer.
    ASSERT_TRUE(FramesUntil(screen_, [&] { return client_->Session().ownRecord.user.profile.mechroIndex == 3; }));
    ASSERT_TRUE(FramesUntil(screen_, [&] { return screen_->m_aSlots[1].frame->IsVisible() != 0; }));
  }
  static void Screenshot(const char* name) {
    if (getenv("INVENTORY_SCREENSHOTS") != nullptr) WriteFramePicture(std::string("inventory-") + name + ".png");
  }

  HWND edit_ = nullptr;
  InventoryScene* screen_ = nullptr;
  RoomScene* room_ = nullptr;
};

TEST_F(InventoryAgainstStandIns, FromTheMenuTheBoughtMechroIsEquippedAndTheSlotsFollow) {
  client_->Lobby().SendMsg8150();
  ASSERT_TRUE(RunUntil([&] { return client_->Session().clientLocation == 4; }));
  client_->Lobby().SendMsg8133(0);
  OpenInventory();
  EXPECT_FALSE(screen_->Control(InventoryScene::kBackToRoom)->IsVisible()) << "not a visit from a room";
  // The profile counts mechros from 1 and the robot's body part from 0, hence the minus one.
  EXPECT_EQ(screen_->m_Preview.m_nPartBody, client_->Session().ownRecord.user.profile.mechroIndex - 1);
  EquipFirstMechro();
  EXPECT_EQ(screen_->m_Preview.m_nPartBody, ItemModelNumber(12003)) << "the robot wears the new mechro";
  EXPECT_FALSE(screen_->m_aSlots[2].frame->IsVisible()) << "the mechro has two item-bar slots";
  // The pointer off the cell takes the tooltip away; two seconds of frames move the
  // screen's opening panels away.
  VYREVENT away{WM_MOUSEMOVE, 1000, 450, 0, 0};
  screen_->OnEvent(&away);
  int frames = 0;
  ASSERT_TRUE(FramesUntil(screen_, [&] { return ++frames == 120; }));
  DrawScreenFrame(screen_);
  Screenshot("equipped");
  EXPECT_EQ(FramePixel(1010, 380), 0xFF2D3C50u) << "the background";
  // The slot frames stand 70 pixels apart, at 645, 715 and 785. Sampling at the same offset makes
  // equal pixels mean equal art, and a different pixel at 785 mean that no frame is there.
  EXPECT_EQ(FramePixel(645 + 20, 527 + 40), FramePixel(715 + 20, 527 + 40)) << "two slot frames alike";
  EXPECT_NE(FramePixel(785 + 20, 527 + 40), FramePixel(715 + 20, 527 + 40)) << "no third slot";
}

TEST_F(InventoryAgainstStandIns, AVisitFromTheRoomGoesBackToTheRoomInTheNewEquipment) {
  GameClient& c = *client_;
  c.Lobby().SendMsg8150();
  ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 4; }));
  c.Lobby().RequestRoomList();
  ASSERT_TRUE(RunUntil([&] { return !c.Lobby().Records().roomList.empty(); }));
  c.Lobby().SendJoinRoom(1, nullptr, 0);
  ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 5 && c.Session().members.size() == 1; }));
  room_ = static_cast<RoomScene*>(CreateRoomScene());
  ASSERT_NE(room_, nullptr);
  // The click marks the visit in the session, which outlives the room screen released below; the
  // inventory made next reads the mark to offer its way back.
  Click(room_, room_->Control(RoomScene::kInventoryButton));
  ASSERT_EQ(c.Session().screenFlags[SessionRecords::kRoomVisitFlag], 1);
  room_->Release();
  room_ = nullptr;

  OpenInventory();
  ASSERT_TRUE(screen_->Control(InventoryScene::kBackToRoom)->IsVisible());
  EquipFirstMechro();
  // Earlier screen changes are dropped so that the check below sees just the one this click asks
  // for.
  host_.changes.clear();
  Click(screen_, screen_->Control(InventoryScene::kBackToRoom));
  EXPECT_EQ(c.Session().screenFlags[SessionRecords::kRoomVisitFlag], 0);
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{MODULE_ROOM, 1}}));
  screen_->Release();
  screen_ = nullptr;

  room_ = static_cast<RoomScene*>(CreateRoomScene());
  ASSERT_NE(room_, nullptr);
  ASSERT_NE(room_->m_pAvatars, nullptr);
  const SlotAvatarEntry* own = room_->m_pAvatars->Find(c.Session().ownRecord.user.playerId);
  ASSERT_NE(own, nullptr);
  // Find returns a pointer into m_Entries, and its distance from the start is the index of the
  // matching hand in m_pHand.
  const HandModel* hand = room_->m_pAvatars->m_pHand[own - room_->m_pAvatars->m_Entries];
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->m_nIndex, ItemModelNumber(12003)) << "the room's own figure wears the new mechro";
}

}  // namespace
