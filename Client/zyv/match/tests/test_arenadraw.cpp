// Every arena of the data kit loads the way a match loads it (stage script, map, static
// objects, cube field) and draws: every cube its script asks for stands on a spawn
// frame of the map, every static object on its point, and a cube is drawn where its
// cell says. With BX_ARENA_SHOTS naming a folder each arena's frame goes there as a
// picture for a person to look at.
#include <d3d9test.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "imagegen.h"
#include "match/cubegrid.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "shell/roomvalues.h"
#include "testsupport/engine_scene.h"
#include "testsupport/kit_arena.h"

namespace {

struct Arena {
  INT kind;   // room kind: 1 normal, 2 push
  INT index;  // script index
  const char* name;
};
// One room per script of the stage archive.
const Arena kArenas[] = {
    {1, 0, "M_spc01"},   {1, 2, "M_spc02"},   {1, 3, "M_treasure01"}, {1, 4, "M_treasure02"},    {1, 6, "M_ghost02"},
    {1, 7, "M_ghost01"}, {1, 8, "M_ghost03"}, {1, 9, "M_ice04"},      {1, 10, "M_ice02"},        {1, 11, "M_ice03"},
    {1, 12, "M_toy01"},  {1, 13, "M_toy02"},  {2, 0, "Push_spc01"},   {2, 1, "Push_treasure01"}, {2, 2, "Push_ghost01"},
};

void PrintTo(const Arena& arena, std::ostream* out) { *out << arena.name; }

INT g_nRoomKind = 1;
INT RoomKind() { return g_nRoomKind; }

class ArenaDraw : public EngineSceneTest, public ::testing::WithParamInterface<Arena> {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    g_nRoomKind = GetParam().kind;
    g_pfnRoomGameKind = &RoomKind;
    g_pfnRoomKind = &RoomKind;
    camera_->Init();
    g_pCamera = camera_.get();
    LoadKitArena(world_, GetParam().index);
    world_.m_pCubeField->SetCamera(camera_.get());
  }
  // The match objects go in the game screen's order, the script last, all before the device.
  void TearDown() override {
    CloseKitArena(world_);
    g_pCamera = nullptr;
    g_pfnRoomGameKind = nullptr;
    g_pfnRoomKind = nullptr;
    camera_->CloseCamera();
    camera_.reset();
    EngineSceneTest::TearDown();
  }
  // The whole arena from high above its south edge.
  void DrawFrame() {
    camera_->m_pCamera->SetView({0.0f, 95.0f, -95.0f}, {0.0f, 0.0f, 5.0f});
    camera_->Apply(0.0f);
    VYRSetBackgroundColor(0xFF000000u);
    VYRClearDevice(1, 1, 0);
    VYRBeginScene();
    world_.m_pMap->Render(0.0f);
    world_.m_pStaticObjects->RenderAll(0.0f);
    world_.m_pCubeField->Render(0.0f);
    VYREndScene();
  }
  D3DCOLOR PixelAt(const __KZVECTOR& point) {
    float screen[2];
    camera_->ProjectToScreen(screen, point);
    return Pixel(screen[0], screen[1]);
  }
  void SaveShot() {
    const char* folder = getenv("BX_ARENA_SHOTS");
    if (folder == nullptr) return;
    imagegen::Pixels shot(1024, 768);
    RECT all{0, 0, 1024, 768};
    ASSERT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &all, shot.argb.data()), D3D_OK);
    for (uint32_t& texel : shot.argb) texel |= 0xFF000000u;
    const std::string png = imagegen::WritePng(shot);
    std::ofstream(std::string(folder) + "/" + GetParam().name + ".png", std::ios::binary).write(png.data(), png.size());
  }

  MatchWorld world_;
  std::unique_ptr<CameraController> camera_ = std::make_unique<CameraController>();
};

TEST_P(ArenaDraw, LoadsEveryObjectOfItsScriptAndDrawsACubeWhereItsCellSays) {
  ASSERT_NE(world_.m_pMap->Model(), nullptr);
  ASSERT_NE(world_.m_pMap->m_pGround->Model(), nullptr);
  EXPECT_FLOAT_EQ(world_.m_pMap->GetGroundHeight(0.0f, 0.0f), 0.0f);
  // Where characters start and where the 100-ton blocks stand.
  char name[32];
  for (int n = 1; n <= 16; ++n) {
    snprintf(name, sizeof name, "ch%02d", n);
    EXPECT_NE(zyvActor::MeshFindFrame(world_.m_pMap->Model(), name), nullptr) << name;
  }
  for (int n = 1; n <= 12; ++n) {
    snprintf(name, sizeof name, "EventObject_100t_p%02d", n);
    EXPECT_NE(zyvActor::MeshFindFrame(world_.m_pMap->Model(), name), nullptr) << name;
  }

  ASSERT_GT(world_.m_pStaticObjects->m_nCount, 0);
  ASSERT_EQ(world_.m_pStaticObjects->m_Objects.size(), static_cast<size_t>(world_.m_pStaticObjects->m_nCount));
  for (zyvActor* object : world_.m_pStaticObjects->m_Objects) {
    EXPECT_NE(object->Model(), nullptr);
    __KZVECTOR at;
    object->GetPosition(&at);
    EXPECT_GT(std::fabs(at.x), 1.0f) << "on its point, not at the origin";
  }

  size_t asked = 0;
  for (INT kind = 0; kind < world_.m_pCubeField->m_nKindCount; ++kind)
    if (kind != 4) asked += static_cast<size_t>(world_.m_pCubeField->m_nMaxNum[kind]);
  ASSERT_GT(asked, 0u);
  EXPECT_EQ(world_.m_pCubeField->m_Cubes.size(), asked) << "every cube found its spawn frame";

  DrawFrame();
  SaveShot();
  // The first cube and the empty cell east of it, seen from above.
  zyvCubeObj* cube = world_.m_pCubeField->m_Cubes.front();
  __KZVECTOR centre;
  cube->GetPosition(&centre);
  const __KZVECTOR top{centre.x, 2.0f, centre.z};
  const __KZVECTOR beside{centre.x + 2.0f, 0.0f, centre.z};
  const CubeCell cell = CubeCellOf(centre.x, centre.y, centre.z);
  EXPECT_EQ(world_.m_pCubeField->FindAt(cell.cell, cell.layer, nullptr), cube);
  const CubeCell east = CubeCellOf(beside.x, 1.0f, beside.z);
  EXPECT_EQ(world_.m_pCubeField->FindAt(east.cell, east.layer, nullptr), nullptr);
  EXPECT_NE(PixelAt(top), PixelAt(beside)) << "the cube is drawn over its own cell only";
  EXPECT_NE(PixelAt(beside), 0xFF000000u) << "the ground is drawn";
}

INSTANTIATE_TEST_SUITE_P(KitArenas, ArenaDraw, ::testing::ValuesIn(kArenas),
                         [](const ::testing::TestParamInfo<Arena>& info) { return std::string(info.param.name); });

}  // namespace
