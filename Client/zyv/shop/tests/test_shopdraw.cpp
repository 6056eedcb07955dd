// The shop as drawn: the background and its shelf, the current tab in its own look, the
// money icon of a filled cell and the buy window's picture over the shelf. With
// SHOP_SCREENSHOTS set the frames are written as pictures too.
#include <cstdlib>
#include <string>

#include "shop_bench.h"
#include "testsupport/frame_readback.h"

namespace {

class ShopDraw : public ShopBench {
 protected:
  void SetUp() override {
    ShopBench::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(FontResource::Create(&font_), 1);
    font_->SetParams(u"Verdana", 12, 600, 0);
    host_.mainFont = font_;
  }
  void TearDown() override {
    if (screen != nullptr) screen->Release();
    screen = nullptr;
    if (font_ != nullptr) font_->Release();
    ShopBench::TearDown();
  }
  void Draw() { DrawScreenFrame(screen); }
  static D3DCOLOR Pixel(LONG x, LONG y) { return FramePixel(x, y); }
  static void Screenshot(const char* name) {
    if (getenv("SHOP_SCREENSHOTS") != nullptr) WriteFramePicture(std::string("shopdraw-") + name + ".png");
  }

  FontResource* font_ = nullptr;
};

TEST_F(ShopDraw, TheBackgroundTheCurrentTabAndTheBuyWindowShow) {
  Open();
  ReceivePage(0, {{14001, 7, 70, 103, 601}, {13002, 0, 50, 102, 602}});
  Draw();
  Screenshot("browsing");
  EXPECT_EQ(Pixel(1010, 400), 0xFF2A3C5Au) << "the background";
  EXPECT_EQ(Pixel(700, 200), 0xFF344A6Eu) << "the shelf of the background, no window over it";
  EXPECT_EQ(Pixel(123 + 60, 111 + 30), 0xFFE6B43Cu) << "the first tab in its current look";
  EXPECT_EQ(Pixel(41 + 196 + 9, 306 + 9), 0xFFF8E643u) << "the real-money icon of the second cell";
  ChooseCell(0);
  Click(ShopScene::kBuyButton);
  Draw();
  Screenshot("buying");
  const zyvUIComponent* window = screen->Control(ShopScene::kBuyWindow);
  ASSERT_LT(window->m_fX, 700);
  EXPECT_NE(Pixel(700 - 30, 200), 0xFF344A6Eu) << "the buy window stands over the shelf";
  EXPECT_EQ(Pixel(1010, 400), 0xFF2A3C5Au) << "and not beside it";
}

}  // namespace
