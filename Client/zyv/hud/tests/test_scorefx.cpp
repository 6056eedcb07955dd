// The score word on the kit's pictures: a run of 0.7 s, restarted by every Show with
// its own picture; picture numbers past the five words are refused.
#include <gtest/gtest.h>

#include "hud/zyvscorefx.h"
#include "testsupport/engine_scene.h"

namespace {

class ScoreFxTest : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    if (HasFatalFailure()) return;
    word.Load();
  }
  void TearDown() override {
    word.Release();
    EngineSceneTest::TearDown();
  }
  void* Shown() const { return word.m_pQuad->GetTexture(); }

  zyvScoreFx word;
};

TEST_F(ScoreFxTest, LoadsTheFiveWordsAndRunsForSevenTenths) {
  ASSERT_EQ(word.m_Pictures.size(), 5u);
  for (TextureResource* picture : word.m_Pictures) EXPECT_NE(picture->GetHandle(), nullptr);
  EXPECT_EQ(word.m_bActive, 0);
  word.Show(3);
  EXPECT_EQ(word.m_bActive, 1);
  EXPECT_EQ(Shown(), word.m_Pictures[3]->GetHandle());
  word.Update(0.6f);
  EXPECT_EQ(word.m_nAlpha, 255);
  word.Update(0.05f);
  EXPECT_EQ(word.m_bActive, 1);
  EXPECT_EQ(word.m_nAlpha, 191);
  word.Update(0.05f);
  EXPECT_EQ(word.m_bActive, 0);
  EXPECT_NEAR(word.m_nAlpha, 127, 1);
  // Over: updates change nothing until the next Show.
  word.Update(0.1f);
  EXPECT_NEAR(word.m_fTime, 0.7f, 0.001f);
}

TEST_F(ScoreFxTest, AShowMidRunRestartsFromTheEdgeWithItsOwnPicture) {
  word.Show(0);
  word.Update(0.65f);
  EXPECT_LT(word.m_nAlpha, 255);
  word.Show(4);
  EXPECT_EQ(word.m_fTime, 0.0f);
  EXPECT_EQ(word.m_nAlpha, 255);
  EXPECT_EQ(Shown(), word.m_Pictures[4]->GetHandle());
  word.Update(0.3f);
  EXPECT_EQ(word.m_bActive, 1);
}

TEST_F(ScoreFxTest, PictureNumbersPastTheWordsAreRefused) {
  word.Show(1);
  word.Update(0.3f);
  for (unsigned n : {5u, 6u, 255u, 0xFFFFFFFFu}) {
    word.Show(n);
    EXPECT_NEAR(word.m_fTime, 0.3f, 0.001f) << n;
    EXPECT_EQ(Shown(), word.m_Pictures[1]->GetHandle()) << n;
  }
  word.Release();
  word.Show(0);
  EXPECT_EQ(word.m_bActive, 0);
}

}  // namespace
