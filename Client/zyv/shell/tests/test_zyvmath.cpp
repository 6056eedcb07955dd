/*
 * Pins down the shell's vector and matrix functions by comparing their results with values worked
 * out by hand. Two helpers compare a vector or a whole matrix within 1e-6, and the three tests
 * cover vectors, point and direction transforms, and the building of matrices. The expected
 * numbers fix the conventions: row vectors with the translation in the fourth row, and views that
 * look along +z.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "shell/zyvmath.h"

namespace {

const float kPi = 3.14159265f;

void ExpectMathVector(const __KZVECTOR& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-6f);
  EXPECT_NEAR(v.y, y, 1e-6f);
  EXPECT_NEAR(v.z, z, 1e-6f);
}

void ExpectMatrix(const __KZMATRIX& m, const float (&expected)[16]) {
  // Rows and columns are printed from 1 to match the member names: i = 12 reports "m41", the
  // element `_41`.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i / 4][i % 4], expected[i], 1e-6f) << "m" << i / 4 + 1 << i % 4 + 1;
}

TEST(ZyvMath, Vectors) {
  __KZVECTOR out;
  __KZVECTOR zero = {0, 0, 0};
  __KZVECTOR v = {3, 0, 4};
  // A zero vector has no direction; normalizing it must give zero, not the result of dividing by a
  // zero length.
  ExpectMathVector(*Vec3Normalize(&out, &zero), 0, 0, 0);
  ExpectMathVector(*Vec3Normalize(&out, &v), 0.6f, 0, 0.8f);
  ExpectMathVector(*Vec3Scale(&out, -2, &v), -6, 0, -8);

  Vec3 a(3, 0, 4);
  EXPECT_FLOAT_EQ(a.Length(), 5);
  Vec3 scaled;
  EXPECT_EQ(a.Scale(0.5f, &scaled), &scaled);
  ExpectMathVector(scaled, 1.5f, 0, 2);
  a.Normalize();
  ExpectMathVector(a, 0.6f, 0, 0.8f);
  EXPECT_TRUE(a.NotEqual(v));
  a.Set(3, 0, 4);
  EXPECT_FALSE(a.NotEqual(v));
  // A difference of 0.0001 in one component must already count as unequal, which bounds any
  // tolerance in the comparison.
  a.Set(3, 0, 4.0001f);
  EXPECT_TRUE(a.NotEqual(v));

  __KZVECTOR origin = {0, 0, 0};
  __KZVECTOR corner = {2, 0, 0};
  __KZVECTOR far_corner = {1, 2, 2};
  EXPECT_FLOAT_EQ(Vec3HalfDistance(&origin, &corner), 1);
  EXPECT_FLOAT_EQ(Vec3Distance(&origin, &far_corner), 3);
  EXPECT_FLOAT_EQ(Vec3HalfDistance(&origin, &far_corner), 1.5f);

  __KZVECTOR p0 = {0, 0, 0};
  __KZVECTOR p1 = {1, 0, 0};
  __KZVECTOR p2 = {1, 1, 0};
  ExpectMathVector(*TriangleNormal(&out, &p0, &p1, &p2), 0, 0, 1);
  // Swapping the last two corners reverses the winding, so the normal flips from +z to -z.
  ExpectMathVector(*TriangleNormal(&out, &p0, &p2, &p1), 0, 0, -1);
}

TEST(ZyvMath, Transforms) {
  // Rows: a scale of 2 on x, a swap of y and z, and the translation (10, 20, 30).
  Matrix m;
  const float rows[16] = {2, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 10, 20, 30, 1};
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = rows[i];
  // Dividing by w would turn the expected x of 12 into 12 / 5 = 2.4, so this value exposes a
  // perspective divide.
  m._44 = 5;  // w plays no part
  __KZVECTOR v = {1, 2, 3};
  __KZVECTOR out;
  // x = 1 * 2 + 10, y = 3 + 20 and z = 2 + 30; the direction below gets the same rows without the
  // translation.
  ExpectMathVector(*Vec3TransformCoord(&out, &v, &m), 12, 23, 32);
  ExpectMathVector(*Vec3TransformNormal(&out, &v, &m), 2, 3, 2);
  Vec3 in_place(1, 2, 3);
  in_place.TransformCoord(m);
  ExpectMathVector(in_place, 12, 23, 32);
}

TEST(ZyvMath, Matrices) {
  Matrix identity;
  identity.SetIdentity();
  const float unit[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ExpectMatrix(identity, unit);

  // A applies first: translate by (1, 0, 0), then scale x by 3.
  __KZMATRIX a, b, product;
  MatrixIdentity(&a);
  a._41 = 1;
  MatrixIdentity(&b);
  b._11 = 3;
  MatrixMultiply(&product, &a, &b);
  const float translate_then_scale[16] = {3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1};
  ExpectMatrix(product, translate_then_scale);

  __KZVECTOR turn = {0, kPi / 2, 0};
  Matrix rotation;
  rotation.SetRotation(turn);
  __KZVECTOR forward = {0, 0, 1};
  __KZVECTOR out;
  ExpectMathVector(*Vec3TransformCoord(&out, &forward, &rotation), 1, 0, 0);
  // About x by 90 degrees then z by 90 degrees: y goes to z, z to -y, then -y to x.
  __KZVECTOR x_then_z = {kPi / 2, 0, kPi / 2};
  MatrixRotationYawPitchRoll(&rotation, &x_then_z);
  __KZVECTOR up = {0, 1, 0};
  // The order of the turns matters: z first and then x would leave forward at -y instead of +x.
  ExpectMathVector(*Vec3TransformNormal(&out, &forward, &rotation), 1, 0, 0);
  ExpectMathVector(*Vec3TransformNormal(&out, &up, &rotation), 0, 0, 1);

  __KZVECTOR eye = {0, 0, 0};
  __KZVECTOR at = {0, 0, 1};
  __KZMATRIX view;
  ExpectMatrix(*MatrixLookAt(&view, &eye, &at, &up), unit);
  // From (0, 0, -5) towards the origin: only the translation moves.
  eye = {0, 0, -5};
  at = {0, 0, 0};
  const float back[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
  ExpectMatrix(*MatrixLookAt(&view, &eye, &at, &up), back);
  // Looking along +x: x comes from -z, the view's z from +x.
  eye = {1, 2, 3};
  at = {2, 2, 3};
  // The last row is the eye projected on the view's axes and negated: 3 from the x axis (0, 0,
  // -1), then -2 and -1.
  const float sideways[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 3, -2, -1, 1};
  ExpectMatrix(*MatrixLookAt(&view, &eye, &at, &up), sideways);

  __KZMATRIX projection;
  // With near 1 and far 2 the depth scale is 2 / (2 - 1) = 2 and the offset -2, so z = 1 maps to
  // depth 0 and z = 2 to (4 - 2) / 2 = 1.
  const float square[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 1, 0, 0, -2, 0};
  ExpectMatrix(*MatrixPerspectiveFov(&projection, kPi / 2, 1, 1, 2), square);
  const float wide[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.25f, 1, 0, 0, -1.25f, 0};
  ExpectMatrix(*MatrixPerspectiveFov(&projection, kPi / 2, 2, 1, 5), wide);
}

}  // namespace
