// The static objects on the data kit's spc map: placement on the map's named frames, the
// area test's probes and push-out normals for a player character in modes 0, 5 and 6
// and for any other asker, and rays through two objects.
#include <gtest/gtest.h>

#include <memory>

#include "match/zyvmap.h"
#include "match/zyvstaticobject.h"
#include "testsupport/engine_scene.h"
#include "testsupport/stand_ins.h"

namespace {

const char kArchive[] = ".\\Maps\\MAP_spc.zga";

// The kit's spc map places "SOpt01" at (-40, 0, -40), "SOpt02" at (40, 0, -40) and
// "SOpt03" at (-40, 0, 40); each object is a block of 4 by 4 by 4 units standing on its
// position, its height value 4.
class StaticObjects : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    map_.m_szMeshZGA = kArchive;
    map_.m_szMeshName = ".\\Maps\\MAP_spc.vmh";
    map_.Load(0);
    ASSERT_NE(map_.Model(), nullptr);
  }
  // Scene objects go before the device they live on.
  void TearDown() override {
    objects_.Release();
    map_.Release();
    holders_.reset();
    EngineSceneTest::TearDown();
  }
  void Load(std::initializer_list<const char*> points) {
    objects_.m_nCount = static_cast<INT>(points.size());
    objects_.m_szMeshZGA[0] = kArchive;
    INT j = 0;
    for (const char* point : points) {
      objects_.m_szMeshName[j] = j % 2 == 0 ? ".\\Maps\\SO_spc01.vmh" : ".\\Maps\\SO_spc02.vmh";
      objects_.m_szAnimName[j] = "0";
      objects_.m_szPntName[j++] = point;
    }
    objects_.Load(&map_);
  }

  struct Holders {
    zyvMap map;
    zyvStaticObject objects;
  };
  std::unique_ptr<Holders> holders_ = std::make_unique<Holders>();
  zyvMap& map_ = holders_->map;
  zyvStaticObject& objects_ = holders_->objects;
};

void ExpectAt(zyvActor* object, float x, float y, float z) {
  __KZVECTOR at;
  object->GetPosition(&at);
  EXPECT_FLOAT_EQ(at.x, x);
  EXPECT_FLOAT_EQ(at.y, y);
  EXPECT_FLOAT_EQ(at.z, z);
}

TEST_F(StaticObjects, EachStandsOnItsFrameAndWithoutOneAtTheOrigin) {
  Load({"SOpt01", "0", "SOpt03", "NoSuchPoint", ""});
  ASSERT_EQ(objects_.m_Objects.size(), 5u);
  EXPECT_STREQ(objects_.m_szName, "zyvStaticObj");
  ExpectAt(objects_.m_Objects[0], -40, 0, -40);
  ExpectAt(objects_.m_Objects[1], 0, 0, 0);
  ExpectAt(objects_.m_Objects[2], -40, 0, 40);
  ExpectAt(objects_.m_Objects[3], 0, 0, 0);
  ExpectAt(objects_.m_Objects[4], 0, 0, 0);
  for (zyvActor* object : objects_.m_Objects) EXPECT_NE(object->Model(), nullptr);
}

TEST_F(StaticObjects, APlayersProbesPickTheNormalOfTheFirstPointInside) {
  Load({"SOpt01"});
  PlayerLike player;
  // The block spans x and z from -42 to -38 and y from 0 to 4.
  struct Case {
    INT mode;
    __KZVECTOR at;
    bool hit;
    __KZVECTOR normal;
  };
  const Case cases[] = {
      // (x - 0.5, y + 0.5, z) is the first probe inside: pushed out toward +x.
      {0, {-37.6f, 0.5f, -40.0f}, true, {1, 0, 0}},
      {5, {-37.6f, 0.5f, -40.0f}, true, {1, 0, 0}},
      {6, {-37.6f, 0.5f, -40.0f}, false, {}},  // its ring at y - 1 lies under the block
      {6, {-37.6f, 1.5f, -40.0f}, true, {1, 0, 0}},
      // The low ring's (x, z + 0.5) comes first: pushed out toward -z.
      {0, {-40.0f, 1.5f, -42.4f}, true, {0, 0, -1}},
      {0, {-42.4f, 1.5f, -40.0f}, true, {-1, 0, 0}},
      {0, {-30.0f, 1.5f, -40.0f}, false, {}},
      {3, {-37.6f, 0.5f, -40.0f}, false, {}},  // no probes for another mode
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " at " << c.at.x << ", " << c.at.y << ", " << c.at.z);
    __KZVECTOR at = c.at;
    __KZVECTOR normal{9, 9, 9};
    zyvActor* hit = objects_.AreaTest(&player, nullptr, &at, nullptr, 1.0f, &normal, c.mode);
    if (!c.hit) {
      EXPECT_EQ(hit, nullptr);
      EXPECT_FLOAT_EQ(objects_.m_fContactTop, 0.0f);
      continue;
    }
    EXPECT_EQ(hit, &objects_);
    EXPECT_FLOAT_EQ(normal.x, c.normal.x);
    EXPECT_FLOAT_EQ(normal.y, c.normal.y);
    EXPECT_FLOAT_EQ(normal.z, c.normal.z);
    EXPECT_FLOAT_EQ(objects_.m_fContactTop, 4.0f) << "the frame's y plus its height value";
  }
}

TEST_F(StaticObjects, AnyOtherAskerIsTestedAtItsPositionAndGetsNoNormal) {
  Load({"SOpt01"});
  CubeLike cube;
  __KZVECTOR inside{-39.0f, 1.0f, -40.0f}, beside{-37.6f, 1.0f, -40.0f};
  __KZVECTOR normal{9, 9, 9};
  EXPECT_EQ(objects_.AreaTest(&cube, nullptr, &inside, nullptr, 1.0f, &normal, 0), &objects_);
  EXPECT_FLOAT_EQ(normal.x, 9.0f);
  EXPECT_EQ(objects_.AreaTest(&cube, nullptr, &beside, nullptr, 1.0f, &normal, 0), nullptr)
      << "a player's ring would reach the block from here";
}

TEST_F(StaticObjects, ARayThroughTwoObjectsReturnsTheNearer) {
  Load({"SOpt01", "SOpt02"});
  float nearest = 1000.0f;
  EXPECT_EQ(objects_.RayHit(nullptr, -60, 2, -40, 1, 0, 0, &nearest, nullptr, nullptr), objects_.m_Objects[0]);
  EXPECT_NEAR(nearest, 18.0f, 1e-3f);
  nearest = 1000.0f;
  EXPECT_EQ(objects_.RayHit(nullptr, 60, 2, -40, -1, 0, 0, &nearest, nullptr, nullptr), objects_.m_Objects[1]);
  EXPECT_NEAR(nearest, 18.0f, 1e-3f);
}

}  // namespace
