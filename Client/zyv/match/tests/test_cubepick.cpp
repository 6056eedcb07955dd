// The cube field's aim pick walks the cells along the ray: it must name the cube, the
// distance and the normal that asking every cube in the field's order names, ties going
// to the cube first in the list, for rays along cell edges, from outside the grid,
// straight down a stack, missing everything, and with cubes that stand off their cell.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "match/zyvcube.h"
#include "modelwriter.h"
#include "testsupport/engine_scene.h"
#include "testsupport/map_model.h"
#include "vyrvmh.h"

namespace {

struct Ray {
  const char* name;
  Vec3 origin;
  Vec3 direction;
  float nearest = 1000.0f;
  int skip = -1;  // the slot of a cube the pick passes by
};

struct PickAnswer {
  zyvActor* cube;
  float nearest;
  Vec3 normal;
};

class CubePick : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    // The kit's meshes of every kind become the field's templates; the empty map gives
    // no cube of its own.
    modelwriter::Model model = MapWithRootOnly();
    const std::string bytes = modelwriter::WriteVmh(model);
    void* map = nullptr;
    ASSERT_TRUE(VYRCreateVMH(&map, bytes.data(), static_cast<DWORD>(bytes.size()), 0));
    map_ = static_cast<__VYRVMHMODEL*>(map);
    field_.m_pBaseDir = Text(".\\Meshs\\Cube\\");
    field_.m_nKindCount = CUBE_KIND_COUNT;
    char text[64];
    for (int kind = 0; kind < CUBE_KIND_COUNT; ++kind) {
      field_.m_nMaxNum[kind] = 1;
      snprintf(text, sizeof(text), ".\\Meshs\\Cube\\cube%02d.vmh", kind);
      field_.m_pMeshName[kind] = Text(text);
      snprintf(text, sizeof(text), ".\\Meshs\\Cube\\cube%02d.van", kind);
      field_.m_pAnimName[kind] = Text(text);
      field_.m_pPntName[kind] = Text("None_");
    }
    ASSERT_EQ(field_.Load(map_, 66.0f, 66.0f), 1);
    ASSERT_TRUE(field_.m_Cubes.empty());
  }
  void TearDown() override {
    field_.Release();
    if (map_ != nullptr) KZInterfaceClose(map_);
    EngineSceneTest::TearDown();
  }
  char* Text(const std::string& text) {
    store_.push_back(text);
    return store_.back().data();
  }
  zyvCubeObj* Cube(INT kind, INT column, INT row, UINT layer) {
    const INT number = static_cast<INT>(field_.m_Cubes.size());
    zyvCubeObj* cube = field_.Spawn(kind, number, CubeCellCentre(layer, column + kCubeGridSize * row), nullptr);
    EXPECT_NE(cube, nullptr);
    EXPECT_NE(cube->Model(), nullptr);
    return cube;
  }
  zyvActor* Skipped(const Ray& ray) const { return ray.skip >= 0 ? field_.m_Cubes[ray.skip] : nullptr; }

  PickAnswer Pick(const Ray& ray) {
    PickAnswer answer{nullptr, ray.nearest, Vec3(7.0f, 7.0f, 7.0f)};
    const Vec3& o = ray.origin;
    const Vec3& d = ray.direction;
    answer.cube = field_.RayHit(nullptr, o.x, o.y, o.z, d.x, d.y, d.z, &answer.nearest, Skipped(ray), &answer.normal);
    return answer;
  }
  // Every cube asked in the field's order, the nearest kept: what the pick must answer.
  PickAnswer AskEveryCube(const Ray& ray) {
    PickAnswer answer{nullptr, ray.nearest, Vec3(7.0f, 7.0f, 7.0f)};
    const Vec3& o = ray.origin;
    const Vec3& d = ray.direction;
    for (zyvCubeObj* cube : field_.m_Cubes) {
      if (cube->IsDisabled()) continue;
      float distance = answer.nearest;
      if (cube->RayHit(nullptr, o.x, o.y, o.z, d.x, d.y, d.z, &distance, Skipped(ray), &answer.normal) == nullptr)
        continue;
      if (distance >= 0.0f && distance < answer.nearest) {
        answer.nearest = distance;
        answer.cube = cube;
      }
    }
    return answer;
  }
  // The pick and the walk over every cube agree; the cube both name.
  zyvActor* ExpectSameAnswer(const Ray& ray) {
    SCOPED_TRACE(ray.name);
    const PickAnswer expected = AskEveryCube(ray);
    const PickAnswer picked = Pick(ray);
    EXPECT_EQ(picked.cube, expected.cube);
    EXPECT_EQ(picked.nearest, expected.nearest);
    EXPECT_TRUE(picked.normal.Equals(expected.normal))
        << picked.normal.x << " " << picked.normal.y << " " << picked.normal.z;
    return picked.cube;
  }

  std::deque<std::string> store_{};  // grows without moving the texts the field points into
  __VYRVMHMODEL* map_ = nullptr;
  CubeField field_;
};

Vec3 Unit(float x, float y, float z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  return Vec3(x / length, y / length, z / length);
}

}  // namespace

TEST_F(CubePick, NamesWhatAskingEveryCubeNames) {
  // Rows of cubes one, two and four layers high, every kind among them, with gaps.
  for (INT column = 20; column < 46; column += 2) {
    for (INT row = 20; row < 40; row += 3) {
      const INT kind = (column + row) % CUBE_KIND_COUNT == 4 ? 0 : (column + row) % CUBE_KIND_COUNT;
      const UINT height = 1 + static_cast<UINT>((column * 7 + row) % 4);
      for (UINT layer = 1; layer <= height; layer += height == 4 ? 3 : 1) Cube(kind, column, row, layer);
    }
  }
  // Two cubes side by side, the one farther along +x first in the list: a ray straight
  // down on their shared edge meets both at once.
  zyvCubeObj* east = Cube(0, 11, 11, 1);
  zyvCubeObj* west = Cube(0, 10, 11, 1);
  // A cube placed far from the cell it is listed in (as a reported position places it
  // before its frame finds its cell), one off the field, and a broken one.
  zyvCubeObj* sliding = Cube(0, 5, 30, 1);
  sliding->SetPosition(sliding->m_vPosition.x + 21.0f, sliding->m_vPosition.y, sliding->m_vPosition.z);
  zyvCubeObj* outside = Cube(2, 0, 50, 1);
  outside->SetPosition(-90.0f, 1.0f, outside->m_vPosition.z);
  zyvCubeObj* broken = Cube(0, 12, 11, 1);
  broken->m_bDisabled = 1;
  // A cube at its pulse's largest reaches past its cell.
  zyvCubeObj* grown = Cube(2, 14, 5, 1);
  grown->SetScale(1.1f, 1.1f, 1.1f);
  const Vec3 beside_grown(grown->m_vPosition.x - 1.05f, 30.0f, grown->m_vPosition.z);

  const float edge_x = CubeCellCentre(1, 11 + kCubeGridSize * 11).x - 1.0f;
  const float edge_z = CubeCellCentre(1, 11 * kCubeGridSize).z - 1.0f;
  const Vec3 slid = sliding->m_vPosition;
  const Ray named[] = {
      {"down on the shared edge", Vec3(edge_x, 30.0f, edge_z + 1.0f), Vec3(0.0f, -1.0f, 0.0f)},
      {"along the cells' edge", Vec3(-90.0f, 1.0f, CubeCellCentre(1, 23 * kCubeGridSize).z - 1.0f), Unit(1, 0, 0)},
      {"along a diagonal of corners", Vec3(-66.0f, 1.5f, -66.0f), Unit(1, 0, 1)},
      {"from outside the grid into it", Vec3(-200.0f, 3.0f, -1.5f), Unit(1, 0.01f, 0.05f)},
      {"from far along a row", Vec3(-60000.0f, 1.0f, CubeCellCentre(1, 26 * kCubeGridSize).z), Unit(1, 0, 0),
       100000.0f},
      {"from farther than the walk takes", Vec3(-1.0e8f, 1.0f, CubeCellCentre(1, 26 * kCubeGridSize).z), Unit(1, 0, 0),
       2.0e8f},
      {"from outside away from it", Vec3(-200.0f, 3.0f, -1.5f), Unit(-1, 0, 0.2f)},
      {"above every cube", Vec3(-90.0f, 40.0f, -20.0f), Unit(1, 0, 0.3f)},
      {"down a four-high stack",
       Vec3(CubeCellCentre(1, 24 + kCubeGridSize * 26).x, 50.0f, CubeCellCentre(1, 24 + kCubeGridSize * 26).z),
       Unit(0, -1, 0)},
      {"up from under the floor", Vec3(-20.0f, -10.0f, -20.0f), Unit(0.02f, 1, 0.01f)},
      {"at the sliding cube", Vec3(slid.x, 1.0f, slid.z - 30.0f), Unit(0, 0, 1)},
      {"at the cube off the field", Vec3(-90.0f, 1.0f, 100.0f), Unit(0, 0, -1)},
      {"through the broken cube", Vec3(CubeCellCentre(1, 12 + kCubeGridSize * 11).x, 30.0f, edge_z + 1.0f),
       Unit(0, -1, 0)},
      {"down just beside a grown cube", beside_grown, Unit(0, -1, 0)},
      {"stopped short of every cube", Vec3(-90.0f, 1.0f, -20.0f), Unit(1, 0, 0.2f), 5.0f},
      {"past the first cube it meets", Vec3(-90.0f, 1.0f, -20.0f), Unit(1, 0, 0.2f), 1000.0f, 0},
  };
  auto answer = [&](const char* name) -> zyvActor* {
    for (const Ray& ray : named)
      if (std::string(ray.name) == name) return ExpectSameAnswer(ray);
    ADD_FAILURE() << name;
    return nullptr;
  };
  for (const Ray& ray : named) ExpectSameAnswer(ray);
  EXPECT_EQ(answer("down on the shared edge"), east);
  EXPECT_NE(west, nullptr);
  EXPECT_EQ(answer("at the sliding cube"), sliding);
  EXPECT_EQ(answer("at the cube off the field"), outside);
  EXPECT_EQ(answer("down just beside a grown cube"), grown);
  EXPECT_NE(answer("from far along a row"), nullptr);
  EXPECT_EQ(answer("from far along a row"), answer("from farther than the walk takes"));
  for (const char* miss : {"from outside away from it", "above every cube", "stopped short of every cube"})
    EXPECT_EQ(answer(miss), nullptr) << miss;

  // Rays from all around and inside the arena: half aimed at a point among the cubes,
  // the others in any direction, some along the axes.
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> place(-80.0f, 80.0f), height(-4.0f, 24.0f), turn(-1.0f, 1.0f);
  std::uniform_real_distribution<float> among(-28.0f, 28.0f), low(0.0f, 8.0f);
  int hits = 0;
  for (int i = 0; i < 3000; ++i) {
    const Vec3 origin(place(random), height(random), place(random));
    Vec3 direction = Unit(turn(random), turn(random) * 0.5f, turn(random));
    if (i % 2 == 0) direction = Unit(among(random) - origin.x, low(random) - origin.y, among(random) - origin.z);
    if (i % 10 == 1) direction = Unit(direction.x, 0.0f, 0.0f);
    if (i % 10 == 3) direction = Unit(0.0f, 0.0f, direction.z);
    SCOPED_TRACE(i);
    if (ExpectSameAnswer(Ray{"sweep", origin, direction}) != nullptr) ++hits;
  }
  EXPECT_GT(hits, 1000);
}
