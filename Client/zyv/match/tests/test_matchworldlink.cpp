// The protocol client's link over the match world: the cube field from its pointer of
// the world (absent while the pointer is null), and no character or object the world
// does not hold yet.
#include <gtest/gtest.h>

#include "match/matchworld.h"
#include "match/matchworldlink.h"
#include "match/zyvcube.h"

namespace {

class WorldLink final : public MatchWorldLink {
 public:
  MatchHudLink* Hud() override { return nullptr; }
  MatchGauge* HpGauge() override { return nullptr; }
  MatchGauge* BoosterGauge() override { return nullptr; }
};

TEST(MatchWorldLink, HandsOutTheWorldsCubeFieldWhileItExists) {
  WorldLink link;
  EXPECT_EQ(link.CubeField(), nullptr);
  CubeField field;
  const __KZVECTOR at{-19.0f, 1.0f, -41.0f};
  zyvCubeObj* cube = field.Spawn(2, 3, at, nullptr);
  ASSERT_NE(cube, nullptr);
  g_pCubeField = &field;
  ASSERT_EQ(link.CubeField(), field.NetLink());
  EXPECT_EQ(link.CubeField()->FindCube(8, 3), static_cast<MatchCube*>(cube)) << "kind 2 has the key 8";
  EXPECT_EQ(link.CubeField()->FindCube(8, 4), nullptr);
  g_pCubeField = nullptr;
  EXPECT_EQ(link.CubeField(), nullptr);
  field.Release();

  INT count = -1;
  EXPECT_EQ(link.LocalCharacter(), nullptr);
  EXPECT_EQ(link.RemoteCharacters(&count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(link.Items(), nullptr);
  EXPECT_EQ(link.ItemBar(), nullptr);
  EXPECT_EQ(link.EventGroup(), nullptr);
  EXPECT_EQ(link.SpecialAttacks(), nullptr);
}

}  // namespace
