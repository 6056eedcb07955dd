// The rocket arm's flight, its hit test on the shooter's client and the message it
// sends, the network hit, the hit effect by weapon and target, and its bullet meshes
// from the data kit.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "character_stand_in.h"
#include "fx/meshsprite.h"
#include "fxwriters.h"
#include "match/rocketarmlink.h"
#include "match/zyvrocketarm.h"
#include "obstacle.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "shell/worldquery.h"
#include "shell/zyvmath.h"
#include "testsupport/engine_scene.h"
#include "testsupport/stand_ins.h"
#include "vyrstate.h"
#include "vyrtransform.h"

namespace {

using TestPlayer = CharacterStandIn<Obstacle<PlayerLike>>;
using TestCube = Obstacle<StandIn<classzyvCubeObj>>;
using TestWall = Obstacle<zyvActor>;

class ArmLinkRecorder : public RocketArmLink {
 public:
  int IsLocalPlayer(const zyvActor* character) override { return character == local; }
  StruckPlayer DescribePlayer(zyvActor*) override { return look; }
  zyvActor* FindTarget(INT key, INT id) override {
    auto found = targets.find({key, id});
    return found != targets.end() ? found->second : nullptr;
  }
  void SendHit(INT player_id, INT key, BYTE arm_index, WORD id, const __KZVECTOR& point) override {
    sent.push_back({player_id, key, arm_index, id, point});
  }

  struct Sent {
    INT player_id, key;
    BYTE arm_index;
    WORD id;
    __KZVECTOR point;
  };
  const zyvActor* local = nullptr;
  StruckPlayer look;
  std::map<std::pair<INT, INT>, zyvActor*> targets;  // by network key and id
  std::vector<Sent> sent;
};

class RocketArmTest : public EngineSceneTest {
 protected:
  void SetUp() override {
    EngineSceneTest::SetUp();
    world.Init(nullptr, &wall, &field, nullptr, &shooter, nullptr, nullptr);
    world.SetPlayer(0, &victim);
    world.m_nPlayerCount = 1;
    link.targets = {{{5, 77}, &victim}, {{8, 3}, &cube}};
    cube.m_nValue0 = 8;
    cube.m_nValue1 = 3;
    wall.m_nValue0 = 0;
    wall.m_nValue1 = 0;
    link.local = &shooter;
    arm.m_pOwner = &shooter;
    arm.m_pLink = &link;
    arm.m_pWorld = &world;
    arm.m_nArmIndex = 3;
    arm.Setup(0, 10);
  }
  void TearDown() override {
    arm.Close();
    world.Close();
    EngineSceneTest::TearDown();
  }
  // Fired from (0, 10, 0) straight ahead (towards -z) at 200 units a second.
  void Fire() {
    arm.SetFlight(200.0f, 30.0f, 1);
    arm.SetHitRay(0, 10, 0, 0, 0, -1);
    arm.Launch(0, 10, 0, 0, 0, 0);
  }
  // Frames of 0.05 s until the arm is idle; how many ran.
  int FlyOut(int limit = 40) {
    int frames = 0;
    while (!arm.m_bIdle && frames < limit) {
      arm.Update(0.05f);
      ++frames;
    }
    return frames;
  }
  // The sets a hit started, by their place in the table.
  std::set<int> StartedSets() {
    std::set<int> started;
    auto sets = arm.FxSets();
    for (int i = 0; i < ROCKET_ARM_FX_SETS; ++i)
      for (zyvStaticSpriteFX* sprite : (*sets[i])->m_vSprites)
        if (!sprite->m_bFinished) started.insert(i);
    return started;
  }
  void StopEffects() {
    for (zyvStaticSpriteFX_EX** set : arm.FxSets())
      for (zyvStaticSpriteFX* sprite : (*set)->m_vSprites) sprite->m_bFinished = 1;
  }

  ArmLinkRecorder link;
  WorldQuery world;
  TestPlayer shooter{42};
  TestPlayer victim{77};
  TestWall wall;
  TestCube cube;
  zyvActor field;
  zyvRocketArm arm;
};

// The culling the match draws its arena and shots with (counter-clockwise faces culled).
constexpr int kArenaCulling = 3;
// A pixel this bright (its channels' sum) or less counts as unlit.
constexpr int kFaint = 24;

// One frame of the arm over black, culled as the arena culls, seen through `view` (and
// `projection`, when given).
void DrawSeenThrough(zyvRocketArm& arm, const Matrix& view, const Matrix* projection = nullptr) {
  VYRSetDefaultTransform();
  if (projection != nullptr) VYRSetProjTransform(reinterpret_cast<const D3DMATRIX*>(projection));
  VYRSetViewTransform(reinterpret_cast<const D3DMATRIX*>(&view));
  VYRTurnLighting(0);
  VYRTurnCulling(kArenaCulling);
  VYRSetBackgroundColor(0xFF000000u);
  VYRClearDevice(1, 1, 0);
  VYRBeginScene();
  arm.Render(0.0f);
  VYREndScene();
}

// The same seen from `eye` looking at `at` the right way up.
void DrawLookingAt(zyvRocketArm& arm, const Vec3& eye, const Vec3& at) {
  const Vec3 up(0.0f, 1.0f, 0.0f);
  Matrix view;
  MatrixLookAt(&view, &eye, &at, &up);
  DrawSeenThrough(arm, view);
}

// Places in FxSets().
enum { HIT = 0, HIT_SMALL, BLAST, SHIELD, TEXT_HIT, DA0, BOOM = DA0 + 6, COLD, PANG, HOT };

TEST(RocketArmMesh, BulletsByKindWithUnknownKindsTakingTheDefault) {
  const struct {
    int kind;
    const char* mesh;
  } cases[] = {{0, "Punch_e_default"},      {1, "Punch_e_twin"},    {2, "Punch_e_twin"},     {3, "Punch_e_twin"},
               {4, "Punch_e_single"},       {5, "Punch_e_single"},  {6, "Punch_e_ice"},      {7, "Punch_e_Bwing"},
               {8, "Punch_e_default"},      {9, "Punch_e_default"}, {10, "Punch_e_default"}, {-1, "Punch_e_default"},
               {1 << 30, "Punch_e_default"}};
  for (const auto& c : cases)
    EXPECT_EQ(std::string(RocketArmMesh(c.kind)), std::string(".\\Meshs\\Character\\") + c.mesh + ".vmh") << c.kind;
}

TEST_F(RocketArmTest, SetupLoadsTheKindsBulletAndResetSwapsItOnlyForANewKind) {
  ASSERT_NE(arm.m_pBullet->Model(), nullptr);
  EXPECT_STREQ(arm.m_pBullet->Model()->frames[0].name, "Punch_e_default");
  for (zyvStaticSpriteFX_EX** set : arm.FxSets()) EXPECT_FALSE((*set)->m_vSprites.empty());
  EXPECT_EQ(arm.m_pFxShield->m_vSprites.size(), 3u);
  EXPECT_FLOAT_EQ(arm.m_pFxShield->m_vSprites[1]->m_fStartTime, 0.15f);
  const __VYRVMHMODEL* before = arm.m_pBullet->Model();
  arm.Reset(0, 3);
  EXPECT_EQ(arm.m_pBullet->Model(), before);
  EXPECT_EQ(arm.m_nWeapon, 3);
  arm.Reset(7, 7);
  EXPECT_STREQ(arm.m_pBullet->Model()->frames[0].name, "Punch_e_Bwing");
  EXPECT_EQ(arm.m_nKind, 7);
  arm.Reset(12, 2);
  EXPECT_STREQ(arm.m_pBullet->Model()->frames[0].name, "Punch_e_default");
}

// Arms sharing a store of bullet meshes fly every kind's own mesh, as an arm reading the
// kind's archive itself does, each arm a bullet of its own.
TEST_F(RocketArmTest, ArmsSharingTheBulletMeshesFlyEachKindsMeshEachTheirOwn) {
  EffectMeshStore meshes;
  zyvRocketArm first, second;
  for (zyvRocketArm* shared : {&first, &second}) {
    shared->m_pBulletMeshes = &meshes;
    shared->Setup(0, 10);
  }
  const auto frames = [](const zyvRocketArm& armed) {
    std::vector<std::tuple<std::string, DWORD, DWORD>> listed;
    const __VYRVMHMODEL* model = armed.m_pBullet->Model();
    for (DWORD f = 0; model != nullptr && f < model->frame_count; ++f)
      listed.emplace_back(model->frames[f].name, model->frames[f].vertex_count, model->frames[f].triangle_count);
    // Whether each of its pictures was found.
    for (DWORD r = 0; model != nullptr && r < model->resource_count; ++r)
      listed.emplace_back("picture", model->resources[r].textures[0] != nullptr, 0);
    return listed;
  };
  for (int kind = 0; kind < ROCKET_ARM_KINDS; ++kind) {
    SCOPED_TRACE(kind);
    arm.Reset(kind, 10);
    first.Reset(kind, 10);
    second.Reset(kind, 10);
    ASSERT_NE(first.m_pBullet->Model(), nullptr);
    EXPECT_EQ(frames(first), frames(arm));
    EXPECT_EQ(frames(second), frames(arm));
    EXPECT_NE(first.m_pBullet->Model(), second.m_pBullet->Model());
  }
  first.Close();
  second.Close();
  meshes.Release();
}

// A kind flown again takes back the bullet the arm loaded for it, and a reset keeps the
// loaded kind's bullet alone.
TEST_F(RocketArmTest, AKindFlownAgainTakesItsBulletBackAndAResetKeepsTheLoadedOne) {
  zyvMeshEffect* loaded = arm.m_pBullet;
  arm.Reset(7, 7);
  zyvMeshEffect* spinning = arm.m_pBullet;
  EXPECT_NE(spinning, loaded);
  arm.Reset(12, 2);
  EXPECT_EQ(arm.m_pBullet, loaded) << "kind 12 flies kind 0's bullet";
  arm.Reset(7, 7);
  EXPECT_EQ(arm.m_pBullet, spinning);
  arm.ResetToLoaded(0, 10);
  EXPECT_EQ(arm.m_pBullet, loaded);
  for (int kind = 1; kind < ROCKET_ARM_KINDS; ++kind) EXPECT_EQ(arm.m_apBullets[kind], nullptr) << kind;
}

// A reset ends every hit effect a shot or a reported hit started, whether frames stepped
// the arm since or not, and leaves the arm at rest.
TEST_F(RocketArmTest, AResetEndsTheHitEffectsTheArmStarted) {
  const struct {
    const char* what;
    bool running;
    std::function<void()> start;
  } cases[] = {
      {"a shot that hit the wall", true,
       [&] {
         Fire();
         FlyOut();
       }},
      {"a reported hit with no frame after it", true, [&] { arm.ApplyHit(5, 77, 1, 2, 3); }},
      {"a hit and two frames on", true,
       [&] {
         Fire();
         FlyOut();
         arm.Update(0.05f);
         arm.Update(0.05f);
       }},
      {"a hit whose effects ran out", false,
       [&] {
         Fire();
         FlyOut();
         for (int frame = 0; frame < 100; ++frame) arm.Update(0.05f);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.start();
    EXPECT_EQ(!StartedSets().empty(), c.running);
    arm.ResetToLoaded(0, 10);
    EXPECT_TRUE(StartedSets().empty());
    EXPECT_EQ(arm.m_bIdle, 1);
  }
}

TEST_F(RocketArmTest, AnArmAt200FliesItsHundredUnitsAndEndsWithTheHit) {
  Fire();
  for (int frame = 0; frame < 10; ++frame) arm.Update(0.05f);
  EXPECT_EQ(arm.m_bIdle, 0);
  EXPECT_NEAR(arm.m_fFlown, 100.0f, 1e-3f);
  EXPECT_EQ(FlyOut(), 1);
  EXPECT_NEAR(arm.m_vPos.z, -110.0f, 1e-3f);
  EXPECT_NEAR(arm.m_vPos.y, 10.0f, 1e-3f);
  EXPECT_EQ(StartedSets(), (std::set<int>{HIT}));
  EXPECT_NEAR(arm.m_pFxHit->m_vSprites[0]->m_vBasePosition.z, -110.0f, 1e-3f);
  EXPECT_TRUE(link.sent.empty());
}

// The arena culls the faces turned away from the camera: a shot is seen from behind its
// shooter, flying away, and from ahead, flying at the one it is fired on.
TEST_F(RocketArmTest, TheBulletInFlightIsSeenFromBehindAndFromAhead) {
  Fire();
  arm.Update(0.05f);  // 10 units on, at (0, 10, -10)
  ASSERT_EQ(arm.m_bIdle, 0);
  const Vec3 bullet(0.0f, 10.0f, -10.0f);
  for (float eye_z : {15.0f, -35.0f}) {
    SCOPED_TRACE(eye_z);
    const Vec3 eye(0.0f, 10.0f, eye_z);
    DrawLookingAt(arm, eye, bullet);
    EXPECT_NE(Pixel(512, 384), 0xFF000000u);
  }
}

// The shooter sees its shot as the match's camera follows it: from behind and above,
// looking down by about a fifth of a right angle. The bullet must read as a projectile
// there: a round ball, lit (brighter in its middle than at its rim), with a trail
// behind it, which lies nearer the camera and so shows under the ball.
TEST_F(RocketArmTest, FromBehindAndAboveTheBulletIsARoundLitBallWithATrailUnderIt) {
  Fire();
  arm.Update(0.05f);  // 10 units on, at (0, 10, -10)
  ASSERT_EQ(arm.m_bIdle, 0);
  const float distance = 25.0f, pitch = 0.35f;
  const Vec3 bullet(0.0f, 10.0f, -10.0f);
  const Vec3 eye(0.0f, 10.0f + distance * std::sin(pitch), -10.0f + distance * std::cos(pitch));
  DrawLookingAt(arm, eye, bullet);
  const std::vector<D3DCOLOR> frame = WholeFrame();
  auto at = [&frame](int x, int y) { return x >= 0 && x < 1024 && y >= 0 && y < 768 ? frame[y * 1024 + x] : 0u; };
  auto lit = [&at](int x, int y) { return (at(x, y) & 0x00FFFFFFu) != 0; };
  auto brightness = [&at](int x, int y) {
    const D3DCOLOR c = at(x, y);
    return static_cast<int>((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF));
  };
  // How many pixels on from the middle, step by step, stay lit.
  auto reach = [&lit](int dx, int dy) {
    int n = 0;
    while (lit(512 + (n + 1) * dx, 384 + (n + 1) * dy)) ++n;
    return n;
  };
  const int radius = (reach(1, 0) + reach(-1, 0)) / 2;
  ASSERT_GT(radius, 10) << "no ball in the middle";
  // Round: as far up and along the upper diagonals as across, where a square reaches
  // half as far again along a diagonal.
  const double diagonal = std::sqrt(2.0);
  for (const auto& [dx, dy, scale] :
       std::vector<std::tuple<int, int, double>>{{0, -1, 1.0}, {1, -1, diagonal}, {-1, -1, diagonal}}) {
    SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
    EXPECT_NEAR(reach(dx, dy) * scale, radius, radius * 0.15);
  }
  // Lit: its middle brighter than near its rim.
  EXPECT_GT(brightness(512, 384), brightness(512 + radius * 4 / 5, 384) + 120);
  // The trail: under the ball, reaching well past its rim, narrower than the ball and
  // fainter than its middle.
  const int down = reach(0, 1);
  EXPECT_GT(down, radius * 13 / 10);
  const int trail_y = 384 + (radius + down) / 2;
  int trail_width = 0;
  for (int x = 0; x < 1024; ++x) trail_width += lit(x, trail_y) ? 1 : 0;
  EXPECT_GT(trail_width, 0);
  EXPECT_LT(trail_width, radius * 3 / 2);
  EXPECT_LT(brightness(512, trail_y), brightness(512, 384));
}

// Where a shot struck, its burst lingers longer than the shot flew: from the match's
// camera behind the shooter it must read as the shot bursting, a round light hottest
// in its middle and fading out to its rim, not a disc crossed by lines inside a ring,
// which reads as a target's mark.
TEST_F(RocketArmTest, FromTheMatchCameraTheShotsBurstIsARoundLightFadingFromItsMiddle) {
  CameraController camera;
  camera.Init();
  zyvActor shooter_at_origin;
  camera.Follow(&shooter_at_origin, 0.0f);
  arm.SetCamera(&camera);
  Fire();
  arm.Update(0.05f);
  arm.ApplyHit(8, 3, 0.0f, 1.0f, -8.0f);  // the cube ahead, on the player's level
  ASSERT_EQ(StartedSets(), std::set<int>{HIT});
  arm.Update(0.1f);
  DrawSeenThrough(arm, camera.m_pCamera->m_mView, &camera.m_pCamera->m_mProjection);
  const std::vector<D3DCOLOR> frame = WholeFrame();
  auto brightness = [&frame](int x, int y) {
    if (x < 0 || x >= 1024 || y < 0 || y >= 768) return 0;
    const D3DCOLOR c = frame[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)];
    return static_cast<int>((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF));
  };
  // Its middle: the middle of what it lights.
  long sum_x = 0, sum_y = 0, lit = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x)
      if (brightness(x, y) > kFaint) sum_x += x, sum_y += y, ++lit;
  ASSERT_GT(lit, 400) << "no burst in view";
  const int mx = static_cast<int>(sum_x / lit), my = static_cast<int>(sum_y / lit);
  // Along each of eight rays out of the middle: how far it is lit, and whether it ever
  // brightens again on the way out (a ring round a disc, a line across it).
  std::vector<double> reaches;
  for (const auto& [dx, dy] :
       std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}) {
    SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
    int n = 0, dimmest = brightness(mx, my);
    while (brightness(mx + (n + 1) * dx, my + (n + 1) * dy) > kFaint) {
      ++n;
      const int here = brightness(mx + n * dx, my + n * dy);
      EXPECT_LT(here - dimmest, 90) << "brightens again " << n << " out";
      dimmest = std::min(dimmest, here);
    }
    reaches.push_back(n * std::hypot(dx, dy));
  }
  // Round: as far every way.
  const double mean = std::accumulate(reaches.begin(), reaches.end(), 0.0) / reaches.size();
  ASSERT_GT(mean, 10.0);
  for (double reach : reaches) EXPECT_NEAR(reach, mean, mean * 0.2);
  // Lit: its middle far brighter than near its rim.
  EXPECT_GT(brightness(mx, my), brightness(mx + static_cast<int>(mean * 0.8), my) + 200);
  arm.SetCamera(nullptr);
  camera.CloseCamera();
}

TEST_F(RocketArmTest, ALocalHitSendsOneMessageAtThreeQuartersOfTheDistance) {
  const struct {
    const char* what;
    zyvActor* target;
    float* z;
    INT key, id;
  } cases[] = {{"remote player", &victim, &victim.m_fZ, 5, 77}, {"wall", &wall, &wall.m_fZ, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    link.sent.clear();
    StopEffects();
    *c.z = -45.0f;
    Fire();
    EXPECT_EQ(FlyOut(), 5);
    ASSERT_EQ(link.sent.size(), 1u);
    const ArmLinkRecorder::Sent& sent = link.sent[0];
    EXPECT_EQ(sent.player_id, 42);
    EXPECT_EQ(sent.arm_index, 3);
    EXPECT_EQ(sent.key, c.key);
    EXPECT_EQ(sent.id, c.id);
    // The ray met the target 5 units into the fifth frame's segment, 45 from the start.
    EXPECT_NEAR(sent.point.z, -40.0f - 0.75f * 5.0f, 1e-3f);
    auto& hits = c.target == &wall ? wall.hits : victim.hits;
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].hitter, &arm);
    EXPECT_NEAR(hits[0].position.z, -45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(hits[0].vector.z, -1.0f);
    EXPECT_FALSE(StartedSets().empty());
    arm.Update(0.05f);
    EXPECT_EQ(link.sent.size(), 1u);
    *c.z = -1000.0f;
  }
}

TEST_F(RocketArmTest, OtherPlayersArmsNeverTestNorSend) {
  wall.m_fZ = -45.0f;
  link.local = &victim;
  Fire();
  EXPECT_EQ(FlyOut(), 11);
  EXPECT_TRUE(link.sent.empty());
  EXPECT_TRUE(wall.hits.empty());
  // Nor an arm of the local player told not to broadcast.
  link.local = &shooter;
  arm.m_bNoBroadcast = 1;
  Fire();
  EXPECT_EQ(FlyOut(), 5);
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(wall.hits.size(), 1u);
  // Without a link every arm is another player's.
  arm.m_pLink = nullptr;
  Fire();
  EXPECT_EQ(FlyOut(), 11);
  EXPECT_EQ(wall.hits.size(), 1u);
}

TEST_F(RocketArmTest, TheHitEffectFollowsTheWeaponAndTheTarget) {
  const struct {
    bool player;
    INT shield;
    int weapon;
    std::set<int> sets;
  } cases[] = {
      {false, 0, 1, {HIT_SMALL}},     {false, 0, 4, {HIT_SMALL}}, {false, 0, 6, {HIT_SMALL}},
      {false, 0, 2, {HIT}},           {false, 0, 40, {HIT}},      {true, 0, 2, {BLAST, BOOM}},
      {true, 0, 9, {BLAST, BOOM}},    {true, 0, 3, {HIT, COLD}},  {true, 0, 5, {HIT, PANG}},
      {true, 0, 7, {HIT, HOT}},       {true, 0, 11, {HIT, HOT}},  {true, 0, 8, {HIT, TEXT_HIT}},
      {true, 0, 40, {HIT, TEXT_HIT}}, {true, 1, 1, {SHIELD}},     {true, 1, 2, {SHIELD}},
  };
  const Vec3 point(1, 2, 3), rotation(0, 0, 0);
  for (const auto& c : cases) {
    StopEffects();
    link.look.bShield = c.shield;
    arm.m_nWeapon = c.weapon;
    arm.ShowHitEffect(c.player ? static_cast<zyvActor*>(&victim) : &wall, point, rotation);
    EXPECT_EQ(StartedSets(), c.sets) << "player " << c.player << " shield " << c.shield << " weapon " << c.weapon;
  }
}

TEST_F(RocketArmTest, SixHitsOfAFourShotWeaponPlayTheSixDaSetsInTurn) {
  arm.m_nWeapon = 1;
  std::vector<int> order;
  for (int hit = 0; hit < 7; ++hit) {
    StopEffects();
    arm.ShowHitEffect(&victim, Vec3(), Vec3());
    for (int set : StartedSets()) order.push_back(set - DA0);
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 0, 1}));
}

TEST_F(RocketArmTest, TheShieldSparkleGrowsWithThePlayer) {
  const struct {
    INT grown, shrunk;
    float scale;
  } cases[] = {{1, 0, 3.0f}, {0, 1, 1.0f}, {0, 0, 1.5f}, {1, 1, 3.0f}};
  link.look.bShield = 1;
  for (const auto& c : cases) {
    link.look.bGrown = c.grown;
    link.look.bShrunk = c.shrunk;
    arm.ShowHitEffect(&victim, Vec3(), Vec3());
    for (zyvStaticSpriteFX* sprite : arm.m_pFxShield->m_vSprites)
      EXPECT_FLOAT_EQ(sprite->m_vRunScale.x, c.scale * sprite->m_vFileScale.x) << c.grown << c.shrunk;
  }
}

TEST_F(RocketArmTest, EffectsThatRanOutStartAgainWithTheNextHit) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    arm.ShowHitEffect(&wall, Vec3(1, 2, 3), Vec3());
    ASSERT_EQ(StartedSets(), std::set<int>{HIT});
    zyvStaticSpriteFX* first = arm.m_pFxHit->m_vSprites[0];
    arm.Update(0.05f);
    EXPECT_GT(first->m_fClock, 0.0f);
    int frames = 0;
    while (!StartedSets().empty() && frames < 2000) {
      arm.Update(0.05f);
      ++frames;
    }
    ASSERT_TRUE(StartedSets().empty());
    // Nothing runs any more: further frames leave the sets as they are.
    const float clock = first->m_fClock;
    arm.Update(0.05f);
    EXPECT_EQ(first->m_fClock, clock);
  }
}

TEST_F(RocketArmTest, ANetworkHitStopsTheArmAndLeavesCubesToTheirOwnMessage) {
  const struct {
    const char* what;
    INT key, id;
    size_t victim_hits, cube_hits;
    bool effect;
  } cases[] = {{"player", 5, 77, 1, 0, true},
               {"cube", 8, 3, 0, 0, true},
               {"unknown player", 5, 99, 0, 0, true},
               {"unknown kind", 40, 1, 0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StopEffects();
    victim.hits.clear();
    Fire();
    arm.Update(0.05f);
    arm.ApplyHit(c.key, c.id, 4, 5, 6);
    EXPECT_EQ(arm.m_bIdle, 1);
    EXPECT_EQ(victim.hits.size(), c.victim_hits);
    EXPECT_EQ(cube.hits.size(), c.cube_hits);
    if (!victim.hits.empty()) {
      EXPECT_FLOAT_EQ(victim.hits[0].position.x, 4);
      EXPECT_FLOAT_EQ(victim.hits[0].vector.z, arm.m_vStep.z);
    }
    EXPECT_EQ(!StartedSets().empty(), c.effect);
  }
  EXPECT_TRUE(link.sent.empty());
}

TEST_F(RocketArmTest, CubesSeeTheArmsFlightShotAndOwner) {
  CubeRocketArm* seen = AsRocketArm(&arm);
  ASSERT_EQ(seen, static_cast<CubeRocketArm*>(&arm));
  EXPECT_EQ(seen->IsFlying(), 0);
  Fire();
  EXPECT_EQ(seen->IsFlying(), 1);
  EXPECT_EQ(seen->IsBasicShot(), 1);
  EXPECT_EQ(seen->ArmOwner(), &shooter);
  arm.SetFlight(300.0f, 30.0f, 0);
  EXPECT_EQ(seen->IsBasicShot(), 0);
}

TEST_F(RocketArmTest, TheWingedBulletSpinsWhileItFlies) {
  arm.Reset(7, 7);
  Fire();
  arm.Update(0.5f);
  EXPECT_NEAR(arm.m_fSpin, 0.5f * 3.14159265f, 1e-4f);
  __KZVECTOR rotation;
  arm.m_pBullet->GetRotation(&rotation);
  EXPECT_NEAR(rotation.z, arm.m_fSpin, 1e-4f);
}

TEST_F(RocketArmTest, FallingBelowTheFloorEndsTheFlight) {
  arm.SetFlight(200.0f, 30.0f, 1);
  arm.SetHitRay(0, 0, 0, 0, 0, -1);
  arm.Launch(0, 0, 0, 0.5f, 0, 0);  // tilted downwards
  const int frames = FlyOut();
  EXPECT_LT(frames, 11);
  EXPECT_LT(arm.m_vPos.y, -0.5f);
  EXPECT_EQ(StartedSets(), (std::set<int>{HIT}));
}

}  // namespace
