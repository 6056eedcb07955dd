// The bean factory's data in the kit: each picture at least as large as the farthest
// source rectangle the screen reads from it, the mechro panel also among the common ones;
// the machine, a bean and the arm load as mesh effects with their motions, and the preview
// robot's factory motions load.
#include <gtest/gtest.h>

#include <string>

#include "avatar/partloading.h"
#include "avatar/tests/figure_scene.h"
#include "fx/zyvmesheffect.h"
#include "kzfile.h"
#include "kzzga.h"

namespace {

struct Picture {
  const char* name;
  unsigned width, height;
};

// A PNG's header chunk holds the width and the height, big-endian, at bytes 16 and 20.
void ExpectCovers(const char* archiveName, const char* folder, const Picture& picture) {
  SCOPED_TRACE(picture.name);
  __KZZGA* archive = nullptr;
  ASSERT_TRUE(KZOpenZGA(&archive, archiveName));
  unsigned char* bytes = nullptr;
  const std::string name = std::string(folder) + picture.name;
  const DWORD size = KZFileBufferRead(archive, name.c_str(), &bytes);
  ASSERT_GT(size, 24u);
  const auto be32 = [&](int at) {
    return (unsigned(bytes[at]) << 24) | (unsigned(bytes[at + 1]) << 16) | (unsigned(bytes[at + 2]) << 8) |
           bytes[at + 3];
  };
  EXPECT_GE(be32(16), picture.width);
  EXPECT_GE(be32(20), picture.height);
  KZFileBufferRelease(bytes);
  KZCloseZGA(archive);
}

TEST(FactoryData, ThePicturesCoverTheirRectangles) {
  const Picture pictures[] = {
      {"Factory_bg.png", 1024, 768},  {"Factory_btn.png", 1024, 410}, {"ui_factory_btn1.png", 624, 224},
      {"eggro_spark.png", 900, 1000}, {"factory_ef.png", 512, 256},   {"Factory_pop.png", 833, 471},
      {"P_useRemove.png", 473, 200},  {"P_insertBean.png", 473, 350}, {"ui_tip_factory.png", 180, 70},
      {"ui_pop_button.png", 91, 126},
  };
  for (const Picture& picture : pictures) ExpectCovers(".\\Textures\\factory.zga", ".\\Textures\\", picture);
  // The common pictures lie at the archive's top.
  ExpectCovers(".\\Textures\\commons.zga", "", {"Factory_pop.png", 833, 471});
}

class FactoryModels : public FigureSceneTest {};

TEST_F(FactoryModels, TheMachineBeansAndArmLoadWithTheirMotions) {
  const char kMeshes[] = ".\\Meshs\\Character\\BeanFactory.zga";
  const char kMotions[] = ".\\Animations\\bean_factory.zga";
  const struct {
    const char* mesh;
    const char* motion;
  } parts[] = {
      {".\\Meshs\\Character\\BeanFactory.vmh", ".\\Animations\\BeanFactory_motions.van"},
      {".\\Meshs\\Character\\Bean.vmh", ".\\Animations\\Bean.van"},
      {".\\Meshs\\Character\\arm.vmh", ".\\Animations\\arm.van"},
      {".\\Meshs\\Character\\BeanFactory.vmh", ".\\Animations\\bean_factory_motions.van"},
      {".\\Meshs\\Character\\BeanFactory.vmh", ".\\Animations\\bean_factory_motions_hand.van"},
  };
  for (const auto& part : parts) {
    SCOPED_TRACE(part.motion);
    zyvMeshEffect effect;
    EXPECT_EQ(LoadPartMesh(&effect, kMeshes, part.mesh), 1);
    EXPECT_NE(effect.Model(), nullptr);
    EXPECT_EQ(LoadPartMotion(&effect, kMotions, part.motion), 1);
  }
}

}  // namespace
