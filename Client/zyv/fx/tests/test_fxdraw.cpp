// Effects drawn on the engine under a camera at a known pose over black: the fade
// and the alpha reference in the pixels, finished and hidden effects, billboards
// facing the camera, and mesh effects among a model view's models.
#include <d3d9test.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fx/zyvmesheffect.h"
#include "fx/zyvspritefx.h"
#include "fx_fixtures.h"
#include "kzzga.h"
#include "scratch_folder.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "testsupport/engine_scene.h"
#include "shell/uicmodelview.h"

namespace {

// Draws effects through the real engine and judges them by the pixels they leave on a black
// background. The fixture puts a camera 5 units from the origin and makes it the global one, Frame
// clears and draws a single picture, and Centre and RowExtent read the result back from the render
// target. Most tests use a white plane that covers the centre pixel, so the brightness there
// directly gives the alpha that was applied. The billboard test measures width instead, and the
// model view test draws with its own frame and the default camera.
const char kDamageArchive[] = ".\\Effects\\DamageFX.zga";

class EffectDraw : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    camera_.Init();
    LookFrom(0.0f);
    g_pCamera = &camera_;
  }
  void TearDown() override {
    // The global pointer goes first, then the camera it pointed to, and the engine last, so
    // nothing is left pointing at a closed object.
    g_pCamera = nullptr;
    camera_.CloseCamera();
    EngineSceneTest::TearDown();
  }
  // The camera 5 units from the origin, turned `yaw` radians about it, looking at it.
  void LookFrom(float yaw) {
    // Yaw 0 puts the eye at (0, 0, -5) looking along +z; yaw 0.8 puts it at about (3.59, 0,
    // -3.48), still 5 units away.
    const __KZVECTOR eye{5.0f * std::sin(yaw), 0.0f, -5.0f * std::cos(yaw)};
    const __KZVECTOR at{0.0f, 0.0f, 0.0f};
    camera_.m_pCamera->SetView(eye, at);
  }
  // Clears to black and draws one frame.
  template <class Draw>
  void Frame(Draw draw) {
    camera_.Apply(0.0f);
    VYRTurnLighting(0);
    VYRSetBackgroundColor(0xFF000000u);
    VYRClearDevice(1, 1, 0);
    VYRBeginScene();
    draw();
    VYREndScene();
  }
  static D3DCOLOR Centre() {
    // The right and bottom edges of a RECT are exclusive, so this is the single pixel at (512,
    // 384). The mask below drops the alpha byte and leaves plain RGB to compare.
    RECT rect{512, 384, 513, 385};
    D3DCOLOR pixel = 0;
    EXPECT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, &pixel), D3D_OK);
    return pixel & 0x00FFFFFFu;
  }
  // How many pixels of the middle row are lit.
  static int RowExtent() {
    // The buffer must hold as many pixels as the rectangle is wide, because the read fills it
    // directly.
    std::vector<D3DCOLOR> row(1024);
    RECT rect{0, 384, 1024, 385};
    EXPECT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, row.data()), D3D_OK);
    int lit = 0;
    for (D3DCOLOR pixel : row) lit += (pixel & 0x00FFFFFFu) != 0 ? 1 : 0;
    return lit;
  }
  static std::unique_ptr<zyvMeshEffect> WhitePlane() {
    auto effect = std::make_unique<zyvMeshEffect>();
    __KZZGA* archive = nullptr;
    // The checks here are EXPECT and not ASSERT because a fatal assertion returns without a value,
    // which a function returning a pointer does not allow.
    EXPECT_EQ(KZOpenZGA(&archive, kDamageArchive), 1);
    EXPECT_EQ(effect->LoadMesh(archive, ".\\Effects\\Ef_plane.vmh", ".\\Effects\\"), 1);
    KZCloseZGA(archive);
    // Mode 1 at speed 0 holds its minimum: a plane of 2 units on every axis.
    effect->SetScaleAnim(2.0f, 2.0f, 1, 0.0f, 1, 1, 1);
    return effect;
  }

  CameraController camera_;
};

TEST_F(EffectDraw, FadeModeOneAtHalfItsLifeDrawsHalfTheWhite) {
  auto effect = WhitePlane();
  effect->SetAlpha(0, 255, 1);
  effect->Launch(0, 0, 0, 0, 0, 0, 2.0f, 0.0f, 0.0f);
  effect->Update(1.0f);
  Frame([&] { EXPECT_EQ(effect->Render(0.0f), 1); });
  const D3DCOLOR pixel = Centre();
  // Half of the 2 s life has passed, so the alpha is about 255 / 2 = 127, and white over black
  // gives that value in all three channels.
  for (int shift : {0, 8, 16}) EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xFF), 127, 1) << std::hex << pixel;
}

TEST_F(EffectDraw, TheAlphaReferenceCutsWhatIsFainter) {
  auto effect = WhitePlane();
  effect->Launch(0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f);
  effect->Update(0.0f);
  effect->SetAlpha(100, 150, 0);
  Frame([&] { effect->Render(0.0f); });
  EXPECT_NEAR(static_cast<int>(Centre() & 0xFF), 150, 1);
  effect->SetAlpha(200, 150, 0);
  Frame([&] { effect->Render(0.0f); });
  EXPECT_EQ(Centre(), 0u) << "150 is below the reference 200";
  // 0x1FF is cut to 0xFF, and an alpha of 255 still meets a reference of 255, so the plane is
  // drawn in full white.
  effect->SetAlpha(0x1FF, 255, 0);  // only the low 8 bits of the reference count
  Frame([&] { effect->Render(0.0f); });
  EXPECT_EQ(Centre(), 0xFFFFFFu);
}

TEST_F(EffectDraw, FinishedAndHiddenEffectsDrawNothing) {
  auto effect = WhitePlane();
  effect->Launch(0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f);
  effect->Update(0.0f);
  Frame([&] { EXPECT_EQ(effect->Render(0.0f), 1); });
  EXPECT_EQ(Centre(), 0xFFFFFFu);
  effect->m_bFinished = 1;
  Frame([&] { EXPECT_EQ(effect->Render(0.0f), 0); });
  EXPECT_EQ(Centre(), 0u);
  // Cleared again so that the next frame is blank because of the visible flag alone.
  effect->m_bFinished = 0;
  effect->m_bVisible = 0;
  Frame([&] { EXPECT_EQ(effect->Render(0.0f), 0); });
  EXPECT_EQ(Centre(), 0u);
}

TEST_F(EffectDraw, ABillboardSpriteFacesTheCameraFromEveryYaw) {
  ScratchFolder scratch(ScratchFolder::kEnter);
  scratch.Write("Effects/sprites.zga", SpriteArchive());
  zyvSpriteFx billboard, still;
  // The two emitters get the same model, scale and place; only the first is then given the
  // billboard flag and the camera, so a difference in width comes from turning.
  for (zyvSpriteFx* emitter : {&billboard, &still}) {
    emitter->m_pszMeshArchive = emitter->m_pszTextureArchive = kSpriteArchive;
    emitter->m_fChildFps = 1.0f;
    emitter->m_bKeep = 1;
    emitter->SetFiles(kSpritePlane, ".\\Effects\\still.vxt");
    emitter->SetScale(2.0f, 2.0f, 2.0f);
    emitter->Spawn(WideString(), 0, 0, 0, 0, 0, 0);
    emitter->Fire(0, 0, 0, 0, 0, 0);
  }
  billboard.m_bBillboard = 1;
  billboard.m_pCameraController = &camera_;
  auto extent = [&](zyvSpriteFx& emitter, float yaw) {
    // The camera moves before the update, so the sprite turns to the view it is about to be drawn
    // with.
    LookFrom(yaw);
    emitter.Update(0.0f);
    Frame([&] { EXPECT_EQ(emitter.Render(0.0f), 1); });
    return RowExtent();
  };
  const int facing = extent(billboard, 0.0f);
  EXPECT_GT(facing, 100);
  EXPECT_NEAR(extent(billboard, 0.8f), facing, 2);
  EXPECT_NEAR(extent(billboard, -0.6f), facing, 2);
  // Seen from 0.8 radians the fixed plane narrows to cos(0.8), about 70 percent of its full width.
  // The 5 percent margin allows for perspective, which makes the nearer edge look larger.
  EXPECT_NEAR(extent(still, 0.8f), facing * std::cos(0.8f), 0.05 * facing) << "a sprite that does not turn";
  billboard.Release();
  still.Release();
}

TEST_F(EffectDraw, AModelViewDrawsItsMeshEffectsOnceTheHookIsInstalled) {
  g_pCamera = nullptr;  // the view draws with the default camera
  zyvUICModelView view;
  // The frame starts at (412, 284) and is 200 wide and high, so its middle is (512, 384), the
  // pixel that Centre reads.
  view.CreateFrame(412, 284, 200, 200, 1.0f, WideString(), WideString(), nullptr, 0);
  view.m_bVisible = 1;
  auto effect = WhitePlane();
  // The unique_ptr gives up the plane here, so the test no longer deletes it and view.Release()
  // ends its use.
  view.AddModel(effect.release(), 100.0f, 0, 0, 0);
  auto draw = [&] {
    VYRTurnZBuffer(0);
    VYRSetBackgroundColor(0xFF000000u);
    VYRBeginScene();
    VYRClearDevice(1, 1, 0);
    view.Render3D(0.0f, 0);
    VYREndScene();
    return Centre();
  };
  SetModelViewEffectRender(nullptr);
  EXPECT_EQ(draw(), 0u) << "without the hook the view leaves its effects out";
  InstallEffectHooks();
  EXPECT_EQ(draw(), 0xFFFFFFu);
  // The hook is global, so it is taken out again to keep it from reaching later tests.
  SetModelViewEffectRender(nullptr);
  view.Release();
}

}  // namespace
