// The cube field's loader with a device: every kind of the data kit's cube archive built
// on the spawn frames of a generated map, with its mesh, motions and textures; kind 4
// never built; a missing spawn frame skipped; the script's point names left as they are.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fx/zyvcubeexplo.h"
#include "match/cubesparkfx.h"
#include "match/zyvcube.h"
#include "match/zyvcubeobjactive.h"
#include "modelwriter.h"
#include "testsupport/engine_scene.h"
#include "testsupport/map_model.h"
#include "vyrvmh.h"

namespace {

modelwriter::Frame Point(const std::string& name, uint32_t id, float x, float y, float z) {
  return modelwriter::PointFrame(name, id, 1, x, y, z);
}

char* Text(std::vector<std::string>& store, const std::string& text) {
  store.push_back(text);
  return store.back().data();
}

class CubeLoad : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    store_.reserve(64);
  }
  void TearDown() override {
    field_.Release();
    if (map_ != nullptr) KZInterfaceClose(map_);
    EngineSceneTest::TearDown();
  }
  // A map whose spawn frames are "<point>001".. for `counts[k]` cubes of kind k, off
  // the origin so a placed cube is told from one left standing at 0.
  void MakeMap(const std::vector<int>& counts) {
    modelwriter::Model model = MapWithRootOnly();
    uint32_t id = 2;
    for (size_t kind = 0; kind < counts.size(); ++kind) {
      for (int n = 0; n < counts[kind]; ++n) {
        char name[32];
        snprintf(name, sizeof(name), "Cube_%02d%03d", static_cast<int>(kind), n + 1);
        model.frames.push_back(Point(name, id++, -40.3f + 6.0f * kind, 1.2f, -20.0f + 4.0f * n));
      }
    }
    const std::string bytes = modelwriter::WriteVmh(model);
    void* map = nullptr;
    ASSERT_TRUE(VYRCreateVMH(&map, bytes.data(), static_cast<DWORD>(bytes.size()), 0));
    map_ = static_cast<__VYRVMHMODEL*>(map);
  }
  // The cube section of a stage script with `counts` cubes per kind.
  void FillSection(const std::vector<int>& counts) {
    field_.m_pBaseDir = Text(store_, ".\\Meshs\\Cube\\");
    field_.m_nKindCount = static_cast<INT>(counts.size());
    char text[64];
    for (size_t k = 0; k < counts.size() && k < CUBE_KIND_COUNT; ++k) {
      field_.m_nMaxNum[k] = counts[k];
      snprintf(text, sizeof(text), ".\\Meshs\\Cube\\cube%02d.vmh", static_cast<int>(k));
      field_.m_pMeshName[k] = Text(store_, text);
      snprintf(text, sizeof(text), ".\\Meshs\\Cube\\cube%02d.van", static_cast<int>(k));
      field_.m_pAnimName[k] = Text(store_, text);
      snprintf(text, sizeof(text), "Cube_%02d", static_cast<int>(k));
      field_.m_pPntName[k] = Text(store_, text);
    }
  }

  std::vector<std::string> store_;
  __VYRVMHMODEL* map_ = nullptr;
  CubeField field_;
};

}  // namespace

TEST_F(CubeLoad, EveryKitKindLoadsOnItsSpawnFrames) {
  // Kind 4 has frames and a count but is never built; kind 10 asks for one frame more
  // than the map has.
  MakeMap({2, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1});
  FillSection({2, 1, 1, 1, 3, 1, 1, 1, 1, 1, 2});
  ASSERT_EQ(field_.Load(map_, 66.0f, 66.0f), 1);
  EXPECT_EQ(field_.m_nCubeCount, 11);
  ASSERT_EQ(field_.m_Cubes.size(), 11u);
  const int textures[CUBE_KIND_COUNT] = {10, 10, 10, 5, 0, 4, 8, 8, 4, 5, 1};
  // The sparks are clones of one loaded mesh: they share its vertices.
  ASSERT_NE(field_.m_Cubes[0]->m_pSpark->Model(), nullptr);
  const void* spark_vertices = field_.m_Cubes[0]->m_pSpark->Model()->vertex_buffer;
  ASSERT_NE(spark_vertices, nullptr);
  for (zyvCubeObj* cube : field_.m_Cubes) {
    SCOPED_TRACE(cube->m_nKind);
    EXPECT_NE(cube->m_nKind, 4);
    ASSERT_NE(cube->Model(), nullptr);
    ASSERT_NE(cube->m_pMesh->Animation(), nullptr);
    EXPECT_GE(cube->m_pMesh->Animation()->unit_count, 6u);
    for (int slot = 0; slot < textures[cube->m_nKind]; ++slot) EXPECT_NE(cube->m_pTextures[slot], nullptr) << slot;
    // On its cell's centre, from the frame it was given.
    const CubeCell cell = CubeCellOf(-40.3f + 6.0f * cube->m_nKind, 1.2f, -20.0f + 4.0f * cube->NetId());
    EXPECT_EQ(cube->m_nCell, cell.cell);
    EXPECT_EQ(cube->m_nLayer, 1u);
    EXPECT_EQ(cube->m_vPosition.y, 1.0f);
    const bool activated = dynamic_cast<zyvCubeObjActive*>(cube) != nullptr;
    EXPECT_EQ(cube->m_pSpark == nullptr, activated);
    if (cube->m_pSpark != nullptr) {
      ASSERT_NE(cube->m_pSpark->Model(), nullptr);
      EXPECT_EQ(cube->m_pSpark->Model()->vertex_buffer, spark_vertices);
    }
  }
  EXPECT_EQ(field_.FindCubeObj(16, 0), field_.m_Cubes.back());
  EXPECT_EQ(field_.FindCubeObj(16, 1), nullptr);
  EXPECT_EQ(field_.FindCubeObj(10, 0), nullptr);
  EXPECT_STREQ(field_.m_pPntName[0], "Cube_00");
}

// Each cube's beams and burst are clones of meshes the field loaded once: a beam of
// the same mesh shares the first cube's vertices but keeps its own frames (the
// transformation beams turn them), and a beam of another mesh does not share.
TEST_F(CubeLoad, ExplosionsShareTheFirstCubesMeshes) {
  MakeMap({2, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1});
  FillSection({2, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1});
  ASSERT_EQ(field_.Load(map_, 66.0f, 66.0f), 1);
  ASSERT_EQ(field_.m_Cubes.size(), 11u);
  std::map<std::string, const __VYRVMHMODEL*> first_beam;
  std::set<const void*> beam_vertices;
  const zyvCubeObj& first = *field_.m_Cubes[0];
  ASSERT_NE(first.m_pExplosion, nullptr);
  ASSERT_EQ(first.m_pExplosion->m_vChildren.size(), 4u);
  for (zyvCubeObj* cube : field_.m_Cubes) {
    SCOPED_TRACE(cube->m_nKind);
    ASSERT_NE(cube->m_pBeam, nullptr);
    for (const zyvMeshEffect* beam : cube->m_pBeam->m_apBeams) {
      ASSERT_NE(beam, nullptr);
      ASSERT_NE(beam->Model(), nullptr);
      const auto [known, added] = first_beam.emplace(cube->m_pBeam->m_szMeshFile, beam->Model());
      if (added) {
        EXPECT_TRUE(beam_vertices.insert(beam->Model()->vertex_buffer).second) << "another mesh shares";
        continue;
      }
      EXPECT_EQ(beam->Model()->vertex_buffer, known->second->vertex_buffer);
      EXPECT_NE(beam->Model()->frames, known->second->frames);
    }
    if (cube->m_pExplosion == nullptr) continue;
    ASSERT_EQ(cube->m_pExplosion->m_vChildren.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      ASSERT_NE(cube->m_pExplosion->m_vChildren[i]->Model(), nullptr);
      EXPECT_EQ(cube->m_pExplosion->m_vChildren[i]->Model()->vertex_buffer,
                first.m_pExplosion->m_vChildren[i]->Model()->vertex_buffer);
    }
  }
  EXPECT_GE(first_beam.size(), 5u);  // the plain beam and the four kinds' own
  EXPECT_NE(first.m_pExplosion->m_vChildren[0]->Model()->vertex_buffer,
            first.m_pExplosion->m_vChildren[1]->Model()->vertex_buffer);
}

TEST_F(CubeLoad, HostileCountsAreCut) {
  MakeMap({1});
  FillSection({1});
  field_.m_nKindCount = 100;  // more kinds than the field holds
  field_.m_nMaxNum[0] = -5;
  ASSERT_EQ(field_.Load(map_, 66.0f, 66.0f), 1);
  EXPECT_EQ(field_.m_nCubeCount, 0);
  field_.m_nMaxNum[0] = 1 << 30;  // only the frames that can be named are looked for
  ASSERT_EQ(field_.Load(map_, 66.0f, 66.0f), 1);
  EXPECT_EQ(field_.m_nCubeCount, 1);
}
