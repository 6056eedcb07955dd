// The bean factory as drawn under the common bars: the background and the bottom panel, the
// progress bar cut to the work done with the bean mark where the beans run out, and the
// mechro panel over the machine. With FACTORY_SCREENSHOTS set the frames are written as pictures too.
#include <cstdlib>
#include <string>

#include "factory_bench.h"
#include "fx/zyvmesheffect.h"
#include "testsupport/frame_readback.h"

namespace {

class FactoryDraw : public FactoryBench {
 protected:
  void SetUp() override {
    FactoryBench::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(FontResource::Create(&font_), 1);
    font_->SetParams(u"Verdana", 12, 600, 0);
    host_.mainFont = font_;
    InstallEffectHooks();
  }
  void TearDown() override {
    if (screen != nullptr) screen->Release();
    screen = nullptr;
    if (font_ != nullptr) font_->Release();
    FactoryBench::TearDown();
  }
  // With the common bars (its own and the messenger's) as the running program draws them.
  void Draw() { DrawScreenFrame(screen); }
  static D3DCOLOR Pixel(LONG x, LONG y) { return FramePixel(x, y); }
  static void Screenshot(const char* name) {
    if (getenv("FACTORY_SCREENSHOTS") != nullptr) WriteFramePicture(std::string("factorydraw-") + name + ".png");
  }

  FontResource* font_ = nullptr;
};

const D3DCOLOR kBackground = 0xFF5A4632u, kBottomPanel = 0xFF3C3C46u, kBar = 0xFF50C8F0u, kMark = 0xFFFFE650u;

TEST_F(FactoryDraw, TheBarShowsTheWorkDoneAndTheMarkWhereTheBeansRunOut) {
  Open();
  Receive(MSG_UPGRADE_STATE, Report(12003, 3, 100, 600, 300, 0));
  TakeMessage();
  Draw();
  Screenshot("running");
  EXPECT_EQ(Pixel(20, 300), kBackground);
  EXPECT_EQ(Pixel(20, 650), kBottomPanel) << "above the common bar";
  EXPECT_NE(Pixel(20, 700), kBottomPanel) << "the common bar stands over the panel's foot";
  EXPECT_EQ(Pixel(420, 637), kBar) << "the first half of the bar";
  EXPECT_NE(Pixel(600, 637), kBar) << "the second half is not done";
  EXPECT_EQ(Pixel(545, 637), kMark) << "400 of 600 seconds along";
}

TEST_F(FactoryDraw, TheMechroPanelStandsOverTheMachine) {
  Open();
  Receive(MSG_UPGRADE_TABLE, Table({TableEntry(12003, {{3, 2, 0, 0, 0}}), TableEntry(12004, {})}));
  ASSERT_TRUE(screen->Shown(BeanFactoryScene::kMechroPanel));
  Press(BeanFactoryScene::kFirstEntryArea);
  Draw();
  Screenshot("panel");
  EXPECT_EQ(Pixel(20, 300), kBackground) << "beside the panel";
  EXPECT_NE(Pixel(154 + 300, 159 + 20), kBackground) << "the panel over the machine's niche";
}

}  // namespace
