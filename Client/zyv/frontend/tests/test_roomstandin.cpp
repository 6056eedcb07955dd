// The room against the stand-in servers and their shipped scripts: joining the listed
// room of the host Pal, a chat line coming back as a line and a bubble, a change to
// teams and of the own team, the inventory visit, and the ready flag after coming back.
#include <gtest/gtest.h>

#include "frontend/messengerhost.h"
#include "frontend/zyvroom.h"
#include "frontend/zyvsetupuser.h"
#include "net/msginventory.h"
#include "net/msglobby.h"
#include "net/msgroom.h"
#include "testsupport/screenbench.h"
#include "testsupport/standin_test_support.h"

namespace {

class RoomAgainstStandIns : public StandInBench {
 protected:
  static constexpr INT kOwnId = 4242;
  static constexpr INT kPal = 5151;

  void SetUp() override {
    StandInBench::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunUntil(
        [&] { return client_->IsRelayLoggedIn() == 1 && client_->Session().ownRecord.user.playerId == kOwnId; }));
    g_pGameClient = client_.get();
    ASSERT_TRUE(VYRCreate(0));
    ASSERT_TRUE(VYRCreateWindowFrame(u"room against the stand-ins", 1, 1024, 768, nullptr, nullptr, 0));
    ASSERT_TRUE(VYRCreateDevice(32));
    edit_ = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 10, 10, 200, 20, VYRGetHWND(), nullptr, nullptr, nullptr);
    host_.editWindow = edit_;
    SetScreenHost(&host_);
    // The screen carries the front-end's messenger window, as in the program.
    SetMessengerMaker(MakeEmbeddedMessenger);
  }
  void TearDown() override {
    if (screen_ != nullptr) screen_->Release();
    zyvActor::CloseCellShading();
    if (edit_ != nullptr) DestroyWindow(edit_);
    SetMessengerMaker(nullptr);
    SetScreenHost(nullptr);
    VYRClose();
    g_pGameClient = nullptr;
    StandInBench::TearDown();
  }
  // Frames of the room until `done` holds.
  template <typename Condition>
  bool Pump(Condition done) {
    host_.elapsed = 1.0f / 60;
    return RunUntil([&] {
      if (code_ > 0) screen_->OnNetEvent(code_);
      screen_->Update();
      // The framework's delayed switch runs with the drawing.
      if (VYRBeginRender()) {
        screen_->Render();
        VYREndRender();
      }
      return done();
    });
  }
  int Click(const zyvUIComponent* control) {
    const float x = control->m_fX + 5, y = control->m_fY + 5;
    for (int code : {WM_MOUSEMOVE, WM_LBUTTONDOWN}) {
      VYREVENT event{code, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
      screen_->OnEvent(&event);
    }
    VYREVENT up{WM_LBUTTONUP, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
    return screen_->OnEvent(&up);
  }
  std::vector<INT> Slots() const { return std::vector<INT>(screen_->m_anSlot, screen_->m_anSlot + kPlacedSlots); }

  FieldHost host_;
  HWND edit_ = nullptr;
  RoomScene* screen_ = nullptr;
};

TEST_F(RoomAgainstStandIns, JoinTalkPlayInTeamsVisitTheInventoryAndGetReady) {
  GameClient& c = *client_;
  c.Lobby().SendMsg8150();
  ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 4; }));
  c.Lobby().RequestRoomList();
  ASSERT_TRUE(RunUntil([&] { return !c.Lobby().Records().roomList.empty(); }));
  c.Lobby().SendJoinRoom(1, nullptr, 0);
  ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 5 && c.Session().members.size() == 1; }));
  EXPECT_EQ(c.Lobby().Records().roomMaxPlayers, 6) << "from the room's row of the list";

  screen_ = static_cast<RoomScene*>(CreateRoomScene());
  ASSERT_NE(screen_, nullptr);
  EXPECT_EQ(Slots(), (std::vector<INT>{kOwnId, kPal, 0, 0, 0, 0}));
  EXPECT_TRUE(screen_->m_pMasterLabel->m_bVisible) << "over Pal, the host";
  EXPECT_EQ(screen_->m_pMasterLabel->m_fX, 22);

  SetWindowTextW(edit_, u"hello");
  VYREVENT enter{WM_KEYDOWN, static_cast<intptr_t>(13) << 16, 0, 0, 0};
  EXPECT_EQ(screen_->OnEvent(&enter), 0);
  ASSERT_TRUE(Pump([&] { return screen_->m_nChatLines == 1 && screen_->m_pBubbleFrame[0]->m_bVisible; }));
  EXPECT_EQ(std::u16string(screen_->m_strChat[0].text), u"hello");

  c.Room().SendRoomMode(kRoomTeams);
  ASSERT_TRUE(Pump([&] { return screen_->m_nShownMode == kRoomTeams; }));
  EXPECT_EQ(Slots(), (std::vector<INT>{kOwnId, kPal, 0, 0, 0, 0})) << "both in team 0's half";
  c.Room().SendTeamSelect(1);
  ASSERT_TRUE(Pump([&] { return c.Session().ownRecord.user.team == 1; }));

  EXPECT_TRUE(screen_->dialogOpen) << "the change is told in a box";
  screen_->HideMessage();
  ASSERT_TRUE(screen_->Control(RoomScene::kInventoryButton)->m_bVisible);
  EXPECT_EQ(Click(screen_->Control(RoomScene::kInventoryButton)), 1);
  EXPECT_EQ(c.Session().screenFlags[SessionRecords::kRoomVisitFlag], 1);
  ASSERT_TRUE(Pump([&] { return c.Session().clientLocation == 12 && c.Inventory().Records().itemCount > 0; }));
  ASSERT_TRUE(Pump([&] { return !host_.changes.empty(); }));
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{MODULE_INVENTORY, 1}}))
      << "once, by the location; the item list in the inventory's location changes nothing";

  // Back in the room.
  screen_->Release();
  host_.changes.clear();
  screen_ = static_cast<RoomScene*>(CreateRoomScene());
  ASSERT_NE(screen_, nullptr);
  EXPECT_EQ(c.Session().screenFlags[SessionRecords::kRoomVisitFlag], 0);
  EXPECT_EQ(Click(screen_->Control(RoomScene::kReadyButton)), 1);
  const int own = screen_->SlotOf(kOwnId);
  ASSERT_GE(own, 0);
  ASSERT_TRUE(Pump([&] { return screen_->m_pReadyPlate[own]->m_bVisible; }));
  EXPECT_EQ(c.Session().ownRecord.user.ready, 1);
  EXPECT_FALSE(screen_->Control(RoomScene::kInventoryButton)->m_bVisible) << "no visit while ready";
}

}  // namespace
