// Every item model the item codes name loads from its archive in the game folder, and is
// the model of its own entry (its main frame carries the entry's name).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "avatar/itemcodes.h"
#include "avatar/partloading.h"
#include "avatar/parttables.h"
#include "figure_scene.h"

namespace {

using ItemModels = FigureSceneTest;

TEST_F(ItemModels, EveryNamedModelLoadsFromItsArchive) {
  std::set<std::pair<std::string, std::string>> seen;
  auto check = [&](const char* archive, const std::string& path) {
    if (path.empty() || !seen.insert({archive, path}).second) return;
    zyvActor actor;
    ASSERT_EQ(LoadPartMesh(&actor, archive, path.c_str()), 1) << archive << " " << path;
    const std::string name = path.substr(path.rfind('\\') + 1);
    EXPECT_NE(zyvActor::MeshFindFrame(actor.Model(), name.c_str()), nullptr) << path;
  };
  for (int code = 11001; code <= 19001; ++code) check(ItemMeshArchive(code), ItemMeshPath(code));
  for (int e = 0; e < EVENT_PRESENT_COUNT; ++e) check(EventPresentArchive, EventPresentMeshPath(e));
  EXPECT_EQ(seen.size(), 15u + 49 + 40 + 35 + 5 + 53 + 4 + 2 + 7);
}

TEST_F(ItemModels, TheModelViewsArchiveHoldsTheAvatarsIdleModels) {
  for (int a = 0; a < AVATAR_COUNT; ++a) {
    zyvActor actor;
    EXPECT_EQ(LoadPartMesh(&actor, ".\\avatar_idle1.zga", CharacterMeshPath(AvatarMeshName(a)).c_str()), 1) << a;
  }
}

}  // namespace
