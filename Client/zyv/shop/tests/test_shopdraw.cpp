// The shop as drawn: the background and its shelf, the current tab in its own look, the
// money icon of a filled cell and the buy window's picture over the shelf. With
// SHOP_SCREENSHOTS set the frames are written as pictures too.
#include <d3d9test.h>

#include <fstream>

#include "imagegen.h"
#include "shop_bench.h"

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
  void Draw() {
    ASSERT_TRUE(VYRBeginRender());
    screen->Render();
    ASSERT_TRUE(VYREndRender());
  }
  static D3DCOLOR Pixel(LONG x, LONG y) {
    RECT rect{x, y, x + 1, y + 1};
    D3DCOLOR pixel = 0;
    EXPECT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, &pixel), D3D_OK);
    return pixel | 0xFF000000u;
  }
  static void Screenshot(const char* name) {
    if (getenv("SHOP_SCREENSHOTS") == nullptr) return;
    imagegen::Pixels shot(1024, 768);
    RECT rect{0, 0, 1024, 768};
    ASSERT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, shot.argb.data()), D3D_OK);
    for (uint32_t& texel : shot.argb) texel |= 0xFF000000u;
    std::ofstream(std::string("shopdraw-") + name + ".png", std::ios::binary) << imagegen::WritePng(shot);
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
