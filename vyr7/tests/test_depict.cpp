// Transform nodes and the engine's shared matrix routines, against values
// worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "angles.h"
#include "vyr.h"
#include "vyrmathinternal.h"

namespace {

__KZMATRIX Rows(std::initializer_list<float> values) {
  __KZMATRIX m{};
  int i = 0;
  for (float value : values) m.m[i / 4][i % 4] = value, ++i;
  return m;
}

void ExpectMatrix(const __KZMATRIX &actual, const __KZMATRIX &expected, const char *what) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(actual.m[i][j], expected.m[i][j], 1e-5f) << what << " at row " << i << " column " << j;
}

__KZVECTOR Through(const __KZMATRIX &m, __KZVECTOR p) {
  return {p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41, p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
          p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43};
}

const __KZMATRIX kIdentity = Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});

TEST(Depict, FreshNodeIsIdentityAndUnregistered) {
  void *object = nullptr;
  EXPECT_EQ(VYRCreateDepict(nullptr), 0);
  ASSERT_EQ(VYRCreateDepict(&object), 1);
  auto *node = static_cast<VYRIDEPICT *>(object);
  EXPECT_EQ(KZInterfaceGetClass(node), 0x4edbe860u);
  EXPECT_EQ(KZInterfaceGetSubset(node), 0x0012fa00u);
  EXPECT_STREQ(KZInterfaceGetDesc(node), "VYRIDEPICT");
  EXPECT_EQ(KZInterfaceGetReference(node), 0);
  EXPECT_EQ(KZInterfaceGetPTR(node), node);
  EXPECT_EQ(KZInterfaceGetFuncFrame(node), &VYRFrameDepict);
  ExpectMatrix(node->depict.world, kIdentity, "world");
  ExpectMatrix(node->depict.parent, kIdentity, "parent");
  ExpectMatrix(node->depict.local, kIdentity, "local");
  EXPECT_EQ(node->depict.position.x, 0.0f);
  EXPECT_EQ(node->depict.second_vector.z, 0.0f);

  EXPECT_EQ(VYREventDepict(node, VYROBJEVENT_LOST, 0), 1) << "other codes leave it";
  EXPECT_EQ(VYREventDepict(nullptr, VYROBJEVENT_CLOSE, 0), 0);
  EXPECT_EQ(VYREventDepict(node, VYROBJEVENT_CLOSE, 0), 1) << "closes it (a second free would be reported)";
}

TEST(Depict, UpdateMultipliesLocalByParentAndPlacesPosition) {
  void *object = nullptr;
  ASSERT_EQ(VYRCreateDepict(&object), 1);
  auto *node = static_cast<VYRIDEPICT *>(object);
  // Local: scale (2, 3, 1) with a translation of its own; parent: a quarter
  // turn about z, moved too. Local first, then parent; the translations give
  // way to the position.
  node->depict.local = Rows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 9, 9, 9, 1});
  node->depict.parent = Rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 5, 5, 1});
  node->depict.position = {1, 2, 3};
  ASSERT_EQ(VYRFrameDepict(node), 1);
  ExpectMatrix(node->depict.world, Rows({0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}), "world");
  EXPECT_EQ(VYRDepictUpdate(nullptr), 0);

  // Initialise works on any object with the layout, and resets the result.
  EXPECT_EQ(VYRDepictInitialize(node), node);
  ExpectMatrix(node->depict.world, kIdentity, "world after initialise");
  EXPECT_EQ(node->depict.position.y, 0.0f);
  VYRCloseDepict(node);
}

TEST(Depict, CopyNameFillsTheLengthWithoutTerminatingAFullName) {
  void *object = nullptr;
  ASSERT_EQ(VYRCreateDepict(&object), 1);
  auto *node = static_cast<VYRIDEPICT *>(object);
  strcpy(node->depict.name, "ab");
  char buffer[80];
  memset(buffer, 'x', sizeof buffer);
  ASSERT_EQ(VYRDepictCopyName(node, buffer, 4), buffer);
  EXPECT_EQ(std::string(buffer, 5), std::string("ab\0\0x", 5));

  memset(buffer, 'x', sizeof buffer);
  VYRDepictCopyName(node, buffer, 70);
  EXPECT_EQ(std::string(buffer, 71), std::string("ab") + std::string(68, '\0') + "x") << "past the name's room too";

  strcpy(node->depict.name, "frame");
  memset(buffer, 'x', sizeof buffer);
  VYRDepictCopyName(node, buffer, 3);
  EXPECT_EQ(std::string(buffer, 4), "frax") << "a full length has no terminator";
  EXPECT_EQ(VYRDepictCopyName(node, nullptr, 3), nullptr);
  EXPECT_EQ(VYRDepictCopyName(nullptr, buffer, 3), nullptr);
  VYRCloseDepict(node);
}

// Every entry of a product is its row of the first matrix times its column of the second,
// and a product may be written over either of its matrices.
TEST(EngineMath, EveryEntryOfAProductIsItsRowTimesItsColumn) {
  const __KZMATRIX a = Rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  const __KZMATRIX b = Rows({2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53});
  const __KZMATRIX product =
      Rows({257, 288, 320, 368, 565, 640, 720, 832, 873, 992, 1120, 1296, 1181, 1344, 1520, 1760});
  __KZMATRIX out;
  EXPECT_EQ(vyr::Multiply(&out, &a, &b), &out);
  ExpectMatrix(out, product, "the product");
  out = a;
  ExpectMatrix(*vyr::Multiply(&out, &out, &b), product, "written over the first");
  out = b;
  ExpectMatrix(*vyr::Multiply(&out, &a, &out), product, "written over the second");
}

TEST(EngineMath, NormaliseRotationLookAtDescription) {
  __KZVECTOR v{0, 0, 0};
  vyr::Normalise(&v, &v);
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_EQ(v.z, 0.0f);
  v = {0, 3, 4};
  vyr::Normalise(&v, &v);
  EXPECT_FLOAT_EQ(v.y, 0.6f);
  EXPECT_FLOAT_EQ(v.z, 0.8f);

  __KZMATRIX m;
  struct Case {
    __KZVECTOR angles, point, expected;
  } turns[] = {
      {{0, kPi / 2, 0}, {0, 0, 1}, {1, 0, 0}},        // about y: z to x
      {{kPi / 2, 0, 0}, {0, 1, 0}, {0, 0, 1}},        // about x: y to z
      {{0, 0, kPi / 2}, {1, 0, 0}, {0, 1, 0}},        // about z: x to y
      {{kPi / 2, kPi / 2, 0}, {0, 1, 0}, {1, 0, 0}},  // x first (y to z), then y (z to x)
  };
  for (const Case &c : turns) {
    const __KZVECTOR p = Through(*vyr::RotationFromAngles(&m, &c.angles), c.point);
    EXPECT_NEAR(p.x, c.expected.x, 1e-6f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-6f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-6f);
  }

  const __KZVECTOR origin{0, 0, 0};
  __KZVECTOR eye{0, 0, -10};
  __KZVECTOR p = Through(*vyr::LookAt(&m, &origin, &eye), origin);
  EXPECT_NEAR(p.x, 0, 1e-6f);
  EXPECT_NEAR(p.y, 0, 1e-6f);
  EXPECT_NEAR(p.z, 10, 1e-6f);
  eye = {10, 0, 0};  // looking along -x: +z is to the right
  p = Through(*vyr::LookAt(&m, &origin, &eye), {0, 0, 5});
  EXPECT_NEAR(p.x, 5, 1e-6f);
  EXPECT_NEAR(p.y, 0, 1e-6f);
  EXPECT_NEAR(p.z, 10, 1e-6f);

  void *object = nullptr;
  ASSERT_EQ(VYRCreateDepict(&object), 1);
  const char packed[] = "first\0second";
  const char *next = vyr::SetDescription(packed, object);
  EXPECT_STREQ(KZInterfaceGetDesc(object), "first");
  EXPECT_STREQ(next, "second");
  VYRCloseDepict(object);
}

}  // namespace
