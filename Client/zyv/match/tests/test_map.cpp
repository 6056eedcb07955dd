// The map: rays against the ground's frame boxes (nearest wins; bone and helper frames
// skipped; an origin inside a frame's sphere still tests its box), the ground height,
// collisions against the map mesh, its motion, and the last-minute music cues.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "match/zyvmap.h"
#include "modelwriter.h"
#include "scratch_folder.h"
#include "shell/soundmanager.h"
#include "testsupport/engine_scene.h"
#include "testsupport/stand_ins.h"
#include "zgawriter.h"

namespace {

// Each box hangs under id 1, the root that ModelOf adds, so its own id must be another one. The
// box reaches one unit from its centre on each axis, so one at z 10 has its near face at 9.
modelwriter::Frame BoxFrame(const std::string& name, uint32_t id, float x, float y, float z) {
  modelwriter::Frame frame;
  frame.name = name;
  frame.id = id;
  frame.parent_id = 1;
  frame.local = modelwriter::Translation(x, y, z);
  frame.vertices = modelwriter::Square(32, -1, -1, 1, 1, -1, 0);
  return frame;
}

// Keeps the box's vertices and changes just the type, so a ray or a mover would hit it if the type
// were not looked at.
modelwriter::Frame HelperFrame(const std::string& name, uint32_t id, float x, float y, float z) {
  modelwriter::Frame frame = BoxFrame(name, id, x, y, z);
  frame.type = 1;
  return frame;
}

// The root comes first in the list and carries the height, which the ground model uses as its
// ground height. The frames come in by value, so moving them out leaves the caller's own list
// alone.
modelwriter::Model ModelOf(const std::string& name, std::vector<modelwriter::Frame> frames, float height) {
  modelwriter::Model model;
  model.name = name;
  modelwriter::Frame root;
  root.name = name + "_Root";
  root.id = 1;
  root.type = 1;
  root.height = height;
  model.resources = {modelwriter::Resource{}};
  model.frames = {root};
  for (modelwriter::Frame& frame : frames) model.frames.push_back(std::move(frame));
  return model;
}

// Boxes of 2 units along +z: a helper at 5 and a bone at 3 (both passed over), the near
// box at 10 and the far one at 20; the root holds the ground height 1.5.
modelwriter::Model GroundModel() {
  modelwriter::Frame bone = BoxFrame("Bone", 5, 0, 0, 3);
  // An index of 0 already makes the frame a bone; in all else it is an ordinary box that a ray
  // could hit.
  bone.bone_index = 0;
  return ModelOf("Ground",
                 {BoxFrame("Near", 2, 0, 0, 10), BoxFrame("Far", 3, 0, 0, 20), HelperFrame("Helper", 4, 0, 0, 5), bone},
                 1.5f);
}

// A collision box at x = 10 and a helper at x = -10.
modelwriter::Model MapModel() {
  return ModelOf("Map", {BoxFrame("Wall", 2, 10, 0, 0), HelperFrame("ch01", 3, -10, 0, 0)}, 0.0f);
}

// Loads a real map and its ground from an archive written for each test. The ground's name is
// never set on the map: Load finds MAP1_ground.vmh in the same archive by itself.
class MapTest : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    ZgaWriteOptions options;
    options.dot_entries = true;  // members are found through "."
    archive_ = folder_.Write(
        "map.zga",
        ZgaBuildArchive({ZgaDirectory("Maps", {ZgaFile("map.vmh", modelwriter::WriteVmh(MapModel())),
                                               ZgaFile("MAP1_ground.vmh", modelwriter::WriteVmh(GroundModel()))})},
                        options));
    map_ = std::make_unique<zyvMap>();
    // The map keeps a pointer and no copy, so the path lives in a member declared before map_ and
    // outlives it.
    map_->m_szMeshZGA = archive_.c_str();
    map_->m_szBaseDir = ".\\Maps\\";
    map_->m_szMeshName = ".\\Maps\\map.vmh";
    map_->Load(0);
    ASSERT_NE(map_->Model(), nullptr);
    ASSERT_NE(map_->m_pGround->Model(), nullptr);
  }
  void TearDown() override {
    // The models go before the engine scene they were loaded in is torn down.
    map_->Release();
    map_.reset();
    EngineSceneTest::TearDown();
  }
  // Sends a ray along z from the point ox, 0, oz. nearest works both ways: it goes in as the limit
  // and comes back as the distance of the hit, or unchanged when there is none.
  zyvActor* Ray(float oz, float dz, float* nearest, __KZVECTOR* normal = nullptr, float ox = 0.0f) {
    return map_->RayHit(nullptr, ox, 0.0f, oz, 0.0f, 0.0f, dz, nearest, nullptr, normal);
  }

  ScratchFolder folder_;
  std::string archive_;
  std::unique_ptr<zyvMap> map_;
};

TEST_F(MapTest, RaysHitTheNearestGroundBoxPassingHelpersAndBones) {
  float nearest = 1000.0f;
  __KZVECTOR normal{0, 0, 0};
  EXPECT_EQ(Ray(0.0f, 1.0f, &nearest, &normal), map_.get());
  EXPECT_NEAR(nearest, 9.0f, 1e-4f) << "the near box's face, not the helper at 5 or the bone at 3";
  EXPECT_NEAR(normal.z, -1.0f, 1e-5f) << "the normal of the face hit";

  nearest = 1000.0f;
  // From 15 the near box lies behind, and the far box's face at 19 is 4 units ahead.
  EXPECT_EQ(Ray(15.0f, 1.0f, &nearest), map_.get());
  EXPECT_NEAR(nearest, 4.0f, 1e-4f) << "the far box, from between the two";

  nearest = 5.0f;
  EXPECT_EQ(Ray(0.0f, 1.0f, &nearest), nullptr) << "not nearer than the distance passed in";
  EXPECT_FLOAT_EQ(nearest, 5.0f);

  nearest = 1000.0f;
  // The boxes reach x = 1, so a ray at x = 3 passes them all and the limit stays as it was.
  EXPECT_EQ(Ray(0.0f, 1.0f, &nearest, nullptr, 3.0f), nullptr) << "beside every box";
  EXPECT_FLOAT_EQ(nearest, 1000.0f);
}

// The box's half size of 1 gives a sphere of radius 1.73, and the origin at 8.5 is inside it but
// still outside the box. The face at 9 is half a unit ahead and must not be lost because of the
// sphere.
TEST_F(MapTest, ARayStartingInsideAFramesSphereStillTestsItsBox) {
  float nearest = 1000.0f;
  EXPECT_EQ(Ray(8.5f, 1.0f, &nearest), map_.get());  // 1.5 from the centre, the sphere's radius is 1.73
  EXPECT_NEAR(nearest, 0.5f, 1e-4f);
}

// The height is the same at both places because it comes from the ground's root and not from the
// point asked for. A map with no names set loads no ground and answers 0.
TEST_F(MapTest, TheGroundHeightIsTheGroundRootsAndZeroWithoutAGround) {
  EXPECT_FLOAT_EQ(map_->GetGroundHeight(0.0f, 0.0f), 1.5f);
  EXPECT_FLOAT_EQ(map_->GetGroundHeight(-50.0f, 30.0f), 1.5f);
  zyvMap bare;
  bare.Load(0);
  EXPECT_FLOAT_EQ(bare.GetGroundHeight(0.0f, 0.0f), 0.0f);
  bare.Release();
}

TEST_F(MapTest, CollisionFramesStopMoversAndAPlayerIsTestedAtItsFeet) {
  PlayerLike player;
  CubeLike cube;
  __KZVECTOR at{10.0f, 0.5f, 0.0f};
  EXPECT_EQ(map_->CollisionTest(&cube, &at, 5.0f, nullptr, nullptr), map_.get());
  // The wall's top is at y = 1, so a cube tested at 5.5 passes over it. A player at the same point
  // is lowered first and hits; the lowering works on a copy.
  __KZVECTOR raised{10.0f, 5.5f, 0.0f};
  EXPECT_EQ(map_->CollisionTest(&cube, &raised, 5.0f, nullptr, nullptr), nullptr);
  EXPECT_EQ(map_->CollisionTest(&player, &raised, 5.0f, nullptr, nullptr), map_.get()) << "lowered by its height";
  EXPECT_FLOAT_EQ(raised.y, 5.5f) << "the asker's point stays";
  // The very centre of the helper's box, so a miss here can only come from the frame being passed
  // over.
  __KZVECTOR helper{-10.0f, 0.0f, 0.0f};
  EXPECT_EQ(map_->CollisionTest(&cube, &helper, 1.0f, nullptr, nullptr), nullptr) << "a helper never collides";
}

// The data kit's spc map: a motion named, or "0" for none.
TEST_F(MapTest, AnAnimNameOfZeroLoadsNoMotion) {
  for (const char* motion : {"0", ".\\Maps\\MAP_spc.van"}) {
    SCOPED_TRACE(motion);
    zyvMap kit;
    kit.m_szMeshZGA = kit.m_szAnimZGA = ".\\Maps\\MAP_spc.zga";
    kit.m_szMeshName = ".\\Maps\\MAP_spc.vmh";
    kit.m_szAnimName = motion;
    kit.Load(0);
    ASSERT_NE(kit.Model(), nullptr);
    EXPECT_NE(zyvActor::MeshFindFrame(kit.Model(), "ch16"), nullptr);
    // The first character is enough to tell the two names apart, as the real motion's path starts
    // with a dot.
    if (motion[0] == '0') {
      EXPECT_EQ(kit.m_pMesh->m_pAnimation, nullptr);
    } else {
      ASSERT_NE(kit.m_pMesh->m_pAnimation, nullptr);
      ASSERT_NE(kit.m_pMesh->m_pAnimation->current, nullptr) << "motion 0 chosen";
      EXPECT_EQ(kit.m_pMesh->m_pAnimation->current->loop, 1);
    }
    kit.Release();
  }
}

class MapMusic : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be set before Init, so that sound runs without a device. The last argument, 0, keeps a
    // driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    sound_.Init();
    g_pSoundManager = &sound_;
    // Set before Load, because Load starts the music that carries the map's index as its sound
    // number.
    map_.m_nMapIndex = 3;
    map_.Load(0);
  }
  void TearDown() override {
    // The map is released while the sound manager still runs, and the global pointer is cleared
    // last, before sound_ itself goes away.
    map_.Release();
    sound_.Shutdown();
    g_pSoundManager = nullptr;
  }
  SoundManager sound_;
  zyvMap map_;
};

// The wait is counted by Update and starts with StartMusic: 1.0 and 0.69 make 1.69 s, still short
// of 1.7, and 0.02 more makes 1.71 and starts the music. The cue is 1 while waiting and 2 once
// done.
TEST_F(MapMusic, TheHurryUpMusicStartsOnce1Point7SecondsAfterTheJingle) {
  const int hurry_up = 3 + MAP_HURRY_UP_OFFSET;
  EXPECT_EQ(sound_.IsPlaying(3), 1) << "the map's music plays from the load";
  // Five seconds pass before the cue is set and must not count towards the wait.
  map_.Update(5.0f);
  EXPECT_EQ(sound_.IsPlaying(hurry_up), 0) << "no cue before StartMusic";
  map_.StartMusic();
  EXPECT_EQ(sound_.IsPlaying(3), 0);
  EXPECT_EQ(sound_.IsPlaying(MAP_SOUND_JINGLE), 1);
  map_.Update(1.0f);
  map_.Update(0.69f);
  EXPECT_EQ(sound_.IsPlaying(hurry_up), 0) << "1.69 s";
  EXPECT_EQ(map_.m_nMusicCue, 1);
  map_.Update(0.02f);
  EXPECT_EQ(sound_.IsPlaying(hurry_up), 1) << "1.71 s";
  EXPECT_EQ(map_.m_nMusicCue, 2);
  // Stopped by hand, so that a second start in the next Update would be noticed.
  sound_.Stop(hurry_up);
  map_.Update(1.0f);
  EXPECT_EQ(sound_.IsPlaying(hurry_up), 0) << "only once";
  map_.StartAmbientSound();
  EXPECT_EQ(sound_.IsPlaying(MAP_SOUND_COUNTDOWN), 1);
  EXPECT_EQ(map_.m_bCountdownPlayed, 1);
}

}  // namespace
