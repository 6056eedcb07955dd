// The planar shadow: the model pressed onto the ground along the light and drawn black
// where the light puts it, nothing for a model with no visible frame, the placement
// applied again by its update; and the render-state presets read back from the device.
#include <d3d9test.h>
#include <d3dx9.h>
#include <gtest/gtest.h>

#include "arena_scene.h"
#include "fx/planarshadow.h"
#include "kzzga.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "shell/resourceobject.h"

namespace {

// The four points stand 2, 0, 10 and -2 above the plane height of 0.02. The last one is below it,
// so h is -2 and it moves the other way, from x 3 to 4 and from z -1 to 0. The expected values
// make no use of the 3 and -1 given to the matrix: where a point falls must not depend on them.
TEST(PlanarShadowMath, PointsFallAlongTheLightOntoThePlane) {
  __KZMATRIX flatten;
  PlanarShadowMatrix(&flatten, 3.0f, -1.0f);
  const struct { float x, y, z; } points[] = {{0, 2.02f, 0}, {1, 0.02f, 1}, {-2, 10.02f, 4}, {3, -1.98f, -1}};
  for (const auto& p : points) {
    const D3DXVECTOR3 in(p.x, p.y, p.z);
    D3DXVECTOR3 out;
    // This transform divides by w, so a projection that leaves w different from 1 still gives the
    // point on the plane.
    D3DXVec3TransformCoord(&out, &in, reinterpret_cast<const D3DXMATRIX*>(&flatten));
    // The light comes from (50, 100, 50): a point h above the plane moves h/2 along -x and -z.
    const float h = p.y - kPlanarShadowHeight;
    EXPECT_NEAR(out.x, p.x - 0.5f * h, 1e-4f) << p.y;
    EXPECT_NEAR(out.y, kPlanarShadowHeight, 1e-4f) << p.y;
    EXPECT_NEAR(out.z, p.z - 0.5f * h, 1e-4f) << p.y;
  }
}

// The outputs start at zero and unknown presets expect zero, so for 9 and -1 the check holds
// whether the function clears them or leaves them alone.
TEST(PlanarShadowMath, NineBlendPairs) {
  const struct {
    int preset;
    bool known;
    DWORD source, destination;
  } cases[] = {
      {0, true, D3DBLEND_ONE, D3DBLEND_ZERO},
      {1, true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
      {2, true, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
      {3, true, D3DBLEND_ONE, D3DBLEND_ONE},
      {4, true, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
      {5, true, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
      {6, true, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
      {7, true, D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO},
      {8, true, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR},
      {9, false, 0, 0},
      {-1, false, 0, 0},
  };
  for (const auto& c : cases) {
    DWORD source = 0, destination = 0;
    EXPECT_EQ(PlanarShadowBlendPair(c.preset, &source, &destination), c.known) << c.preset;
    EXPECT_EQ(source, c.source) << c.preset;
    EXPECT_EQ(destination, c.destination) << c.preset;
  }
}

class PlanarShadowTest : public ArenaSceneTest {
 protected:
  // Reads the device itself, so a preset that set nothing there shows up. A failed read is
  // reported and gives 0.
  static DWORD State(D3DRENDERSTATETYPE state) {
    DWORD value = 0;
    EXPECT_EQ(VYRGetDeviceInterface()->GetRenderState(state, &value), D3D_OK);
    return value;
  }
  // Direct3D 9 keeps float states such as the fog distances as the float's bits in a DWORD: 60.0f
  // is stored as 0x42700000. Copying the bytes gets the float back, where a plain conversion would
  // give a huge number.
  static float FloatState(D3DRENDERSTATETYPE state) {
    const DWORD bits = State(state);
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
  }
  // A white upright unit square, its centre at (0, 2, 0).
  void LoadSquare(PlanarShadowFx* shadow) {
    __KZZGA* archive = nullptr;
    // A failed ASSERT leaves only this helper and the calling test goes on. The archive is closed
    // once the mesh is loaded; the tests that load a square release the shadow themselves.
    ASSERT_TRUE(KZOpenZGA(&archive, ".\\Effects\\StartOut.zga"));
    ASSERT_TRUE(shadow->LoadMesh(archive, ".\\Effects\\plane_1m.vmh", ".\\Effects\\"));
    KZCloseZGA(archive);
    shadow->Create();
    shadow->SetPosition(0.0f, 2.0f, 0.0f);
  }
  // Screen point of a world point under the camera.
  D3DXVECTOR3 Screen(float x, float y, float z) {
    D3DVIEWPORT9 viewport{};
    VYRGetViewport(&viewport);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    const D3DXVECTOR3 at(x, y, z);
    D3DXVECTOR3 out;
    // The point is in world space already, hence the identity world matrix. The result is in
    // pixels. The tests call this after DrawModelAndShadow has applied the camera, so the point is
    // projected with the matrices the picture was drawn with.
    D3DXVec3Project(&out, &at, &viewport, reinterpret_cast<const D3DXMATRIX*>(&camera_.m_pCamera->m_mProjection),
                    reinterpret_cast<const D3DXMATRIX*>(&camera_.m_pCamera->m_mView), &world);
    return out;
  }
  // Draws one whole frame and returns what the shadow's own Draw reported. Lighting is off so that
  // the white square comes out as plain white and can be compared exactly.
  int DrawModelAndShadow(PlanarShadowFx* shadow) {
    camera_.Apply(0.0f);
    VYRTurnLighting(0);
    VYRTurnCulling(1);
    VYRSetBackgroundColor(kGround);
    VYRClearDevice(1, 1, 0);
    VYRBeginScene();
    // The qualified call skips the override and draws the model as an ordinary actor; the
    // unqualified Draw after it adds the shadow.
    shadow->zyvActor::Draw(0.0f, nullptr);
    const int drawn = shadow->Draw(0.0f, nullptr);
    VYREndScene();
    return drawn;
  }

  void SetUp() override {
    ArenaSceneTest::SetUp();
    camera_.Init();
    // From high above the place the shadow falls to, looking almost straight down.
    const __KZVECTOR eye{-1.0f, 12.0f, -2.0f}, at{-1.0f, 0.0f, -1.0f};
    // The eye is 1 off the target in z. Looking exactly along the vertical would leave a look-at
    // matrix with a vertical up vector without a sideways axis.
    camera_.m_pCamera->SetView(eye, at);
    g_pCamera = &camera_;
  }
  // The global pointer goes first, so that it never points at a closed camera, and the scene goes
  // last.
  void TearDown() override {
    g_pCamera = nullptr;
    camera_.CloseCamera();
    ArenaSceneTest::TearDown();
  }

  // The ground differs from both the black of the shadow and the white of the model, so one pixel
  // tells which of the three is on top.
  static constexpr D3DCOLOR kGround = 0xFF80C080u;
  static constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;
  CameraController camera_;
};

TEST_F(PlanarShadowTest, TheModelFallsBlackOntoTheGroundAlongTheLight) {
  PlanarShadowFx shadow;
  LoadSquare(&shadow);
  ASSERT_NE(shadow.m_pBlack, nullptr) << "black.png from fx.zga";
  EXPECT_EQ(DrawModelAndShadow(&shadow), 1);
  // The square's centre, 1.98 above the plane, falls 0.99 along -x and -z.
  const D3DXVECTOR3 fallen = Screen(-0.99f, kPlanarShadowHeight, -0.99f);
  EXPECT_EQ(Pixel(fallen.x, fallen.y), 0xFF000000u);
  // The square's edges at heights 1.5 and 2.5 fall 0.74 and 1.24 towards -z, so this point at z
  // 0.6 is clear of the shadow.
  const D3DXVECTOR3 below = Screen(0.0f, kPlanarShadowHeight, 0.6f);
  EXPECT_EQ(Pixel(below.x, below.y), kGround) << "nothing under a light from straight above";
  const D3DXVECTOR3 model = Screen(0.0f, 2.0f, 0.0f);
  EXPECT_EQ(Pixel(model.x, model.y), kWhite) << "the model itself, drawn first";

  // Moved, the shadow moves with the model.
  shadow.SetPosition(2.0f, 2.0f, 0.0f);
  EXPECT_EQ(DrawModelAndShadow(&shadow), 1);
  // The move of 2 along x carries the shadow from -0.99 to 1.01. The frame is cleared on each
  // draw, so the old spot must show ground again.
  const D3DXVECTOR3 moved = Screen(1.01f, kPlanarShadowHeight, -0.99f);
  EXPECT_EQ(Pixel(moved.x, moved.y), 0xFF000000u);
  EXPECT_EQ(Pixel(fallen.x, fallen.y), kGround);
  shadow.Release();
  EXPECT_EQ(shadow.m_pBlack, nullptr);
}

TEST_F(PlanarShadowTest, AModelWithNoVisibleFrameCastsNothing) {
  PlanarShadowFx bare;
  // This shadow had neither LoadMesh nor Create called on it, and no scene is open: Draw has to
  // return before it needs either.
  EXPECT_EQ(bare.Draw(0.0f, nullptr), 0) << "no model";
  PlanarShadowFx shadow;
  LoadSquare(&shadow);
  // The flag and the count are plain fields, so hiding the frame by hand does not lower the count.
  // Both are set to keep the model consistent.
  shadow.Model()->frames[0].visible = 0;
  shadow.Model()->visible_count = 0;
  VYRClearDevice(1, 1, 0);
  VYRBeginScene();
  EXPECT_EQ(shadow.Draw(0.0f, nullptr), 0);
  VYREndScene();
  shadow.Release();
}

TEST_F(PlanarShadowTest, UpdatePlacesTheModelAgain) {
  PlanarShadowFx shadow;
  LoadSquare(&shadow);
  shadow.SetPositionOffset(0.0f, 0.5f, 0.0f);
  shadow.SetPosition(1.0f, 2.0f, 3.0f);
  shadow.SetRotation(0.0f, 0.25f, 0.0f);
  VYRDEPICTFIELDS* node = shadow.m_pMesh->Node();
  ASSERT_NE(node, nullptr);
  // Writing to the node behind the shadow's back puts it out of step with the stored position;
  // only an Update that places it anew can bring it back.
  node->position = {9.0f, 9.0f, 9.0f};
  // Two passes catch an offset that adds up: y must be 2 + 0.5 = 2.5 both times, where an offset
  // added to the previous result would give 3.0 on the second.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(shadow.Update(0.1f), 1);
    EXPECT_FLOAT_EQ(node->position.x, 1.0f);
    EXPECT_FLOAT_EQ(node->position.y, 2.5f) << "the offset counted once, however often";
    EXPECT_FLOAT_EQ(node->position.z, 3.0f);
    EXPECT_FLOAT_EQ(shadow.m_vRotation.y, 0.25f);
  }
  shadow.Release();
}

TEST_F(PlanarShadowTest, ThePresetsSetTheDeviceStates) {
  PlanarShadowFx::TurnZWrite(0);
  EXPECT_EQ(State(D3DRS_ZWRITEENABLE), 0u);
  PlanarShadowFx::TurnZWrite(1);
  EXPECT_EQ(State(D3DRS_ZWRITEENABLE), 1u);
  PlanarShadowFx::TurnZBuffer(0);
  EXPECT_EQ(State(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_FALSE));
  PlanarShadowFx::TurnZBuffer(1);
  EXPECT_EQ(State(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_TRUE));
  PlanarShadowFx::TurnCulling(0);
  EXPECT_EQ(State(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
  PlanarShadowFx::TurnCulling(1);
  EXPECT_EQ(State(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
  PlanarShadowFx::TurnAlphaTest(1);
  EXPECT_EQ(State(D3DRS_ALPHATESTENABLE), 1u);
  // Of 0x1A0 only the low byte 0xA0 reaches the device.
  PlanarShadowFx::SetAlphaReference(0x1A0);
  EXPECT_EQ(State(D3DRS_ALPHAREF), 0xA0u) << "a reference is one byte";
  PlanarShadowFx::TurnAlphaTest(0);
  EXPECT_EQ(State(D3DRS_ALPHATESTENABLE), 0u);

  for (int preset = 0; preset < PLANAR_SHADOW_BLEND_PRESETS; ++preset) {
    DWORD source = 0, destination = 0;
    PlanarShadowBlendPair(preset, &source, &destination);
    EXPECT_EQ(PlanarShadowFx::SetBlendPreset(preset), 1);
    EXPECT_EQ(State(D3DRS_SRCBLEND), source) << preset;
    EXPECT_EQ(State(D3DRS_DESTBLEND), destination) << preset;
  }
  EXPECT_EQ(PlanarShadowFx::SetBlendPreset(9), 0);
  // The loop ended on preset 8, whose source is DESTCOLOR, so that is what must still be set after
  // the refusal of 9.
  EXPECT_EQ(State(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_DESTCOLOR)) << "an unknown preset changes nothing";

  // The colour is set directly on the device beforehand, to show that TurnFog leaves it alone.
  VYRGetDeviceInterface()->SetRenderState(D3DRS_FOGCOLOR, 0xFF123456u);
  PlanarShadowFx::TurnFog(1);
  EXPECT_EQ(State(D3DRS_FOGENABLE), 1u);
  EXPECT_EQ(State(D3DRS_FOGTABLEMODE), static_cast<DWORD>(D3DFOG_LINEAR));
  // In linear mode the fog runs from none at 60 to full at 120, so it is half at 90. Direct3D uses
  // the density only in the exponential modes, yet it is set too.
  EXPECT_FLOAT_EQ(FloatState(D3DRS_FOGSTART), 60.0f);
  EXPECT_FLOAT_EQ(FloatState(D3DRS_FOGEND), 120.0f);
  EXPECT_FLOAT_EQ(FloatState(D3DRS_FOGDENSITY), 0.66f);
  EXPECT_EQ(State(D3DRS_FOGCOLOR), 0xFF123456u) << "the colour stays";
  PlanarShadowFx::TurnFog(0);
  EXPECT_EQ(State(D3DRS_FOGENABLE), 0u);
}

}  // namespace
