// Cube explosions: the burst's timeline, the beams' launch table, and the beams flying
// through the shell's world query among stand-in players, cubes and static objects:
// who is told, who is credited, where a beam ends; the ice trail and the ready glow.
#include <d3d9test.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "angles.h"
#include "arena_scene.h"
#include "fx/zyvcubeexplo.h"
#include "kzzga.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "shell/worldquery.h"
#include "testsupport/stand_ins.h"

namespace {

// Compares the components one by one within an absolute tolerance. A failure is reported at the
// lines in here, so callers that loop add a SCOPED_TRACE to say which case failed. Positions
// reached by adding up frame steps are given a wider tolerance than the default.
void ExpectPieceVector(const __KZVECTOR& v, float x, float y, float z, float tolerance = 1e-4f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

// The result is an index into the burst's children, or -1 when no cloud is due. Child 2 is due
// strictly between 0.2 and 0.3 s and child 3 strictly between 0.4 and 0.5 s. Children 0 and 1
// never appear here, since Fire launches them itself.
TEST(CubeBurstTimeline, TheCloudWindowsExcludeTheirBounds) {
  const struct {
    float timer;
    int cloud;
  } cases[] = {{0.1f, -1}, {0.2f, -1}, {0.21f, 2}, {0.29f, 2}, {0.3f, -1}, {0.35f, -1},
               {0.4f, -1}, {0.41f, 3}, {0.49f, 3}, {0.5f, -1}, {1.0f, -1}};
  for (const auto& c : cases) EXPECT_EQ(CubeBurstCloudAt(c.timer), c.cloud) << c.timer;
}

TEST(CubeBeamTable, StartsDirectionsDistancesAndRotations) {
  // The cube stands at (10, 2, 30) in each case, so every start lies one unit from it along the
  // beam's direction. The -z row has turned false: its zero yaw is not meant to be applied, and
  // Fire leaves that beam's rotation alone.
  const struct {
    int beam;
    Vec3 start, direction;
    bool turned;
    float yaw;
  } cases[] = {
      {CUBE_BEAM_MINUS_X, {9, 2, 30}, {-1, 0, 0}, true, kPi / 2},
      {CUBE_BEAM_PLUS_X, {11, 2, 30}, {1, 0, 0}, true, 3 * kPi / 2},
      {CUBE_BEAM_MINUS_Z, {10, 2, 29}, {0, 0, -1}, false, 0.0f},
      {CUBE_BEAM_PLUS_Z, {10, 2, 31}, {0, 0, 1}, true, kPi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.beam);
    // A range of 3 cells gives 3 x 2 = 6 units. The distance counts from the start, which is
    // already one unit out, so such a beam ends 7 units from the cube.
    const CubeBeamLaunch launch = CubeBeamLaunchFor(c.beam, 10, 2, 30, 3);
    ExpectPieceVector(launch.start, c.start.x, c.start.y, c.start.z);
    ExpectPieceVector(launch.direction, c.direction.x, c.direction.y, c.direction.z);
    EXPECT_FLOAT_EQ(launch.max_distance, 6.0f) << "two units a cell";
    EXPECT_EQ(launch.turned, c.turned);
    ExpectPieceVector(launch.rotation, 0, c.yaw, 0);
  }
  // No cell on that side: across the whole arena rather than forever.
  EXPECT_FLOAT_EQ(CubeBeamLaunchFor(CUBE_BEAM_PLUS_X, 0, 0, 0, 0).max_distance, 132.0f);
  // The cell bytes are unsigned.
  EXPECT_FLOAT_EQ(CubeBeamLaunchFor(CUBE_BEAM_PLUS_X, 0, 0, 0, 255).max_distance, 510.0f);
}

TEST(CubeBeamTable, TheBeamKindChoosesTheMesh) {
  // Null means that the kind has no mesh of its own, which holds for 0 to 2 and for 7, past the
  // end of the table. Create then falls back to CubeExplosion.vmh, as
  // CreateLoadsTheMeshOfTheBeamKind checks for kinds 0 to 2.
  const struct {
    int kind;
    const char* mesh;
  } cases[] = {{0, nullptr},
               {1, nullptr},
               {2, nullptr},
               {3, ".\\Effects\\CubeScaleFx.vmh"},
               {4, ".\\Effects\\CubeScaleS.vmh"},
               {5, ".\\Effects\\CubeIce.vmh"},
               {6, ".\\Effects\\Cubechange01.vmh"},
               {7, nullptr}};
  for (const auto& c : cases) {
    const char* mesh = CubeBeamMeshFor(c.kind);
    if (c.mesh == nullptr)
      EXPECT_EQ(mesh, nullptr) << c.kind;
    else
      EXPECT_STREQ(mesh, c.mesh) << c.kind;
  }
}

// ---- on the engine, with the kit's writers' archives ----

struct PieceHit {
  // For a cube's beam this is the beam itself, not the effect that fired it; the effect is reached
  // through the hitter's m_pOwner.
  zyvActor* hitter;
  __KZVECTOR position;
};

// A player character that records what hits it.
class PlayerTarget : public StandIn<classzyvPC> {
 public:
  void OnHit(zyvActor* hitter, __KZVECTOR* position, const __KZVECTOR*) override {
    // The position is copied, so a recorded hit stays valid after the call. It is dereferenced
    // unchecked: whoever reports a hit must pass a position.
    hits.push_back({hitter, *position});
  }
  std::vector<PieceHit> hits;
};
// Counts the times it is told of a hit. The count is expected to stay at 0, because a beam ends at
// a cube without calling its OnHit.
class CubeTarget : public StandIn<classzyvCubeObj> {
 public:
  void OnHit(zyvActor*, __KZVECTOR*, const __KZVECTOR*) override { ++told; }
  int told = 0;
};
// Derives straight from zyvActor, without the StandIn that marks the player and cube targets, so a
// beam meets an actor that is neither.
class StaticTarget : public zyvActor {
 public:
  void OnHit(zyvActor*, __KZVECTOR*, const __KZVECTOR*) override { ++told; }
  int told = 0;
};

// The map's place in the world query: reports the actor standing within one unit of
// the tested point, by ray the first one the ray passes within one unit of.
class Arena : public zyvActor {
 public:
  struct Spot {
    zyvActor* actor;
    Vec3 at;
  };
  // Returns the first match in list order, not the nearest. The limit is strict: a spot exactly
  // 1.0 away is not met, which decides the frame of the hit in the ice test. The mover is passed
  // over so that it cannot meet itself; the radius and the remaining arguments are ignored.
  zyvActor* CollisionTest(zyvActor* mover, __KZVECTOR* position, float, __KZVECTOR*, void*) override {
    for (const Spot& spot : spots) {
      const Vec3 d(position->x - spot.at.x, position->y - spot.at.y, position->z - spot.at.z);
      if (spot.actor != mover && d.Length() < 1.0f) return spot.actor;
    }
    return nullptr;
  }
  // The value behind nearest goes both ways: on entry it is the farthest distance that counts, on
  // return the distance of the actor found, and it stays unchanged when the result is null.
  zyvActor* RayHit(VYRIPICKRAY*, float ox, float oy, float oz, float dx, float dy, float dz, float* nearest,
                   zyvActor* skip, __KZVECTOR*) override {
    zyvActor* found = nullptr;
    for (const Spot& spot : spots) {
      if (spot.actor == skip) continue;
      // Projects the spot onto the ray, which gives a distance only for a direction of length 1.
      // From the origin along +x, a spot at (4, 0, 0.5) gives along = 4 and a closest point of (4,
      // 0, 0), half a unit off, so it is hit.
      const float along = (spot.at.x - ox) * dx + (spot.at.y - oy) * dy + (spot.at.z - oz) * dz;
      const Vec3 closest(ox + dx * along, oy + dy * along, oz + dz * along);
      const Vec3 d(closest.x - spot.at.x, closest.y - spot.at.y, closest.z - spot.at.z);
      // A negative value lies behind the origin. Because *nearest shrinks with each find, the loop
      // ends with the closest spot whatever the list order; of two at the same distance the
      // earlier one stays.
      if (along >= 0.0f && along < *nearest && d.Length() < 1.0f) {
        *nearest = along;
        found = spot.actor;
      }
    }
    return found;
  }
  std::vector<Spot> spots;
};

std::string Member(const char* name) { return std::string(".\\Effects\\") + name; }

class CubeExploTest : public ArenaSceneTest {
 protected:
  void SetUp() override {
    ArenaSceneTest::SetUp();
    // The arena takes the first place and the other six stay null, so the spots of a test are the
    // only actors the world is given to find.
    world_.Init(&arena_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Closed before the scene is torn down, the reverse of the order in SetUp.
    world_.Close();
    ArenaSceneTest::TearDown();
  }
  // A cube's beams as the cube makes and fires them.
  std::unique_ptr<zyvCubeExploM> Beams(int kind, zyvActor* credited) {
    auto beams = std::make_unique<zyvCubeExploM>();
    // Set before Create, which picks the mesh by this kind.
    beams->m_nBeamKind = kind;
    beams->Create();
    beams->m_pCredited = credited;
    return beams;
  }
  // The arguments after the effect are x, z and the range in cells, with y fixed at 0. The ranges
  // must be set before Fire, which turns them into the beams' distances. The kind goes back to 0
  // here, so a test that needs it in flight has to set it again afterwards.
  static void FireAt(zyvCubeExploM* beams, float x, float z, int range, WorldQuery* world) {
    beams->SetParams(range, range, range, range);
    beams->m_nBeamKind = 0;
    beams->Fire(x, 0.0f, z);
    beams->SetWorld(world);
  }
  // Returns the number of frames run until the effect turned inactive. The limit keeps a beam that
  // never ends from hanging the test; callers check m_bActive to tell the two outcomes apart.
  static int Run(zyvCubeExploM* beams, int frames) {
    int ran = 0;
    while (beams->m_bActive && ran < frames) {
      beams->Update(0.02f);  // half a unit a frame
      ++ran;
    }
    return ran;
  }

  // Declared before world_, which holds a pointer to it, so it is destroyed after it.
  Arena arena_;
  WorldQuery world_;
};

TEST_F(CubeExploTest, TheBurstMakesALightAndThreeCloudsThatStartFinished) {
  zyvCubeExplo burst;
  burst.SetFiles(nullptr, nullptr);
  ASSERT_EQ(burst.m_vChildren.size(), 4u);
  // The order of the children is fixed: the light at 0, then the clouds at 1 to 3.
  // CubeBurstCloudAt returns indices into this same order.
  const float lives[4] = {0.4f, 0.8f, 0.8f, 0.8f};
  const float scales[4] = {0.75f, 0.5f, 0.5f, 0.5f};
  const float grows[4] = {1.5f, 1.0f, 1.0f, 1.0f};
  for (int i = 0; i < 4; ++i) {
    AnimatedSprite* child = burst.m_vChildren[i];
    SCOPED_TRACE(i);
    EXPECT_STREQ(child->m_szName, i == 0 ? "zyvCubeExplo_light" : "zyvCubeExplo_Cloud");
    EXPECT_NE(child->Model(), nullptr);
    EXPECT_FLOAT_EQ(child->m_fLife, lives[i]);
    EXPECT_FLOAT_EQ(child->m_vSpriteScale.x, scales[i]);
    EXPECT_FLOAT_EQ(child->m_fGrow, grows[i]);
    EXPECT_EQ(child->m_nAlphaRef, 0);
    EXPECT_EQ(child->m_nAlpha, 255u);
    EXPECT_EQ(child->m_nFadeMode, 3);
    EXPECT_EQ(child->m_bFinished, 1);
  }
  burst.Release();
}

TEST_F(CubeExploTest, TheCloudsComeInTheirWindowsAndOnlyWhenFinished) {
  zyvCubeExplo burst;
  burst.SetFiles(nullptr, nullptr);
  EXPECT_EQ(burst.Update(0.1f), 0) << "inactive until fired";
  EXPECT_EQ(burst.Fire(4, 1, 2, 0, 0, 0), nullptr);
  ExpectPieceVector(burst.m_vPosition, 4, 1, 2);
  std::vector<AnimatedSprite*>& c = burst.m_vChildren;
  // Two of the four are still finished: Fire started the light and the first cloud, and the other
  // two wait for their windows.
  EXPECT_EQ(c[0]->m_bFinished + c[1]->m_bFinished + c[2]->m_bFinished + c[3]->m_bFinished, 2);

  burst.Update(0.25f);
  EXPECT_EQ(c[2]->m_bFinished, 0);
  // The cloud is placed relative to the point of the Fire: (4, 1, 2) plus (0.7, 0, -0.02). The
  // last cloud below is offset by (0, -0.25, -0.03) in the same way.
  ExpectPieceVector(c[2]->m_vPosition, 4.7f, 1.0f, 1.98f);
  EXPECT_EQ(c[3]->m_bFinished, 1);
  burst.Update(0.2f);  // 0.45
  EXPECT_EQ(c[3]->m_bFinished, 0);
  ExpectPieceVector(c[3]->m_vPosition, 4.0f, 0.75f, 1.97f);

  // Fired again at 0.45: the light and the first cloud restart; the second cloud,
  // still running, keeps its place when its window comes.
  burst.Fire(10, 0, 0, 0, 0, 0);
  ExpectPieceVector(c[0]->m_vPosition, 10, 0, 0);
  burst.Update(0.25f);
  ExpectPieceVector(c[2]->m_vPosition, 4.7f, 1.0f, 1.98f);
  // The frame that launched the cloud already advanced it, so its clock is 0.25 + 0.2 + 0.25 = 0.7
  // s. That is short of its life of 0.8 s, so it is not finished and its window at 0.25 s passes
  // it over.
  EXPECT_FLOAT_EQ(c[2]->m_fElapsed, 0.7f) << "not restarted";

  // 1.5 s after the last Fire the burst ends, whatever still runs.
  for (int i = 0; i < 5; ++i) burst.Update(0.25f);
  EXPECT_EQ(burst.m_bActive, 0);
  burst.Release();
}

TEST_F(CubeExploTest, TheBurstFacesTheCameraFromTheSide) {
  CameraController camera;
  camera.Init();
  const __KZVECTOR eye{5.0f, 0.0f, 0.0f}, at{0.0f, 0.0f, 0.0f};
  camera.m_pCamera->SetView(eye, at);
  // The global points at a local object here, so it is set back to null before the camera is
  // closed and goes out of scope.
  g_pCamera = &camera;
  zyvCubeExplo burst;
  burst.SetFiles(nullptr, nullptr);
  burst.m_pCameraController = &camera;
  burst.Fire(0, 0, 0, 0, 0, 0);
  burst.Update(0.25f);
  Vec3 view;
  camera.m_pCamera->GetAngles(&view);
  // The loop covers the last cloud too, which has not started at 0.25 s: the angles are set on
  // finished children as well.
  for (AnimatedSprite* child : burst.m_vChildren) {
    EXPECT_FLOAT_EQ(child->m_vRotation.x, view.x);
    EXPECT_FLOAT_EQ(child->m_vRotation.y, view.y);
  }
  // Seen from the side, planes that kept their rotation would be edge-on.
  camera.Apply(0.0f);
  VYRTurnLighting(0);
  // With a black background and no lighting, colour in the pixel read back can only come from the
  // burst.
  VYRSetBackgroundColor(0xFF000000u);
  VYRClearDevice(1, 1, 0);
  VYRBeginScene();
  EXPECT_EQ(burst.Render(0.0f), 3) << "the light and two clouds run at 0.25 s";
  VYREndScene();
  // A rectangle of one pixel, as the right and bottom edges of a RECT are exclusive. The burst was
  // fired at the point the camera looks at.
  RECT rect{512, 384, 513, 385};
  D3DCOLOR pixel = 0;
  ASSERT_EQ(BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &rect, &pixel), D3D_OK);
  // The alpha byte is masked off because the cleared background has alpha 0xFF and would pass as
  // non-zero without anything drawn.
  EXPECT_NE(pixel & 0x00FFFFFFu, 0u);
  burst.Release();
  g_pCamera = nullptr;
  camera.CloseCamera();
}

TEST_F(CubeExploTest, CreateLoadsTheMeshOfTheBeamKind) {
  for (int kind = 0; kind <= 6; ++kind) {
    auto beams = Beams(kind, nullptr);
    const char* expected = CubeBeamMeshFor(kind) != nullptr ? CubeBeamMeshFor(kind) : ".\\Effects\\CubeExplosion.vmh";
    EXPECT_STREQ(beams->m_szMeshFile, expected) << kind;
    for (zyvMeshEffect* beam : beams->m_apBeams) {
      ASSERT_NE(beam, nullptr);
      EXPECT_NE(beam->Model(), nullptr) << kind;
    }
    EXPECT_TRUE(beams->IsKindOf(&classzyvCubeExploM));
    EXPECT_TRUE(beams->IsKindOf(&classzyvActor));
    beams->Release();
    for (zyvMeshEffect* beam : beams->m_apBeams) EXPECT_EQ(beam, nullptr);
  }
}

TEST_F(CubeExploTest, FireArmsEachBeamFromTheCubesFields) {
  auto beams = Beams(0, nullptr);
  beams->SetParams(1, 2, 3, 4);
  EXPECT_EQ(beams->m_anRange[0], 1u);
  EXPECT_EQ(beams->m_anRange[3], 4u);
  // A yaw that no row of the launch table holds, set before Fire so that an overwrite would show.
  beams->m_apBeams[CUBE_BEAM_MINUS_Z]->SetRotation(0.0f, 0.25f, 0.0f);
  beams->Fire(0, 0, 0);
  EXPECT_EQ(beams->m_bActive, 1);
  const float distances[4] = {2, 4, 6, 8};
  for (int i = 0; i < CUBE_BEAM_COUNT; ++i) {
    zyvMeshEffect* beam = beams->m_apBeams[i];
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(beam->m_fMaxDistance, distances[i]);
    EXPECT_FLOAT_EQ(beam->m_fSpeed, 25.0f);
    // A life of 0 sets no time limit; the distance ends the beam. With a range of zero it flies
    // for more than five seconds.
    EXPECT_FLOAT_EQ(beam->m_fLife, 0.0f);
    EXPECT_EQ(beam->m_nAlphaRef, 5);
    EXPECT_EQ(beam->m_nAlpha, 255u);
    EXPECT_EQ(beam->m_nFadeMode, 0);
    EXPECT_EQ(beam->m_nScaleMode, 3);
    EXPECT_FLOAT_EQ(beam->m_fScaleMax, 1.15f);
    ExpectPieceVector(beam->m_vScaleAxes, 1, 1, 0);
    // The link that carries the credit: a player who is hit receives the beam, and goes through
    // its owner to m_pCredited and m_nBeamKind.
    EXPECT_EQ(beam->m_pOwner, beams.get());
  }
  // The -z beam keeps its rotation.
  ExpectPieceVector(beams->m_apBeams[CUBE_BEAM_MINUS_Z]->m_vRotation, 0, 0.25f, 0);
  ExpectPieceVector(beams->m_apBeams[CUBE_BEAM_PLUS_Z]->m_vRotation, 0, kPi, 0);
  beams->Release();
}

TEST_F(CubeExploTest, BeamsFlyTwiceTheirRangeAndTheEffectEnds) {
  auto beams = Beams(0, nullptr);
  FireAt(beams.get(), 0, 0, 3, &world_);
  Run(beams.get(), 100);
  EXPECT_EQ(beams->m_bActive, 0);
  // One unit of start offset plus 3 x 2 units of flight makes 7 on each side.
  const Vec3 ends[4] = {{-7, 0, 0}, {7, 0, 0}, {0, 0, -7}, {0, 0, 7}};
  for (int i = 0; i < CUBE_BEAM_COUNT; ++i)
    ExpectPieceVector(beams->m_apBeams[i]->m_vPosition, ends[i].x, 0, ends[i].z, 1e-3f);
  beams->Release();
}

TEST_F(CubeExploTest, TwoCubesCreditTheirOwnPlayers) {
  PlayerTarget east, north, credit_a, credit_b;
  // The first effect fires from the origin, with east 4 units along its +x beam. The second fires
  // from (20, 0, 0), with north 5 units along its +z beam.
  arena_.spots = {{&east, {4, 0, 0}}, {&north, {20, 0, 5}}};
  auto a = Beams(2, &credit_a);
  auto b = Beams(5, &credit_b);
  FireAt(a.get(), 0, 0, 5, &world_);
  FireAt(b.get(), 20, 0, 5, &world_);
  a->m_nBeamKind = 2;  // what the owner reads besides the credit
  b->m_nBeamKind = 5;
  // Forty frames of half a unit make 20 units, twice what a range of 5 allows. A beam that went on
  // after its hit would have the time to tell the player again.
  for (int frame = 0; frame < 40; ++frame) {
    a->Update(0.02f);
    b->Update(0.02f);
  }
  ASSERT_EQ(east.hits.size(), 1u) << "told once";
  ASSERT_EQ(north.hits.size(), 1u);
  const struct {
    PlayerTarget* player;
    zyvActor* credited;
    int kind;
    zyvMeshEffect* beam;
  } cases[] = {{&east, &credit_a, 2, a->m_apBeams[CUBE_BEAM_PLUS_X]},
               {&north, &credit_b, 5, b->m_apBeams[CUBE_BEAM_PLUS_Z]}};
  for (const auto& c : cases) {
    zyvActor* hitter = c.player->hits[0].hitter;
    EXPECT_EQ(hitter, c.beam);
    ASSERT_NE(hitter->m_pOwner, nullptr);
    ASSERT_TRUE(hitter->m_pOwner->IsKindOf(&classzyvCubeExploM));
    // The cast is valid because the assertion above has established the owner's kind.
    auto* owner = static_cast<zyvCubeExploM*>(hitter->m_pOwner);
    EXPECT_EQ(owner->m_pCredited, c.credited);
    EXPECT_EQ(owner->m_nBeamKind, c.kind);
    EXPECT_EQ(c.beam->m_bFinished, 1);
  }
  EXPECT_TRUE(credit_a.hits.empty());
  a->Release();
  b->Release();
}

TEST_F(CubeExploTest, OtherCubesAndStaticObjectsStopABeamSilently) {
  CubeTarget cube;
  StaticTarget stone;
  arena_.spots = {{&cube, {-3, 0, 0}}, {&stone, {0, 0, 3}}};
  auto beams = Beams(0, nullptr);
  FireAt(beams.get(), 0, 0, 5, &world_);
  Run(beams.get(), 100);
  EXPECT_EQ(cube.told, 0);
  EXPECT_EQ(stone.told, 0);
  // The beam must end less than one unit from the cube at -3, so between -4 and -2.
  EXPECT_LT(beams->m_apBeams[CUBE_BEAM_MINUS_X]->m_vPosition.x, -2.0f);
  EXPECT_GT(beams->m_apBeams[CUBE_BEAM_MINUS_X]->m_vPosition.x, -4.0f);
  EXPECT_LT(beams->m_apBeams[CUBE_BEAM_PLUS_Z]->m_vPosition.z, 4.0f);
  // A stopped beam does not stop the others: this one covers its full 1 + 5 x 2 = 11 units.
  ExpectPieceVector(beams->m_apBeams[CUBE_BEAM_PLUS_X]->m_vPosition, 11, 0, 0, 1e-3f);
  beams->Release();
}

TEST_F(CubeExploTest, ARangeOfZeroEndsAtTheArenaReach) {
  auto beams = Beams(0, nullptr);
  FireAt(beams.get(), 0, 0, 0, &world_);
  const int frames = Run(beams.get(), 1000);
  EXPECT_EQ(beams->m_bActive, 0) << "the cube can free it";
  // A range of zero allows 132 units, which take 264 frames at half a unit each. One more Update
  // finds no beam running and turns the effect off.
  EXPECT_EQ(frames, 265) << "264 frames of flight, then the count";
  ExpectPieceVector(beams->m_apBeams[CUBE_BEAM_PLUS_X]->m_vPosition, 133, 0, 0, 0.05f);
  beams->Release();
}

TEST_F(CubeExploTest, AnEffectWithoutBeamsTurnsInactive) {
  zyvCubeExploM beams;  // never created: no beams
  beams.SetWorld(&world_);
  // Fire and Render must cope with null beam pointers. Fire still turns the effect active, and the
  // next Update, finding nothing in flight, ends it.
  beams.Fire(0, 0, 0);
  EXPECT_EQ(beams.m_bActive, 1);
  EXPECT_EQ(beams.Render(0.0f), 0);
  beams.Update(0.02f);
  EXPECT_EQ(beams.m_bActive, 0);
}

TEST_F(CubeExploTest, TransformationBeamsTurnByTheirOrderInTheFrame) {
  auto beams = Beams(6, nullptr);
  FireAt(beams.get(), 0, 0, 5, &world_);
  // FireAt put the kind back to 0, so it is set again before the Update that turns the beams.
  beams->m_nBeamKind = 6;
  // The turn grows with a beam's place among those still running. With this one out, +x is first
  // and turns by 1 x 0.01 x 60 = 0.6, then -z by 1.2 and +z by 1.8. Were it counted, +x would be
  // second and already at 1.2.
  beams->m_apBeams[CUBE_BEAM_MINUS_X]->m_bFinished = 1;  // not counted in the turn
  beams->Update(0.01f);
  for (int i = 1; i < CUBE_BEAM_COUNT; ++i) {
    const __KZMATRIX& local = beams->m_apBeams[i]->Model()->frames[0].local;
    const float angle = 0.6f * static_cast<float>(i);  // n x dt x 60
    EXPECT_NEAR(local._11, std::cos(angle), 1e-4f) << i;
    EXPECT_NEAR(local._12, std::sin(angle), 1e-4f) << i;
  }
  beams->Release();
}

TEST_F(CubeExploTest, TheIceBeamLaysPiecesAlongItsPathAndTellsThePlayerItMeets) {
  PlayerTarget player;
  arena_.spots = {{&player, {0, 0, 9}}};
  zyvCubeExploIce ice;
  __KZZGA* archive = nullptr;
  ASSERT_EQ(KZOpenZGA(&archive, ".\\Effects\\explosionM.zga"), 1);
  ice.Setup(archive, Member("CubeIce.vmh").c_str());
  // The archive is closed right after Setup, so the flight below runs without it.
  KZCloseZGA(archive);
  EXPECT_TRUE(ice.IsKindOf(&classzyvMeshEffect));
  EXPECT_TRUE(ice.IsKindOf(&classzyvCubeExploIce));
  // Along +z at 10 units a second, so each frame of 0.1 s moves the beam one unit.
  ice.Launch(0, 0, 0, 0, 0, 1, 0.0f, 10.0f, 0.0f);
  for (int i = 0; i < CUBE_ICE_PIECES; ++i) {
    // Until it is placed, a piece waits below the launch point, one unit lower for each index,
    // with a height of 0.
    ExpectPieceVector(ice.m_aPieces[i].m_vPosition, 0, -1.0f - i, 0);
    EXPECT_FLOAT_EQ(ice.m_aPieces[i].m_vScale.y, 0.0f);
  }
  ice.m_pWorld = &world_;
  ice.Update(0.1f);  // one unit
  EXPECT_EQ(ice.m_nPlaced, 1) << "the first piece at once";
  ExpectPieceVector(ice.m_aPieces[0].m_vPosition, 0, -1, 0);
  for (int i = 0; i < 3; ++i) ice.Update(0.1f);
  EXPECT_EQ(ice.m_nPlaced, 2) << "a piece every 1.5 units";
  // An Update works at the position from before its move, so these four look at z = 0, 1, 2 and 3.
  // The first point at or past 1.5 is 2, and the piece goes there rather than at 1.5.
  ExpectPieceVector(ice.m_aPieces[1].m_vPosition, 0, -1, 2, 1e-4f);
  EXPECT_NEAR(ice.m_aPieces[0].m_vScale.y, 0.9f, 1e-4f) << "3 a second from the frame after it was placed";
  for (int i = 0; i < 5; ++i) ice.Update(0.1f);
  EXPECT_TRUE(player.hits.empty()) << "nine units away";
  ice.Update(0.1f);
  // Nine frames of growth at 0.3 would make 2.7, so the limit has taken hold.
  EXPECT_FLOAT_EQ(ice.m_aPieces[0].m_vScale.y, 1.5f) << "at most 1.5";
  ASSERT_EQ(player.hits.size(), 1u);
  EXPECT_EQ(player.hits[0].hitter, &ice);
  // The ninth Update looked from z = 8, exactly one unit away, which the arena's strict limit
  // leaves out. The tenth looks from 9 and reports that point.
  ExpectPieceVector(player.hits[0].position, 0, 0, 9, 1e-4f);
  EXPECT_EQ(ice.m_bFinished, 1);
  ice.Release();
}

TEST_F(CubeExploTest, TheReadyGlowTurnsOffWithoutChildren) {
  ExploReadyFx glow;
  glow.m_bActive = 1;
  glow.Update(0.1f);
  EXPECT_EQ(glow.m_bActive, 0);
  ASSERT_NE(glow.Spawn(WideString(), 1, 2, 3, 0, 0, 0), nullptr);
  AnimatedSprite* child = glow.m_vChildren[0];
  EXPECT_NE(child->Model(), nullptr);
  ASSERT_NE(child->AnimTexture(), nullptr) << "from its own archive";
  EXPECT_FLOAT_EQ(child->AnimTexture()->frames_per_second, 25.0f);
  EXPECT_FLOAT_EQ(child->m_vSpriteScale.x, 1.7f);
  EXPECT_EQ(child->m_nAlpha, 200u);
  EXPECT_EQ(child->m_nAlphaRef, 10);
  glow.Fire(1, 2, 3, 0, 0, 0);
  glow.Update(0.1f);
  // With a child running, Update leaves the glow active, unlike the empty one above.
  EXPECT_EQ(glow.m_bActive, 1);
  glow.Release();
}

}  // namespace
