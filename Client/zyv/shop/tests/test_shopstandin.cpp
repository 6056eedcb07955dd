// The shop against the stand-in servers and their shipped scripts: the lobby's menu
// leads in with the first page, a purchase runs through the question, the server's
// period confirmation and the money message, and a present is sent and charged.
#include <gtest/gtest.h>

#include <string>

#include "net/messagelist.h"
#include "net/msglobby.h"
#include "net/msgshop.h"
#include "shop/zyvshop.h"
#include "testsupport/standin_screen_bench.h"

namespace {

class ShopAgainstStandIns : public StandInScreenBench {
 protected:
  void SetUp() override {
    StandInScreenBench::SetUp();
    if (HasFatalFailure()) return;
    edit_ = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 0, 0, 200, 20, VYRGetHWND(), nullptr, nullptr, nullptr);
    host_.editWindow = edit_;
    host_.verdana11 = &verdana11_;
  }
  void TearDown() override {
    if (screen_ != nullptr) screen_->Release();
    host_.editWindow = nullptr;
    if (edit_ != nullptr) DestroyWindow(edit_);
    StandInScreenBench::TearDown();
  }
  template <typename Condition>
  bool FramesUntil(Condition done) {
    return ScreenFramesUntil(screen_, done);
  }
  void Click(const zyvUIComponent* control) { ClickOn(screen_, control); }
  void Click(size_t index) { Click(screen_->Control(index)); }
  std::u16string MoneyText() const {
    const WCHAR* text = screen_->Control(ShopScene::kMoneyGame)->m_strText.text;
    std::u16string shown = text != nullptr ? text : u"";
    while (!shown.empty() && shown.back() == u'\n') shown.pop_back();
    return shown;
  }
  // Into the shop from the lobby's menu, on the first page.
  void EnterShop() {
    client_->Lobby().SendMsg8150();
    ASSERT_TRUE(RunUntil([&] { return client_->Session().clientLocation == 4; }));
    client_->Lobby().SendMsg8126();
    ASSERT_TRUE(
        RunUntil([&] { return client_->Session().clientLocation == 11 && client_->Shop().Records().shopCount == 2; }));
    screen_ = static_cast<ShopScene*>(CreateShopScene());
    ASSERT_NE(screen_, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return screen_->m_nCellsFilled == 2; }));
    // The robot of cell 1 is sold for real money; the first cell's price is not decided.
    ASSERT_EQ(screen_->m_anCellItem[1], 14000);
    Click(screen_->m_apCellButton[1]);
    ASSERT_EQ(screen_->m_nSelectedItem, 14000);
  }

  FontResource verdana11_;
  HWND edit_ = nullptr;
  ShopScene* screen_ = nullptr;
};

TEST_F(ShopAgainstStandIns, ABuyIsConfirmedAndTheMoneyTextsFollow) {
  EnterShop();
  Click(ShopScene::kBuyButton);
  ASSERT_TRUE(screen_->Control(ShopScene::kBuyWindow)->IsVisible());
  Click(ShopScene::kBuyOk);
  Click(ShopScene::kQuestionOk);
  ASSERT_TRUE(FramesUntil([&] { return screen_->Control(ShopScene::kConfirm)->IsVisible() != 0; }));
  Click(ShopScene::kConfirmOk);
  ASSERT_TRUE(FramesUntil([&] { return MoneyText() == u"8500 "; }));
  EXPECT_FALSE(screen_->Control(ShopScene::kConfirm)->IsVisible());
}

TEST_F(ShopAgainstStandIns, APresentIsSentAndCharged) {
  EnterShop();
  Click(ShopScene::kPresentButton);
  Click(ShopScene::kBuyOk);
  ASSERT_TRUE(screen_->Control(ShopScene::kPresentPanel)->IsVisible());
  SetWindowTextW(edit_, u"Pal");
  Click(ShopScene::kSend);
  ASSERT_TRUE(FramesUntil([&] { return MoneyText() == u"8200 "; }));
}

}  // namespace
