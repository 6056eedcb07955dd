// The bean factory against the stand-in servers and their shipped scripts: entered from the
// menu, a mechro and an attribute are chosen and quoted, beans are loaded and the upgrade
// started, the countdown ticks, beans are added, the upgrade is paused and an upgrade removed.
#include <gtest/gtest.h>

#include <string>

#include "factory_bench.h"
#include "net/msgfactory.h"
#include "testsupport/standin_screen_bench.h"

namespace {

class FactoryAgainstStandIns : public StandInScreenBench {
 protected:
  using F = BeanFactoryScene;

  void SetUp() override {
    StandInScreenBench::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before the client is used.
    if (HasFatalFailure()) return;
    edit_ = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 0, 0, 200, 20, VYRGetHWND(), nullptr, nullptr, nullptr);
    host_.editWindow = edit_;
    host_.elapsed = 0.1f;
    // A reference into the session, so these values are the ones the screen finds when it is
    // created later. The three removals are what the test counts down to 2.
    UserRecord& own = client_->Session().ownRecord.user;
    own.beans = 500;
    own.status = 3;
    own.upgradesPerMechro = 5;
    own.upgradeRemovals = 3;
    own.profile.mechroIndex = 1;
  }
  // The null checks cover a test that stopped before the screen or the edit window existed. The
  // screen goes first, while the host still holds the edit window, and the base class is torn down
  // last.
  void TearDown() override {
    if (screen_ != nullptr) screen_->Release();
    host_.editWindow = nullptr;
    if (edit_ != nullptr) DestroyWindow(edit_);
    zyvActor::CloseCellShading();
    StandInScreenBench::TearDown();
  }
  template <typename Condition>
  bool FramesUntil(Condition done) {
    return ScreenFramesUntil(screen_, done);
  }
  // Aims at the middle of the control's rectangle, so the test follows the layout instead of fixed
  // coordinates.
  void Send(int code, const zyvUIComponent* control) {
    const float x = control->m_fX + control->m_fWidth / 2, y = control->m_fY + control->m_fHeight / 2;
    VYREVENT event{code, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
    screen_->OnEvent(&event);
  }
  void Press(size_t index) { Send(WM_LBUTTONDOWN, screen_->Control(index)); }
  void Click(size_t index) {
    for (int code : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) Send(code, screen_->Control(index));
  }
  // Reads the open dialog and closes it, giving an empty string if none is open. Closing it lets a
  // later call prove that a new message has come up, even one with the same words.
  std::u16string Message() {
    const std::u16string text = screen_->dialogOpen ? TextOf(screen_->messageText) : u"";
    screen_->HideMessage();
    return text;
  }
  // The panel opened on the table, the stand-in's mechro picked with its Booster row.
  void PickBooster() {
    Click(F::kChooseButton);
    ASSERT_TRUE(FramesUntil([&] { return screen_->Shown(F::kMechroPanel); }));
    Press(F::kFirstEntryArea);
    ASSERT_EQ(screen_->m_nPickedCode, 12003);
    // Row 1 is the Booster row, and the removal check at the end reads the level with the same
    // offset.
    Press(F::kFirstRow + 1);
    ASSERT_TRUE(FramesUntil([&] { return screen_->Shown(F::kQuoteText); }));
  }

  HWND edit_ = nullptr;
  BeanFactoryScene* screen_ = nullptr;
};

TEST_F(FactoryAgainstStandIns, AnUpgradeFromTheChoiceToItsRemoval) {
  // In through the menu: outside the factory its request opens the factory.
  client_->Factory().SendFactoryMsg9403();
  ASSERT_TRUE(RunUntil([&] { return client_->Session().clientLocation == 14; }));
  screen_ = static_cast<BeanFactoryScene*>(CreateBeanFactoryScene());
  ASSERT_NE(screen_, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return screen_->m_bLimitShown != 0; }));
  // Dismisses whatever dialog came with the entry, so that it can't be mistaken for a later
  // message.
  Message();

  PickBooster();
  EXPECT_EQ(screen_->m_nBeansNeeded, 100);
  Click(F::kPanelOk);
  ASSERT_TRUE(screen_->Shown(F::kBeanPanel)) << "the step holds no beans yet";
  SetWindowTextW(edit_, u"30");
  Click(F::kBeanOk);
  EXPECT_EQ(screen_->m_nSetupBeans, 30);

  Click(F::kStartButton);
  ASSERT_TRUE(FramesUntil([&] { return screen_->m_bRunning != 0; }));
  EXPECT_EQ(TextOf(screen_->Control(F::kAttributeName)), u"Booster");
  // Longer frames bring the countdown from 100 to 98 sooner; the condition accepts less than 98,
  // since a step may pass it. The short frame time is restored afterwards.
  host_.elapsed = 0.6f;
  ASSERT_TRUE(FramesUntil([&] { return client_->Factory().Records().factoryState.beansRequired <= 98; }));
  EXPECT_TRUE(screen_->m_bRunning);
  host_.elapsed = 0.1f;

  Click(F::kBeanButton);
  ASSERT_TRUE(screen_->Shown(F::kBeanPanel));
  SetWindowTextW(edit_, u"20");
  Click(F::kBeanOk);
  EXPECT_EQ(Message(), u"Beans added.");
  ASSERT_TRUE(FramesUntil([&] { return screen_->m_nBeansInMachine == 80; }));

  Click(F::kPauseButton);
  EXPECT_EQ(Message(), u"Upgrade paused.");
  ASSERT_TRUE(FramesUntil([&] { return client_->Factory().Records().factoryState.mode == 1; }));
  // The first message was raised by the click itself and already closed, so this one can only have
  // opened during the frames run since.
  EXPECT_EQ(Message(), u"Upgrade paused.") << "the server's report";
  EXPECT_EQ(screen_->m_bRunning, 0);
  EXPECT_TRUE(screen_->Shown(F::kStartButton));

  PickBooster();
  Click(F::kPanelRemove);
  ASSERT_TRUE(screen_->Shown(F::kRemoval));
  Click(F::kRemovalConfirm);
  ASSERT_TRUE(FramesUntil([&] { return TextOf(screen_->Control(F::kRemovalsLeft)) == u"2"; }));
  EXPECT_EQ(TextOf(screen_->Control(F::kFirstLevel + 1)), u"0") << "the Booster step is gone";
  EXPECT_EQ(client_->Factory().Records().upgradeRemoveArrived, 0);
}

}  // namespace
