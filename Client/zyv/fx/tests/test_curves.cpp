// The fade and scale curves of the effects, the flight's direction code, and the
// small math helpers the match calls: plain functions, no device.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fx/fxmath.h"
#include "fx/zyvmesheffect.h"
#include "fx/zyvstaticspritefx.h"
#include "shell/zyvmath.h"

namespace {

struct FadeCase {
  int mode;
  int alpha;
  float elapsed;
  float life;
  int expected;
};

TEST(FadeCurves, EveryModeOverALifeAndBeyondItStaysWithinTheEngineRange) {
  // Life 2 s, so elapsed 0, 1, 2 and 3 are t = 0, 0.5, 1 and 1.5.
  const FadeCase cases[] = {
      {0, 200, 0, 2, 200},
      {0, 200, 1, 2, 200},
      {0, 200, 2, 2, 200},
      {0, 200, 3, 2, 200},
      {1, 200, 0, 2, 200},
      {1, 200, 1, 2, 100},
      {1, 200, 2, 2, 0},
      {1, 200, 3, 2, 0},
      {2, 200, 0, 2, 0},
      {2, 200, 1, 2, 141},
      {2, 200, 2, 2, 200},
      {2, 200, 3, 2, 141},
      {3, 200, 0, 2, 200},
      {3, 200, 1, 2, 141},
      {3, 200, 2, 2, 0},
      {3, 200, 3, 2, 0},
      {4, 200, 0, 2, 0},
      {4, 200, 1, 2, 180},
      {4, 200, 2, 2, 0},
      {4, 200, 3, 2, 0},
      {5, 200, 0, 2, 255},
      {5, 200, 1, 2, 133},
      {5, 200, 2, 2, 0},
      {5, 200, 3, 2, 0},
      {6, 200, 0, 2, 0},
      {6, 200, 1, 2, 76},
      {6, 200, 2, 2, 141},
      {6, 200, 3, 2, 184},
      {7, 200, 0, 2, 200},
      {7, 200, 1, 2, 184},
      {7, 200, 2, 2, 141},
      {7, 200, 3, 2, 76},
      {8, 200, 0, 2, 0},
      {8, 200, 1, 2, 80},
      {8, 200, 2, 2, 180},
      {8, 200, 3, 2, 0},
      {9, 200, 0, 2, 255},
      {9, 200, 1, 2, 233},
      {9, 200, 2, 2, 133},
      {9, 200, 3, 2, 0},
      // A life of 0 is the start of the curve.
      {1, 200, 5, 0, 200},
      {2, 200, 5, 0, 0},
      {3, 200, 5, -1, 200},
      // Stored alphas outside the range, and modes outside the table.
      {0, 300, 0, 1, 255},
      {0, -5, 0, 1, 0},
      {1, 300, 0.5f, 1, 150},
      {1, -5, 0.5f, 1, 0},
      {10, 7, 0, 1, 255},
      {-1, 7, 0, 1, 255},
  };
  for (const FadeCase& c : cases)
    EXPECT_EQ(FadeAlpha(c.mode, c.alpha, c.elapsed, c.life), c.expected)
        << "mode " << c.mode << " alpha " << c.alpha << " at " << c.elapsed << " of " << c.life;
}

// Runs a curve for `frames` frames of `dt` from a clock of 0; the scale after each.
std::vector<float> RunCurve(ScaleCurve curve, int frames, float dt) {
  std::vector<float> scales;
  float elapsed = 0.0f;
  for (int i = 0; i < frames; ++i) {
    elapsed += dt;
    StepScaleCurve(&curve, elapsed, dt);
    scales.push_back(curve.current);
  }
  return scales;
}

TEST(ScaleCurves, PingPongMeetsEachBoundOncePerHalfCycle) {
  ScaleCurve curve{1.0f, 2.0f, 3, 1.0f, 1.0f};
  const std::vector<float> scales = RunCurve(curve, 40, 0.125f);  // 5 s, half a cycle per second
  std::vector<float> bounds;
  for (float s : scales)
    if (s == 1.0f || s == 2.0f) bounds.push_back(s);
  EXPECT_EQ(bounds, (std::vector<float>{2.0f, 1.0f, 2.0f, 1.0f, 2.0f}));
  for (float s : scales) EXPECT_TRUE(s >= 1.0f && s <= 2.0f) << s;
}

TEST(ScaleCurves, EachModeOverARun) {
  // Grow and shrink stop at their bound.
  EXPECT_NEAR(RunCurve({1.0f, 3.0f, 1, 0.5f, 1.0f}, 10, 0.1f).back(), 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(RunCurve({1.0f, 3.0f, 1, 0.5f, 1.0f}, 30, 0.1f).back(), 3.0f);
  EXPECT_FLOAT_EQ(RunCurve({1.0f, 3.0f, 2, 0.5f, 3.0f}, 30, 0.1f).back(), 1.0f);
  // Mode 6 goes minimum, maximum, minimum once per period (2 s here).
  const std::vector<float> arch = RunCurve({1.0f, 3.0f, 6, 0.5f, 1.0f}, 10, 0.25f);
  EXPECT_NEAR(arch[1], 1.0f + 2.0f * std::sin(3.14159265f / 4), 1e-5f);
  EXPECT_NEAR(arch[3], 3.0f, 1e-5f);
  EXPECT_NEAR(arch[7], 1.0f, 1e-5f) << "back at the minimum at the end of the period";
  EXPECT_NEAR(arch[9], arch[1], 1e-5f) << "and again in the next one";
  // Modes 4 and 5 rise from the minimum and fall from the maximum over a period.
  EXPECT_NEAR(RunCurve({1.0f, 3.0f, 4, 1.0f, 1.0f}, 2, 0.5f)[0], 1.0f + 2.0f * std::sin(3.14159265f / 4), 1e-5f);
  EXPECT_NEAR(RunCurve({1.0f, 3.0f, 5, 1.0f, 3.0f}, 4, 0.25f)[3], 1.0f, 1e-5f);
  // Mode 0 holds 1.0 whatever the bounds; unknown modes hold the current scale.
  EXPECT_FLOAT_EQ(RunCurve({2.0f, 3.0f, 0, 1.0f, 2.5f}, 3, 0.1f).back(), 1.0f);
  EXPECT_FLOAT_EQ(RunCurve({2.0f, 3.0f, 7, 1.0f, 2.5f}, 3, 0.1f).back(), 2.5f);
}

TEST(ScaleCurves, PeriodicModesWithoutAPositiveSpeedChangeNothing) {
  for (int mode : {4, 5, 6})
    for (float speed : {0.0f, -1.0f}) {
      ScaleCurve curve{1.0f, 3.0f, mode, speed, 1.7f};
      StepScaleCurve(&curve, 3.3f, 0.1f);
      EXPECT_FLOAT_EQ(curve.current, 1.7f) << "mode " << mode << " speed " << speed;
      EXPECT_FLOAT_EQ(curve.speed, speed);
    }
}

TEST(ScaleCurves, StartValueBySetting) {
  const int modes[] = {0, 1, 2, 3, 4, 5, 6, 9};
  const float expected[] = {1, 1, 3, 1, 1, 3, 1, 2.5f};
  for (size_t i = 0; i < 8; ++i)
    EXPECT_FLOAT_EQ(ScaleCurveStart({1.0f, 3.0f, modes[i], 1.0f, 2.5f}), expected[i]) << "mode " << modes[i];
}

TEST(FlightDirection, CodesByDirection) {
  const struct {
    __KZVECTOR direction;
    INT code;
  } cases[] = {{{-1, 0, 0}, 3}, {{1, 0, 0}, 4},        {{0, 0, -1}, 2},       {{0, 0, 1}, 1},
               {{0, 1, 0}, 0},  {{-0.6f, 0, 0.8f}, 3}, {{0.6f, 0, -0.8f}, 4}, {{0, 0, 0}, 0}};
  for (const auto& c : cases) EXPECT_EQ(FlightDirectionCode(c.direction), c.code);
}

TEST(EffectHelpers, EulerMatrixIsTheYawPitchRollRotationOfTheThreeAngles) {
  __KZMATRIX from_angles, expected;
  const __KZVECTOR angles{0.3f, -0.7f, 1.1f};
  EXPECT_EQ(MatrixFromEulerAngles(&from_angles, angles.x, angles.y, angles.z), &from_angles);
  MatrixRotationYawPitchRoll(&expected, &angles);
  const float* a = &from_angles._11;
  const float* b = &expected._11;
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(a[i], b[i]) << i;
  // Rx Ry Rz: the first row is (cy cz, cy sz, -sy).
  EXPECT_NEAR(from_angles._11, std::cos(-0.7f) * std::cos(1.1f), 1e-6f);
  EXPECT_NEAR(from_angles._13, -std::sin(-0.7f), 1e-6f);
}

TEST(EffectHelpers, VectorEqualsAndSubtract) {
  Vec3 v(1.0f, 2.0f, 3.0f);
  EXPECT_EQ(v.Equals(Vec3(1.0f, 2.0f, 3.0f)), 1);
  EXPECT_EQ(v.Equals(Vec3(1.0f, 2.0f, 3.0001f)), 0);
  EXPECT_EQ(Vec3(0.0f, 0.0f, 0.0f).Equals(Vec3(-0.0f, 0.0f, 0.0f)), 1);
  v.Subtract(Vec3(0.5f, -1.0f, 3.0f));
  EXPECT_EQ(v.Equals(Vec3(0.5f, 3.0f, 0.0f)), 1);

  const float a[2] = {3.0f, -1.0f}, b[2] = {1.0f, 2.0f};
  float out[2];
  EXPECT_EQ(Vec2Subtract(out, a, b), out);
  EXPECT_FLOAT_EQ(out[0], 2.0f);
  EXPECT_FLOAT_EQ(out[1], -3.0f);
  EXPECT_EQ(Vec2Scale(out, a, -2.0f), out);
  EXPECT_FLOAT_EQ(out[0], -6.0f);
  EXPECT_FLOAT_EQ(out[1], 2.0f);
}

}  // namespace
