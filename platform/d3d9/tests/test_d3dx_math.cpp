// D3DX vectors, quaternions, planes and matrices against values worked out by
// hand.
#include <d3dx9math.h>
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

// As a float this is off from pi by about 1e-7, so cosines that should be 0 come out tiny instead.
// ExpectMatrix therefore compares with a tolerance and not for equality.
constexpr float kPi = 3.14159265f;
// An absolute tolerance. Near 100, as in the slanted shadow matrix, neighbouring floats are
// already about 7.6e-6 apart, so there it allows an error of just one step.
constexpr float kTolerance = 1e-5f;

// Fills row by row: the sixth value, i = 5, lands in m[1][1]. Values left out stay 0, and more
// than 16 would write past the matrix. Vectors are rows here, so a translation sits in the fourth
// row.
D3DXMATRIX Rows(std::initializer_list<float> values) {
  D3DXMATRIX m{};
  int i = 0;
  for (float value : values) m.m[i / 4][i % 4] = value, ++i;
  return m;
}

// The address of a value that lives until the end of the expression it is used
// in.
template <class T>
const T *Ptr(const T &value) {
  // The & operator cannot be applied to a temporary, but a const reference can bind to one, which
  // lets the tests pass values built on the spot to functions that take pointers.
  return &value;
}

void ExpectMatrix(const D3DXMATRIX &actual, const D3DXMATRIX &expected, const char *what) {
  // Uses EXPECT, so one run reports every entry that is off, each with its row and column.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(actual.m[i][j], expected.m[i][j], kTolerance) << what << " at row " << i << " column " << j;
}

void ExpectVector(const D3DXVECTOR3 &actual, float x, float y, float z, const char *what) {
  EXPECT_NEAR(actual.x, x, kTolerance) << what;
  EXPECT_NEAR(actual.y, y, kTolerance) << what;
  EXPECT_NEAR(actual.z, z, kTolerance) << what;
}

void ExpectQuaternion(const D3DXQUATERNION &actual, float x, float y, float z, float w, const char *what) {
  EXPECT_NEAR(actual.x, x, kTolerance) << what;
  EXPECT_NEAR(actual.y, y, kTolerance) << what;
  EXPECT_NEAR(actual.z, z, kTolerance) << what;
  EXPECT_NEAR(actual.w, w, kTolerance) << what;
}

TEST(D3DXMathTable, MatricesBuiltFromParameters) {
  // Shared by all the cases. Each call returns &m, and the dereference copies the result into the
  // case before the next call overwrites m; a case that stored the pointer would end up showing
  // the last matrix.
  D3DXMATRIX m;
  // For the pi/3 perspective, the y scale is cot(pi/6) = root3, the x scale is that divided by the
  // aspect of 2, and the depth scale is 101 / (101 - 1) = 1.01.
  const float root3 = std::sqrt(3.0f);
  struct Case {
    const char *what;
    D3DXMATRIX actual;
    // Worked examples: the inverse has -1 / 2, -2 / 4 and -3 / 0.5 = -6 in its last row, because
    // the move is undone before the scale. Multiplying applies the left matrix first, so a move of
    // 1 followed by a scale of 2 ends at 2. The slanted shadow's last row is 0.02 * (50, 100, 50)
    // = (1, 2, 1), then 100.
    D3DXMATRIX expected;
  } cases[] = {
      {"perspective pi/2, aspect 1, 1 to 2", *D3DXMatrixPerspectiveFovLH(&m, kPi / 2, 1, 1, 2),
       Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 1, 0, 0, -2, 0})},
      {"perspective pi/3, aspect 2, 1 to 101", *D3DXMatrixPerspectiveFovLH(&m, kPi / 3, 2, 1, 101),
       Rows({root3 / 2, 0, 0, 0, 0, root3, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0})},
      {"quarter turn about +z (axis not unit)", *D3DXMatrixRotationAxis(&m, Ptr(D3DXVECTOR3(0, 0, 2)), kPi / 2),
       Rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
      {"third turn about (1,1,1) cycles x to y to z",
       *D3DXMatrixRotationAxis(&m, Ptr(D3DXVECTOR3(1, 1, 1)), 2 * kPi / 3),
       Rows({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1})},
      {"quarter turn about +y", *D3DXMatrixRotationAxis(&m, Ptr(D3DXVECTOR3(0, 1, 0)), kPi / 2),
       Rows({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1})},
      {"quaternion of a quarter turn about +z",
       *D3DXMatrixRotationQuaternion(&m, Ptr(D3DXQUATERNION(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)))),
       Rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
      {"transpose", *D3DXMatrixTranspose(&m, Ptr(Rows({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}))),
       Rows({0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15})},
      {"inverse of scale (2, 4, 0.5) then move (1, 2, 3)",
       *D3DXMatrixInverse(&m, nullptr, Ptr(Rows({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0.5f, 0, 1, 2, 3, 1}))),
       Rows({0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 2, 0, -0.5f, -0.5f, -6, 1})},
      {"move (1, 0, 0) then scale 2",
       *D3DXMatrixMultiply(&m, Ptr(Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1})),
                           Ptr(Rows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}))),
       Rows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 0, 0, 1})},
      {"shadow on y = 0 of a light straight above",
       *D3DXMatrixShadow(&m, Ptr(D3DXVECTOR4(0, 1, 0, 0)), Ptr(D3DXPLANE(0, 1, 0, 0))),
       Rows({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
      // Plane y = 0.02 (given unnormalised) and the direction (50, 100, 50): d
      // = 100.
      {"shadow on y = 0.02 of a slanted light",
       *D3DXMatrixShadow(&m, Ptr(D3DXVECTOR4(50, 100, 50, 0)), Ptr(D3DXPLANE(0, 2, 0, -0.04f))),
       Rows({100, 0, 0, 0, -50, 0, -50, 0, 0, 0, 100, 0, 1, 2, 1, 100})},
  };
  for (const Case &c : cases) ExpectMatrix(c.actual, c.expected, c.what);
}

TEST(D3DXMathTable, InverseGivesDeterminantAndRefusesSingular) {
  // Sevens are a filler that shows up if a refused call writes to the output.
  D3DXMATRIX out = Rows({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
  const D3DXMATRIX before = out;
  float determinant = -1;
  const D3DXMATRIX scale = Rows({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0.5f, 0, 1, 2, 3, 1});
  ASSERT_EQ(D3DXMatrixInverse(&out, &determinant, &scale), &out);
  // 2 * 4 * 0.5 = 4; the move in the last row adds nothing.
  EXPECT_FLOAT_EQ(determinant, 4.0f);

  // The second row is twice the first, so the determinant is 0.
  const D3DXMATRIX singular = Rows({1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  // The successful inverse above overwrote the filler, so it is put back before the refusal is
  // tried.
  out = before;
  EXPECT_EQ(D3DXMatrixInverse(&out, &determinant, &singular), nullptr);
  EXPECT_EQ(determinant, 0.0f);
  ExpectMatrix(out, before, "a refused inverse leaves out alone");

  // A turned, scaled and moved matrix times its inverse is the identity.
  D3DXMATRIX turn, inverse, product, identity;
  D3DXMatrixRotationAxis(&turn, Ptr(D3DXVECTOR3(1, 2, 3)), 0.7f);
  // Stretching one entry makes this more than a rotation, so transposing would not invert it. The
  // determinant becomes 1 + 2 * _11 * _11, with _11 as it was before the stretch, and so cannot be
  // 0.
  turn._11 *= 3, turn._41 = 5, turn._42 = -2, turn._43 = 9;
  ASSERT_NE(D3DXMatrixInverse(&inverse, nullptr, &turn), nullptr);
  ExpectMatrix(*D3DXMatrixMultiply(&product, &turn, &inverse), *D3DXMatrixIdentity(&identity), "M x inverse");
}

TEST(D3DXMathTable, DecomposeSplitsScaleRotationTranslation) {
  // Scale (2, 3, 4), a quarter turn about +z, then a move to (5, 6, 7).
  const D3DXMATRIX m = Rows({0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1});
  D3DXVECTOR3 scale, translation;
  D3DXQUATERNION rotation;
  ASSERT_EQ(D3DXMatrixDecompose(&scale, &rotation, &translation, &m), D3D_OK);
  // The scales are the lengths of the rows: (0, 2, 0), (-3, 0, 0) and (0, 0, 4) give 2, 3 and 4.
  // Dividing them out leaves the quarter turn, whose quaternion holds the sine and cosine of half
  // the angle, both sqrt(0.5).
  ExpectVector(scale, 2, 3, 4, "scale");
  ExpectVector(translation, 5, 6, 7, "translation");
  ExpectQuaternion(rotation, 0, 0, std::sqrt(0.5f), std::sqrt(0.5f), "rotation");

  // A half turn about x takes the branch of the largest diagonal entry.
  const D3DXMATRIX half_x = Rows({1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1});
  // The diagonal adds up to 1 - 1 - 1 = -1, which makes w = sqrt(-1 + 1) / 2 = 0. The usual
  // formula divides by w, so it cannot serve here.
  ASSERT_EQ(D3DXMatrixDecompose(&scale, &rotation, &translation, &half_x), D3D_OK);
  ExpectQuaternion(rotation, 1, 0, 0, 0, "half turn about x");

  // The second row has length 0, so no direction can be recovered from it and the call must
  // refuse.
  const D3DXMATRIX flat = Rows({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  EXPECT_EQ(D3DXMatrixDecompose(&scale, &rotation, &translation, &flat), D3DERR_INVALIDCALL);
}

TEST(D3DXMathTable, VectorsAndPlanes) {
  D3DXVECTOR3 v;
  ExpectVector(*D3DXVec3Normalize(&v, Ptr(D3DXVECTOR3(3, 0, 4))), 0.6f, 0, 0.8f, "normalise (3, 0, 4)");
  // A length of 0 must not be divided by; the result stays zero instead of turning into NaN.
  ExpectVector(*D3DXVec3Normalize(&v, Ptr(D3DXVECTOR3(0, 0, 0))), 0, 0, 0, "normalise zero");
  ExpectVector(*D3DXVec3Cross(&v, Ptr(D3DXVECTOR3(1, 0, 0)), Ptr(D3DXVECTOR3(0, 1, 0))), 0, 0, 1, "x cross y");
  // 4 - 10 + 18 = 12.
  EXPECT_FLOAT_EQ(D3DXVec3Dot(Ptr(D3DXVECTOR3(1, 2, 3)), Ptr(D3DXVECTOR3(4, -5, 6))), 12.0f);
  EXPECT_FLOAT_EQ(D3DXVec3Length(Ptr(D3DXVECTOR3(2, 3, 6))), 7.0f);

  // TransformCoord treats the input as having w = 1 and so picks up the last row, while
  // TransformNormal ignores it.
  const D3DXMATRIX move = Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1});
  ExpectVector(*D3DXVec3TransformCoord(&v, Ptr(D3DXVECTOR3(1, 2, 3)), &move), 11, 22, 33, "point moved");
  ExpectVector(*D3DXVec3TransformNormal(&v, Ptr(D3DXVECTOR3(1, 2, 3)), &move), 1, 2, 3, "direction not moved");
  // w = z for a perspective: (2, 4, 2) -> (2, 4, 2 * 2 - 2) / 2.
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, kPi / 2, 1, 1, 2);
  ExpectVector(*D3DXVec3TransformCoord(&v, Ptr(D3DXVECTOR3(2, 4, 2)), &projection), 1, 2, 1, "divided by w");

  D3DXPLANE plane;
  D3DXPlaneFromPointNormal(&plane, Ptr(D3DXVECTOR3(1, 2, 3)), Ptr(D3DXVECTOR3(0, 1, 0)));
  EXPECT_FLOAT_EQ(plane.a, 0.0f);
  EXPECT_FLOAT_EQ(plane.b, 1.0f);
  EXPECT_FLOAT_EQ(plane.c, 0.0f);
  // d is minus the dot product of normal and point: -(0 * 1 + 1 * 2 + 0 * 3) = -2.
  EXPECT_FLOAT_EQ(plane.d, -2.0f);
}

TEST(D3DXMathTable, ProjectOntoTheViewport) {
  // The first check gives x = 10 + (1 + 0.5) * 200 / 2 = 160 and y = 20 + (1 + 0.5) * 100 / 2 =
  // 95. Null matrices stand for the identity.
  const D3DVIEWPORT9 viewport{10, 20, 200, 100, 0.0f, 1.0f};
  D3DXVECTOR3 v;
  // Identity transforms: clip space straight onto the viewport, y downwards.
  ExpectVector(*D3DXVec3Project(&v, Ptr(D3DXVECTOR3(0.5f, -0.5f, 0.25f)), &viewport, nullptr, nullptr, nullptr), 160,
               95, 0.25f, "identity");
  // Through a perspective and a view that moves the world 1 along -z: (1, 1, 3)
  // sits at view depth 2, the far plane: clip (0.5, 0.5, 1).
  D3DXMATRIX projection, view, world;
  D3DXMatrixPerspectiveFovLH(&projection, kPi / 2, 1, 1, 2);
  view = Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1, 1});
  D3DXMatrixIdentity(&world);
  // Clip (0.5, 0.5) lands at x = 1.5 * 50 = 75 and y = (1 - 0.5) * 50 = 25, as y runs downwards.
  const D3DVIEWPORT9 square{0, 0, 100, 100, 0.0f, 1.0f};
  ExpectVector(*D3DXVec3Project(&v, Ptr(D3DXVECTOR3(1, 1, 3)), &square, &projection, &view, &world), 75, 25, 1,
               "perspective");
}

TEST(D3DXMathTable, SlerpTakesTheShorterArc) {
  const D3DXQUATERNION identity(0, 0, 0, 1);
  const float h = std::sqrt(0.5f);
  const D3DXQUATERNION quarter_z(0, 0, h, h);
  // A quaternion and its negative are the same rotation. The dot product with the identity is -h,
  // below 0, so one end must be flipped or the path takes the long way round.
  const D3DXQUATERNION quarter_z_negated(0, 0, -h, -h);
  D3DXQUATERNION q;
  // Halfway along a quarter turn is a turn of pi/4, and a quaternion stores half its angle, hence
  // pi/8.
  const float eighth_sin = 0.38268343f, eighth_cos = 0.92387953f;  // pi/8
  ExpectQuaternion(*D3DXQuaternionSlerp(&q, &identity, &quarter_z, 0.5f), 0, 0, eighth_sin, eighth_cos, "halfway");
  ExpectQuaternion(*D3DXQuaternionSlerp(&q, &identity, &quarter_z_negated, 0.5f), 0, 0, eighth_sin, eighth_cos,
                   "negated end, same rotation");
  ExpectQuaternion(*D3DXQuaternionSlerp(&q, &identity, &quarter_z, 0.0f), 0, 0, 0, 1, "start");
  // The angle between equal ends is 0, so the usual weights would be 0 / 0; this input needs a way
  // round that division.
  ExpectQuaternion(*D3DXQuaternionSlerp(&q, &identity, &identity, 0.3f), 0, 0, 0, 1, "equal ends");
  ExpectQuaternion(*D3DXQuaternionNormalize(&q, Ptr(D3DXQUATERNION(0, 3, 0, 4))), 0, 0.6f, 0, 0.8f, "normalise");
}

}  // namespace
