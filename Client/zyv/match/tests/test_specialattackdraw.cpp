// The hammer drawn from the data kit's archive: the template's eleven meshes and their
// pictures where the loader looks for them, the range marker on the aiming player's
// ground, the hammer in its swing and the burst at the impact point.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "avatar/tests/figure_scene.h"
#include "fx/zyvmesheffect.h"
#include "match/specialattack.h"
#include "match/zyvpc.h"
#include "match/zyvsahammer.h"
#include "shell/zyvmath.h"
#include "vyrtransform.h"

namespace {

constexpr INT kOwnerId = 5151;
// Where the owner stands: below and ahead of the default camera, so the impact point
// 1.228 in front of it (towards the camera) is seen from slightly above.
constexpr float kAttackX = 0.0f, kAttackY = -3.0f, kAttackZ = 10.0f;
constexpr float kAhead = 1.228f;

class HammerDraw : public FigureSceneTest {
 protected:
  void SetUp() override {
    FigureSceneTest::SetUp();
    manager_.Load(0, 0);
    owner_.m_nPlayerId = kOwnerId;
    owner_.SetPosition(kAttackX, kAttackY, kAttackZ);
    owner_.SetRotation(0.0f, 0.0f, 0.0f);
  }
  void TearDown() override {
    manager_.Release();
    FigureSceneTest::TearDown();
  }
  // The manager's draw pass over black, under `view` (the default one when null).
  void Frame(const __KZMATRIX* view = nullptr) {
    VYRSetDefaultTransform();
    if (view != nullptr) VYRSetViewTransform(reinterpret_cast<const D3DMATRIX*>(view));
    VYRTurnLighting(0);
    VYRSetBackgroundColor(0xFF000000u);
    VYRClearDevice(1, 1, 0);
    VYRBeginScene();
    manager_.Render(0.0f);
    VYREndScene();
  }
  static D3DCOLOR Centre() {
    RECT rect{kWidth / 2, kHeight / 2, kWidth / 2 + 1, kHeight / 2 + 1};
    D3DCOLOR pixel = 0;
    EXPECT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, &pixel), D3D_OK);
    return pixel;
  }
  static std::vector<D3DCOLOR> MiddleRow() {
    RECT rect{0, kHeight / 2, kWidth, kHeight / 2 + 1};
    std::vector<D3DCOLOR> pixels(kWidth);
    EXPECT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, pixels.data()), D3D_OK);
    return pixels;
  }
  // Some green, at least twice the red and the blue.
  static bool Greenish(D3DCOLOR c) {
    const DWORD red = (c >> 16) & 0xFFu, green = (c >> 8) & 0xFFu, blue = c & 0xFFu;
    return green > 0x10u && 2 * red < green && 2 * blue < green;
  }
  // The picture the model's first resource loaded, or null without one.
  static const void* Picture(const zyvMeshEffect* effect) {
    const __VYRVMHMODEL* model = effect->Model();
    return model != nullptr && model->resource_count > 0 ? model->resources[0].loaded_textures[0] : nullptr;
  }

  SpecialAttackManager manager_;
  zyvPC owner_;
};

TEST_F(HammerDraw, TheTemplateReadsEveryMeshAndPictureOfTheArchive) {
  ASSERT_NE(manager_.m_pTemplate, nullptr);
  ASSERT_EQ(manager_.m_pTemplate->m_vecEffects.size(), static_cast<size_t>(SA_TEMPLATE_EFFECTS));
  for (int i = 0; i < SA_TEMPLATE_EFFECTS; ++i) {
    const zyvMeshEffect* effect = manager_.m_pTemplate->Effect(static_cast<size_t>(i));
    EXPECT_NE(effect->Model(), nullptr) << SaTemplateMesh(i);
    EXPECT_EQ(effect->m_bVisible, 1) << i;
  }
  EXPECT_NE(manager_.m_pTemplate->Effect(8)->m_pMesh->Animation(), nullptr) << "the stones' motion";
  EXPECT_NE(Picture(manager_.m_pTemplate->Effect(9)), nullptr) << "the limit ring's picture from the singular folder";
  EXPECT_NE(Picture(manager_.m_pTemplate->Effect(10)), nullptr) << "the range marker's from the plural one";

  manager_.AddPlayer(&owner_, 0);
  const zyvSAHammer* hammer = manager_.FindHammer(kOwnerId);
  ASSERT_NE(hammer, nullptr);
  const int entries[SA_LIVE_EFFECTS] = {0, 3, 4, 5, 6, 7, 8, 9, 10};
  for (int i = 0; i < SA_LIVE_EFFECTS; ++i) {
    const zyvMeshEffect* copy = hammer->Effect(static_cast<size_t>(i));
    const zyvMeshEffect* source = manager_.m_pTemplate->Effect(static_cast<size_t>(entries[i]));
    ASSERT_NE(copy->Model(), nullptr) << i;
    EXPECT_NE(copy->Model(), source->Model()) << i << ": a copy of its own";
    EXPECT_EQ(copy->Model()->frame_count, source->Model()->frame_count) << i;
    EXPECT_STREQ(copy->Model()->frames[0].name, source->Model()->frames[0].name) << i;
  }
  EXPECT_NE(hammer->Effect(SA_FX_STONES)->m_pMesh->Animation(), nullptr);
}

TEST_F(HammerDraw, TheMarkerTheSwingAndTheImpact) {
  owner_.m_bLocal = 1;
  owner_.SetPosition(kAttackX, 0.0f, kAttackZ);
  manager_.AddPlayer(&owner_, 0);
  zyvSAHammer* hammer = manager_.FindHammer(kOwnerId);
  ASSERT_NE(hammer, nullptr);
  manager_.SetState(kOwnerId, SA_STATE_AIMING);
  manager_.Update(0.5f);
  // Looking down at the marker's point from above and behind it.
  const Vec3 marker(kAttackX, 0.005f, kAttackZ - kAhead), eye(kAttackX, 5.0f, kAttackZ - kAhead - 3.0f),
      up(0.0f, 1.0f, 0.0f);
  Matrix view;
  MatrixLookAt(&view, &eye, &marker, &up);
  Frame(&view);
  SaveShot("hammer_aiming");
  // The marker's green ring around the point, drawn translucent over black: a faint
  // green inside it, its solid rim crossing the row through the point on either side.
  const D3DCOLOR centre = Centre();
  EXPECT_TRUE(Greenish(centre)) << std::hex << centre;
  EXPECT_LT((centre >> 8) & 0xFFu, 0x80u) << std::hex << centre << ": see-through inside";
  const std::vector<D3DCOLOR> row = MiddleRow();
  const auto bright = [](D3DCOLOR c) { return Greenish(c) && ((c >> 8) & 0xFFu) > 0x80u; };
  EXPECT_TRUE(std::any_of(row.begin(), row.begin() + kWidth / 2, bright)) << "the rim on the left";
  EXPECT_TRUE(std::any_of(row.begin() + kWidth / 2, row.end(), bright)) << "the rim on the right";

  owner_.SetPosition(kAttackX, kAttackY, kAttackZ);
  manager_.SetState(kOwnerId, SA_STATE_STRIKE);
  manager_.Update(0.5f);
  Frame();
  SaveShot("hammer_swing");
  const D3DCOLOR wood = PaintOf(*hammer->Effect(SA_FX_HAMMER), "Ef_hammer");
  ASSERT_NE(wood, 0u);
  EXPECT_TRUE(Near(PixelAt(kAttackX, kAttackY + 0.6f, kAttackZ), wood))
      << std::hex << PixelAt(kAttackX, kAttackY + 0.6f, kAttackZ);

  manager_.Update(0.6f);   // the first ring's test
  manager_.Update(0.05f);  // the burst
  ASSERT_EQ(hammer->m_nPhase, SA_PHASE_IMPACT);
  Frame();
  SaveShot("hammer_impact");
  const D3DCOLOR spark = PaintOf(*hammer->Effect(SA_FX_BURST_TALL), "S_h_spark02");
  ASSERT_NE(spark, 0u);
  const D3DCOLOR at_impact = PixelAt(kAttackX, kAttackY + 0.6f, kAttackZ - kAhead);
  EXPECT_TRUE(Near(at_impact, spark)) << std::hex << at_impact << " for " << spark;
}

}  // namespace
