// Frusta against spheres, pick rays from window points, and the ray-triangle tests,
// against values worked out by hand.
#include <d3dx9math.h>

#include <cmath>

#include "angles.h"
#include "device_fixture.h"

namespace {

// Runs each test with a device in place, since the frustum and ray objects are entered in the
// device's registry and the window point tests read its transforms and viewport.
class Picking : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    MakeDevice();
  }

  // An identity matrix with the translation in its fourth row, the Direct3D layout for row
  // vectors. Its inverse is the same matrix with x, y and z negated.
  static __KZMATRIX Moved(float x, float y, float z) {
    __KZMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    m._41 = x, m._42 = y, m._43 = z;
    return m;
  }

  static void ExpectVector(const __KZVECTOR& v, float x, float y, float z, const char* what) {
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
  }
};

TEST_F(Picking, FrustumObjectsAreRegisteredAndClosed) {
  void* frustum = nullptr;
  void* ray = nullptr;
  EXPECT_EQ(VYRCreateFrustum(nullptr), 0);
  ASSERT_EQ(VYRCreateFrustum(&frustum), 1);
  ASSERT_EQ(VYRCreatePickray(&ray), 1);
  EXPECT_EQ(KZInterfaceGetClass(frustum), 0xc0adea2fu);
  EXPECT_EQ(KZInterfaceGetSubset(frustum), 0xa800c441u);
  EXPECT_STREQ(KZInterfaceGetDesc(frustum), "VYRIFRUSTUM");
  EXPECT_EQ(KZInterfaceGetClass(ray), 0x4edbe860u);
  EXPECT_EQ(KZInterfaceGetSubset(ray), 0xa89dfaa1u);
  EXPECT_STREQ(KZInterfaceGetDesc(ray), "VYRIPICKRAY");
  EXPECT_EQ(KZInterfaceGetReference(ray), 1);
  // Counted while both objects are registered, so that after the two closes the registry must be
  // exactly two shorter.
  const DWORD registered = KZArrayGetSize(Device()->registry->objects);
  // One close function serves both kinds.
  EXPECT_EQ(KZInterfaceGetFuncClose(frustum), KZInterfaceGetFuncClose(ray));
  // The generic close and the ray's own close are each used once; both have to take the object out
  // of the registry.
  EXPECT_EQ(KZInterfaceClose(frustum), 1);
  EXPECT_EQ(VYRClosePickray(ray), 1);
  EXPECT_EQ(KZArrayGetSize(Device()->registry->objects), registered - 2);
  EXPECT_EQ(VYRCloseFrustum(nullptr), 0);
}

TEST_F(Picking, SpheresAgainstTheFrustum) {
  void* object = nullptr;
  ASSERT_EQ(VYRCreateFrustum(&object), 1);
  auto* frustum = static_cast<VYRIFRUSTUM*>(object);
  // A right angle vertically over a square: the side planes are at 45 degrees.
  ASSERT_EQ(VYRFrustumSetProjParam(frustum, kPi / 2, 1.0f, 1.0f, 100.0f), 1);
  // With no view given, the cases below take the eye to be at the origin looking along +z, so z is
  // simply the depth.
  ASSERT_EQ(VYRFrustumSetView(frustum, nullptr), 1);
  // A right angle spans 2 * tan(45 degrees) = 2 units of height at distance 1.
  EXPECT_NEAR(frustum->view_height_factor, 2.0f, 1e-6f);
  // Plane 0 is the left one and its normal points out of the frustum, so inside points have
  // negative distances. A sphere is rejected once its centre lies farther outside than its radius:
  // (-51, 0, 50) is (51 - 50) * 0.7071 = 0.71 out and still reaches in with radius 1, while
  // (-51.5, 0, 50) is 1.06 out and does not.
  EXPECT_NEAR(frustum->planes[0][0], -std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(frustum->planes[0][2], -std::sqrt(0.5f), 1e-6f);
  struct Case {
    __KZVECTOR centre;
    float radius;
    int inside;
    const char* what;
  } cases[] = {
      {{0, 0, 50}, 1, 1, "in the middle"},
      {{0, 0, 0.5f}, 1, 1, "straddling the near plane"},
      {{0, 0, -5}, 1, 0, "wholly behind the eye"},
      {{0, 0, 100.5f}, 1, 1, "straddling the far plane"},
      {{0, 0, 102}, 1, 0, "beyond the far plane"},
      {{-50, 0, 50}, 0.5f, 1, "centred on the left plane"},
      {{-51, 0, 50}, 1, 1, "left of it, reaching in"},
      {{-51.5f, 0, 50}, 1, 0, "left of it, out of reach"},
      {{60, 0, 50}, 1, 0, "right"},
      {{0, 60, 50}, 1, 0, "above"},
      {{0, -60, 50}, 1, 0, "below"},
      {{0, 51, 50}, 1, 1, "just reaching down from above"},
  };
  for (const Case& c : cases) EXPECT_EQ(VYRFrustumIntersection(frustum, &c.centre, c.radius), c.inside) << c.what;

  // A wider view: aspect 2 puts the right plane at x = 2z.
  VYRFrustumSetProjParam(frustum, kPi / 2, 2.0f, 1.0f, 100.0f);
  // At z = 50 the right plane is now at x = 100. The second centre is 10 / sqrt(5) = 4.47 outside
  // it, well over the radius of 1.
  const __KZVECTOR wide_in{90, 0, 50}, wide_out{110, 0, 50};
  EXPECT_EQ(VYRFrustumIntersection(frustum, &wide_in, 1), 1);
  EXPECT_EQ(VYRFrustumIntersection(frustum, &wide_out, 1), 0);

  // From an eye 10 back along -z the origin is ahead and (0, 0, -20) behind.
  const __KZVECTOR eye{0, 0, -10}, target{0, 0, 0}, behind{0, 0, -20};
  // The call returns the address of the frustum's own view matrix, not a copy, so the result lives
  // as long as the frustum.
  ASSERT_EQ(VYRFrustumSetViewParam(frustum, &eye, &target), &frustum->view);
  // The view moves the eye to the origin, adding 10 to each z: the target lands at depth 10, and
  // the point at -20 lands at -10, behind the eye.
  EXPECT_NEAR(frustum->view._43, 10.0f, 1e-6f);
  EXPECT_EQ(VYRFrustumIntersection(frustum, &target, 1), 1);
  EXPECT_EQ(VYRFrustumIntersection(frustum, &behind, 1), 0);
  EXPECT_EQ(VYRFrustumIntersection(nullptr, &behind, 1), 1) << "no frustum: everything is visible";
  KZInterfaceClose(frustum);
}

TEST_F(Picking, RayTriangleTable) {
  const __KZVECTOR a{-1, -1, 0}, b{0, 1, 0}, c{1, -1, 0};  // clockwise seen from -z
  // A reversed case passes the corners as c, b, a. That flips the winding, so the same ray meets
  // the back of the triangle and must miss.
  struct Case {
    __KZVECTOR origin, direction;
    bool reversed;
    int hit;
    float distance;
    const char* what;
  } cases[] = {
      {{0, 0, -1}, {0, 0, 1}, false, 1, 1.0f, "straight on"},
      {{0, 0, -1}, {0, 0, 2}, false, 1, 0.5f, "distance in direction lengths"},
      {{0, 0, -1}, {0, 0, 1}, true, 0, 0, "seen from behind"},
      {{0, 0, -1}, {1, 0, 0}, false, 0, 0, "parallel"},
      {{5, 0, -1}, {0, 0, 1}, false, 0, 0, "beside it"},
      {{0, 0, 1}, {0, 0, 1}, false, 1, -1.0f, "behind the origin counts"},
      {{0.5f, -0.5f, -4}, {0, 0, 1}, false, 1, 4.0f, "off centre"},
  };
  for (const Case& t : cases) {
    // Compared on a hit alone; the zero distances in the rows that miss are fillers.
    float distance = 99;
    const int hit = t.reversed ? VYRPickrayIntersectTriEx(&t.origin, &t.direction, &c, &b, &a, &distance)
                               : VYRPickrayIntersectTriEx(&t.origin, &t.direction, &a, &b, &c, &distance);
    EXPECT_EQ(hit, t.hit) << t.what;
    if (t.hit) {
      EXPECT_NEAR(distance, t.distance, 1e-6f) << t.what;
    }
  }

  // The ray object and the nine-float forms answer the same.
  void* object = nullptr;
  ASSERT_EQ(VYRCreatePickray(&object), 1);
  auto* ray = static_cast<VYRIPICKRAY*>(object);
  ray->origin = {0, 0, -3};
  ray->direction = {0, 0, 1};
  // The corners a, b and c again, as x, y, z in turn. From z = -3 to the plane z = 0 all three
  // forms must give 3.
  const float triangle[9] = {-1, -1, 0, 0, 1, 0, 1, -1, 0};
  float d1 = 0, d2 = 0, d3 = 0;
  EXPECT_EQ(VYRPickrayIntersectTri(ray, &a, &b, &c, &d1), 1);
  EXPECT_EQ(VYRPickrayIntersectTri2(ray, triangle, &d2), 1);
  EXPECT_EQ(VYRPickrayIntersectTriEx2(&ray->origin, &ray->direction, triangle, &d3), 1);
  EXPECT_FLOAT_EQ(d1, 3.0f);
  EXPECT_FLOAT_EQ(d2, 3.0f);
  EXPECT_FLOAT_EQ(d3, 3.0f);
  VYRClosePickray(ray);
}

TEST_F(Picking, PointInTriangleFromAbove) {
  // Seen from above, just x and z matter: the corners are (-1, -1), (0, 1) and (1, -1), and the
  // differing heights are there to be ignored.
  const __KZVECTOR a{-1, 7, -1}, b{0, -3, 1}, c{1, 0, -1};
  const __KZVECTOR inside{0, 100, 0}, on_edge{0, 0, -1}, corner{1, 0, -1}, outside{5, 0, 0};
  EXPECT_EQ(VYRPickrayIntersectPtInTri(&inside, &a, &b, &c), 1) << "heights do not count";
  EXPECT_EQ(VYRPickrayIntersectPtInTri(&inside, &c, &b, &a), 1) << "either winding";
  // The test is strict. This point lies on the side from a to c, where z is -1, and a point on a
  // side or a corner counts as outside.
  EXPECT_EQ(VYRPickrayIntersectPtInTri(&on_edge, &a, &b, &c), 0);
  EXPECT_EQ(VYRPickrayIntersectPtInTri(&corner, &a, &b, &c), 0);
  EXPECT_EQ(VYRPickrayIntersectPtInTri(&outside, &a, &b, &c), 0);
}

TEST_F(Picking, WindowPointsBecomeRays) {
  // The device's transforms: a right angle over 64 x 48 pixels, the eye 10 back.
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, kPi / 2, 64.0f / 48.0f, 1.0f, 100.0f);
  ASSERT_EQ(VYRSetProjTransform(&projection), D3D_OK);
  D3DMATRIX view{};
  view._11 = view._22 = view._33 = view._44 = 1.0f;
  ASSERT_EQ(VYRSetViewTransform(&view), D3D_OK);
  ASSERT_EQ(VYRSetWorldTransform(nullptr), D3D_OK);

  void* object = nullptr;
  ASSERT_EQ(VYRCreatePickray(&object), 1);
  auto* ray = static_cast<VYRIPICKRAY*>(object);
  ASSERT_EQ(VYRPickraySetLocation(ray, 32, 24), ray);
  ExpectVector(ray->direction, 0, 0, 1, "the centre looks along +z");
  ExpectVector(ray->origin, 0, 0, 0, "from the eye");
  VYRPickraySetLocation(ray, 0, 0);
  // The direction is not normalised; its depth part stays 1. Pixel (0, 0) is (-1, 1) on the
  // projection plane, and dividing by the projection's scales of 0.75 and 1 gives x = -1.333 and y
  // = 1.
  ExpectVector(ray->direction, -64.0f / 48.0f, 1, 1, "the top left corner");

  // The eye moved to (0, 0, -10) and the world moved by (1, 2, 3): the ray comes out
  // in the world's object space, its direction unmoved.
  view._43 = 10.0f;
  ASSERT_EQ(VYRSetViewTransform(&view), D3D_OK);
  const __KZMATRIX world = Moved(1, 2, 3);
  D3DMATRIX d3d_world;
  // The sixteen floats are carried over as they lie, which relies on both matrix types having the
  // same size and element order.
  memcpy(&d3d_world, &world, sizeof world);
  ASSERT_EQ(VYRSetWorldTransform(&d3d_world), D3D_OK);
  VYRPickraySetLocation(ray, 32, 24);
  // The inverse world takes (1, 2, 3) away from the eye at (0, 0, -10).
  ExpectVector(ray->origin, -1, -2, -13, "the eye in object space");
  ExpectVector(ray->direction, 0, 0, 1, "a direction takes no translation");

  // A triangle facing the eye 10 ahead, in world space: the centre ray meets it at 10,
  // the corner ray misses it.
  VYRSetWorldTransform(nullptr);
  // Set again after the world transform changed, so that origin and direction come from the new
  // transforms.
  VYRPickraySetLocation(ray, 32, 24);
  const __KZVECTOR a{-1, -1, 0}, b{0, 1, 0}, c{1, -1, 0};
  float distance = 0;
  EXPECT_EQ(VYRPickrayIntersectTri(ray, &a, &b, &c, &distance), 1);
  EXPECT_NEAR(distance, 10.0f, 1e-5f);
  // Pixel (2, 2) gives the direction (-1.25, 0.917, 1). Ten units ahead the ray is at (-12.5,
  // 9.17), far from a triangle that stays within 1 of the axis.
  VYRPickraySetLocation(ray, 2, 2);
  EXPECT_EQ(VYRPickrayIntersectTri(ray, &a, &b, &c, &distance), 0);

  // The caller's values: a viewport moved to (10, 20) of 100 x 100, a square right
  // angle; its centre (60, 70) looks straight ahead from the inverse view's position.
  const D3DVIEWPORT9 viewport{10, 20, 100, 100, 0, 1};
  D3DXMATRIX square;
  D3DXMatrixPerspectiveFovLH(&square, kPi / 2, 1.0f, 1.0f, 100.0f);
  __KZMATRIX kz_square;
  memcpy(&kz_square, &square, sizeof square);
  // These are passed as inverses already, so the translation of the inverse view is the eye's
  // position itself, with no sign change.
  const __KZMATRIX inverse_view = Moved(4, 5, 6), inverse_world = Moved(0, 0, 0);
  VYRPickraySetLocationEx(ray, 60, 70, &viewport, &kz_square, &inverse_view, &inverse_world);
  ExpectVector(ray->origin, 4, 5, 6, "Ex origin");
  ExpectVector(ray->direction, 0, 0, 1, "Ex centre");
  // The viewport's offset counts: x = 10 + 100 is its right edge and y = 20 its top, which gives
  // (1, 1) on the projection plane.
  VYRPickraySetLocationEx(ray, 110, 20, &viewport, &kz_square, &inverse_view, &inverse_world);
  ExpectVector(ray->direction, 1, 1, 1, "Ex top right");
  // No viewport is passed here, so (32, 24) is the centre of the device's 64 x 48 pixels.
  VYRPickraySetLocation2(ray, 32, 24, &kz_square, &inverse_view);
  ExpectVector(ray->origin, 4, 5, 6, "2 origin");
  ExpectVector(ray->direction, 0, 0, 1, "2 uses the device's viewport");
  VYRClosePickray(ray);
}

TEST_F(Picking, ExportedMatrixFunctions) {
  __KZMATRIX out{}, singular{};
  // With the other elements zero the determinant is 0, so there is no inverse and the call returns
  // null. The determinant pointer may be null too.
  singular._11 = 1;
  EXPECT_EQ(VYR_math_matrix_Inverse(&out, nullptr, &singular), nullptr);
  const __KZMATRIX moved = Moved(1, 2, 3);
  float determinant = 0;
  ASSERT_EQ(VYR_math_matrix_Inverse(&out, &determinant, &moved), &out);
  EXPECT_FLOAT_EQ(determinant, 1.0f);
  EXPECT_FLOAT_EQ(out._41, -1.0f);
  EXPECT_FLOAT_EQ(out._43, -3.0f);
  ASSERT_EQ(VYR_math_matrix_Transpose(&out, &moved), &out);
  EXPECT_FLOAT_EQ(out._14, 1.0f);
  EXPECT_FLOAT_EQ(out._41, 0.0f);
  // The axis has length 3 on purpose: the results below are those of a unit axis, so the function
  // has to normalise it.
  const __KZVECTOR up{0, 3, 0};
  ASSERT_EQ(VYR_math_matrix_RotationAxis(&out, &up, kPi / 2), &out);
  EXPECT_NEAR(out._13, -1.0f, 1e-6f);
  EXPECT_NEAR(out._31, 1.0f, 1e-6f);
  // Adds a translation to the rotation by hand, so that Decompose has both to separate.
  out._41 = 7;
  __KZVECTOR scale, translation;
  float rotation[4];
  ASSERT_EQ(VYR_math_matrix_Decompose(&scale, rotation, &translation, &out), 1);
  ExpectVector(scale, 1, 1, 1, "scale");
  ExpectVector(translation, 7, 0, 0, "translation");
  // The quaternion is stored x, y, z, w. A quarter turn about y has sin(45 degrees) in y and
  // cos(45 degrees) in w, both 0.7071.
  EXPECT_NEAR(rotation[1], std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(rotation[3], std::sqrt(0.5f), 1e-6f);
  // Two of its rows are zero, so no rotation can be recovered from it and the call reports 0.
  EXPECT_EQ(VYR_math_matrix_Decompose(&scale, rotation, &translation, &singular), 0);
}

}  // namespace
