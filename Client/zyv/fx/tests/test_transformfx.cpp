// The transformation whirl: its swell and rise by kind, the spin, a restart with a new
// kind, the end after a second, and the parts staying on the character.
#include <gtest/gtest.h>

#include "fx/zyvtransformfx.h"
#include "status_scene.h"

namespace {

// Compares within an absolute 1e-4, which leaves room for float rounding; `what` names the part in
// a failure message.
void ExpectBodyVector(const __KZVECTOR& v, float x, float y, float z, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-4f) << what;
  EXPECT_NEAR(v.y, y, 1e-4f) << what;
  EXPECT_NEAR(v.z, z, 1e-4f) << what;
}

// Checks the scales at 0.3 s, where the swell is at its largest. The spin test below reads the
// same curves at 0.1 s: for kind 1 the first wind is 10 high there and 30 high here, so its height
// grows by 100 a second.
TEST(TransformWhirl, TheSwellByKindAtItsEnd) {
  const struct {
    int kind;
    Vec3 wind1, wind2, light;
  } cases[] = {
      {1, {1.6f, 30.0f, 1.6f}, {1.6f, 1.6f, 1.6f}, {1.45f, 1.6f, 1.45f}},  // thirty times as high, wider
      {2, {0.7f, 15.0f, 0.7f}, {0.7f, 0.7f, 0.7f}, {1.0f, 1.6f, 1.0f}},    // fifteen times, narrower
  };
  for (const auto& c : cases) {
    Vec3 scales[TRANSFORM_PART_COUNT];
    ASSERT_EQ(TransformWhirlScales(c.kind, 0.3f, scales), 1);
    ExpectBodyVector(scales[TRANSFORM_WIND1], c.wind1.x, c.wind1.y, c.wind1.z, "wind 1");
    ExpectBodyVector(scales[TRANSFORM_WIND2], c.wind2.x, c.wind2.y, c.wind2.z, "wind 2");
    ExpectBodyVector(scales[TRANSFORM_LIGHT], c.light.x, c.light.y, c.light.z, "light");
  }
  Vec3 scales[TRANSFORM_PART_COUNT];
  // Kinds other than 1 and 2 have no swell. The function reports that with 0, so a caller has to
  // look at the result before it uses the scales.
  EXPECT_EQ(TransformWhirlScales(0, 0.3f, scales), 0);
  EXPECT_EQ(TransformWhirlScales(3, 0.3f, scales), 0);
}

// The rise is linear while it lasts: for kind 1 the second wind climbs 4 a second (0.4 at 0.1 s,
// 1.2 at 0.3 s) and the light 15 a second. The light has stopped by 0.3 s and the second wind by
// 0.4 s. Where a flag is 0, the zero offset in the table is only a filler and is not compared.
TEST(TransformWhirl, TheRiseByKind) {
  const struct {
    int kind;
    float t;
    int wind2_rises, light_rises;
    float wind2, light;
  } cases[] = {
      {1, 0.1f, 1, 1, 0.4f, 1.5f}, {1, 0.3f, 1, 0, 1.2f, 0}, {1, 0.4f, 0, 0, 0, 0},
      {2, 0.1f, 1, 1, 0.2f, 0.5f}, {2, 0.3f, 1, 0, 0.6f, 0}, {0, 0.1f, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const TransformRise rise = TransformWhirlRise(c.kind, c.t);
    EXPECT_EQ(rise.rises[TRANSFORM_WIND1], 0);
    ASSERT_EQ(rise.rises[TRANSFORM_WIND2], c.wind2_rises) << c.kind << " at " << c.t;
    ASSERT_EQ(rise.rises[TRANSFORM_LIGHT], c.light_rises) << c.kind << " at " << c.t;
    if (c.wind2_rises) {
      EXPECT_NEAR(rise.offset[TRANSFORM_WIND2].y, c.wind2, 1e-5f);
    }
    if (c.light_rises) {
      EXPECT_NEAR(rise.offset[TRANSFORM_LIGHT].y, c.light, 1e-5f);
    }
  }
}

using TransformEffect = StatusSceneTest;

TEST_F(TransformEffect, TheWhirlSpinsSwellsAndEndsAfterASecond) {
  TransformFx whirl;
  whirl.Create();
  zyvMeshEffect* wind1 = whirl.m_apParts[TRANSFORM_WIND1];
  zyvMeshEffect* wind2 = whirl.m_apParts[TRANSFORM_WIND2];
  zyvMeshEffect* light = whirl.m_apParts[TRANSFORM_LIGHT];
  // Create loads the parts but leaves them hidden; showing them is left to Start.
  for (zyvMeshEffect* part : whirl.m_apParts) {
    ASSERT_NE(part, nullptr);
    EXPECT_NE(part->Model(), nullptr);
    EXPECT_EQ(part->m_bVisible, 0);
  }
  zyvActor character;
  character.SetPosition(3, 0, -2);
  whirl.SetFollow(&character);
  whirl.Start(3, 0, -2, 1);
  EXPECT_EQ(whirl.m_bActive, 1);
  EXPECT_EQ(wind2->m_nAlphaRef, 120);
  EXPECT_EQ(wind2->m_nAlpha, 200u);
  EXPECT_EQ(light->m_nAlpha, 70u);
  EXPECT_FLOAT_EQ(wind1->m_fLife, 2.0f);
  whirl.Update(0.1f);
  // The winds turn in opposite directions at 25 a second, so 0.1 s gives 2.5 and -2.5.
  EXPECT_NEAR(wind1->m_vRotationOffset.y, 2.5f, 1e-5f);
  EXPECT_NEAR(wind2->m_vRotationOffset.y, -2.5f, 1e-5f);
  ExpectBodyVector(wind1->m_vScale, 1.2f, 10.0f, 1.2f, "wind 1 at 0.1 s");
  EXPECT_NEAR(light->m_vPositionOffset.y, 1.5f, 1e-5f);
  // This step jumps from 0.1 s past the end of the swell, so the held scale is the one from 0.1 s
  // and not the full 30. The second wind still rises at 0.35 s: 4 times 0.35 is 1.4.
  whirl.Update(0.25f);  // 0.35 s: the swell holds its last values
  ExpectBodyVector(wind1->m_vScale, 1.2f, 10.0f, 1.2f, "wind 1 held");
  EXPECT_NEAR(wind2->m_vPositionOffset.y, 1.4f, 1e-5f);
  EXPECT_NEAR(light->m_vPositionOffset.y, 1.5f, 1e-5f) << "the light rose for 0.2 s";
  character.SetPosition(5, 0, -2);
  whirl.Update(0.05f);
  EXPECT_NEAR(wind1->m_vPosition.x, 5.0f, 1e-5f) << "on the character";
  // A second start runs from its beginning with the new kind.
  whirl.Start(5, 0, -2, 2);
  EXPECT_FLOAT_EQ(whirl.m_fTimer, 0.0f);
  // The offset of 0.2 below also shows that nothing is left of the 1.4 from the first run.
  whirl.Update(0.1f);
  ExpectBodyVector(wind1->m_vScale, 0.9f, 5.0f, 0.9f, "kind 2 at 0.1 s");
  EXPECT_NEAR(wind2->m_vPositionOffset.y, 0.2f, 1e-5f);
  // The timer stands at 0.95 s, just inside the one second run; the next step of 0.1 s takes it
  // over the end.
  whirl.Update(0.85f);
  EXPECT_EQ(whirl.m_bActive, 1);
  VYRBeginScene();
  EXPECT_EQ(whirl.Render(0.0f), 3);
  VYREndScene();
  whirl.Update(0.1f);
  EXPECT_EQ(whirl.m_bActive, 0);
  EXPECT_FLOAT_EQ(whirl.m_fTimer, 0.0f);
  EXPECT_EQ(whirl.Render(0.0f), 0) << "not drawn once over";
  whirl.Release();
  EXPECT_EQ(whirl.m_apParts[0], nullptr);
}

}  // namespace
