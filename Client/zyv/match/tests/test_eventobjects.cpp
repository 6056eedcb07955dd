// The 100-ton blocks with the data kit's block on a generated map: the blocks kept for
// the frames the map holds, their turn from the frame's quaternion, the local hits that
// send 8161 and start the fall, the dropCube item of the local and of a remote player,
// the network's trigger, the collision while rising, and the fall frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "angles.h"
#include "fx/zyvcube100t.h"
#include "item_bench.h"
#include "match/eventgroup.h"
#include "match/zyvpc.h"
#include "modelwriter.h"
#include "pc_bench.h"
#include "testsupport/map_model.h"
#include "testsupport/match_fingerprint.h"
#include "vyr.h"
#include "vyrvmh.h"
#include "win32/bxplatform.h"

namespace {

// The quaternion (x, y, z, w) of a turn by `angle` about the axis.
struct Turn {
  float q[4];
};
Turn About(float ax, float ay, float az, float angle) {
  const float s = std::sin(angle / 2);
  return {{ax * s, ay * s, az * s, std::cos(angle / 2)}};
}

TEST(EventObjectAngles, KnownTurnsComeBackAsTheirAngles) {
  const struct {
    Turn turn;
    float x, y, z;
  } cases[] = {
      {About(0, 0, 0, 0), 0, 0, 0},         {About(1, 0, 0, 0.5f), 0.5f, 0, 0},
      {About(1, 0, 0, -1.2f), -1.2f, 0, 0}, {About(0, 1, 0, 1.0f), 0, 1.0f, 0},
      {About(0, 1, 0, -2.5f), 0, -2.5f, 0}, {About(0, 1, 0, kPi / 2), 0, kPi / 2, 0},
      {About(0, 0, 1, 0.7f), 0, 0, 0.7f},   {About(0, 0, 1, -kPi / 2), 0, 0, -kPi / 2},
  };
  for (const auto& c : cases) {
    const Vec3 angles = EventObjectAngles(c.turn.q);
    EXPECT_NEAR(angles.x, c.x, 1e-3f) << c.turn.q[0] << " " << c.turn.q[1] << " " << c.turn.q[2];
    EXPECT_NEAR(angles.y, c.y, 1e-3f) << c.turn.q[0] << " " << c.turn.q[1] << " " << c.turn.q[2];
    EXPECT_NEAR(angles.z, c.z, 1e-3f) << c.turn.q[0] << " " << c.turn.q[1] << " " << c.turn.q[2];
  }
}

TEST(EventObjectAngles, TheFrameNamesRunFromOneToTwelve) {
  EXPECT_STREQ(EventObjectFrameName(0), "EventObject_100t_p01");
  EXPECT_STREQ(EventObjectFrameName(11), "EventObject_100t_p12");
  EXPECT_EQ(EventObjectFrameName(12), nullptr);
  EXPECT_EQ(EventObjectFrameName(-1), nullptr);
}

// A map frame standing at (x, y, z) turned by `turn`.
modelwriter::Frame Point(const std::string& name, uint32_t id, float x, float y, float z, const Turn& turn) {
  modelwriter::Frame frame = modelwriter::PointFrame(name, id, 1, x, y, z);
  for (int i = 0; i < 4; ++i) frame.rest_rotation[i] = turn.q[i];
  return frame;
}

class EventObjects : public MatchObjectBench {
 protected:
  static constexpr INT kRemote = 77;

  void SetUp() override {
    MatchObjectBench::SetUp();
    ASSERT_TRUE(VYRCreate(0));
    ASSERT_TRUE(VYRCreateWindowFrame(u"event objects", 1, 1024, 768, nullptr, nullptr, 0));
    ASSERT_TRUE(VYRCreateDevice(32));
    now_ = 1000000000LL;
    BxTestSetClock(Clock);
    local_.m_nPlayerId = kOwnId;
    local_.SetName("Hero");
    local_.m_pOutlet = &outlet_;
    local_.m_pMatchWorld = &world_;
    world_.m_pLocalPlayer = &local_;
    remote_.SetName("Other");
    own_punch_.m_pOwner = &local_;
    remote_punch_.m_pOwner = &remote_;
    world_.m_pEventGroup = &group_;
    group_.m_pMatchWorld = &world_;
  }
  void TearDown() override {
    group_.Release();
    if (map_ != nullptr) KZInterfaceClose(map_);
    BxTestSetClock(nullptr);
    VYRClose();
    MatchObjectBench::TearDown();
  }
  // A map with the event frames of the given load indices, off the origin.
  void MakeMap(const std::vector<int>& indices, const Turn& turn = About(0, 0, 0, 0)) {
    modelwriter::Model model = MapWithRootOnly();
    uint32_t id = 2;
    for (int index : indices)
      model.frames.push_back(
          Point(EventObjectFrameName(index), id++, 10.0f + 10.0f * index, 0.5f, -30.0f + index, turn));
    const std::string bytes = modelwriter::WriteVmh(model);
    void* map = nullptr;
    ASSERT_TRUE(VYRCreateVMH(&map, bytes.data(), static_cast<DWORD>(bytes.size()), 0));
    map_ = static_cast<__VYRVMHMODEL*>(map);
  }
  void Build(const std::vector<int>& indices) {
    MakeMap(indices);
    Rebuild();
  }
  // The group made again on the same map.
  void Rebuild() {
    group_.Release();
    group_.CreateEventObjects(EVENT_OBJECT_FRAMES, map_);
    for (zyvEventObj* block : group_.m_Events) block->m_pOutlet = &outlet_;
  }
  // The 8161s sent during `call`: (index, crack) of each.
  std::vector<std::pair<int, int>> Hits(const std::function<void()>& call, size_t expected) {
    std::vector<std::pair<int, int>> hits;
    for (const FramedPacket& packet : SentBy(call, expected)) {
      EXPECT_EQ(packet.id, MSG_EVENT_OBJECT);
      EXPECT_EQ(PacketValue<INT>(packet, 0), kOwnId);
      hits.emplace_back(PacketValue<BYTE>(packet, 4), PacketValue<BYTE>(packet, 5));
    }
    return hits;
  }
  void Hit(zyvEventObj* block, zyvActor* by) { block->OnHit(by, nullptr, nullptr); }
  // Message 8161 from the server.
  void Network(INT player, BYTE index, BYTE crack) {
    Handle(MSG_EVENT_OBJECT, Cat({Le(player, 4), Le(index, 1), Le(crack, 1)}));
  }
  // Frames of `dt` until `block` reaches `state`, at most `limit` seconds; the frames run.
  int RunUntil(zyvEventObj* block, INT state, float limit, float dt = 0.05f) {
    int frames = 0;
    for (float t = 0; t < limit && block->m_nState != state; t += dt, ++frames) group_.Update(dt);
    return frames;
  }
  static LONGLONG Clock() { return now_; }
  static void Advance(double seconds) { now_ += static_cast<LONGLONG>(seconds * 1e9); }
  static inline LONGLONG now_ = 0;

  RecordingOutlet outlet_;
  zyvPC local_;
  zyvActor remote_;
  zyvActor own_punch_;
  zyvActor remote_punch_;
  EventGroup group_;
  __VYRVMHMODEL* map_ = nullptr;
};

TEST_F(EventObjects, BlocksAreNumberedInTheOrderTheirFramesWereFound) {
  Build({0, 2, 3});
  ASSERT_EQ(group_.m_Events.size(), 3u);
  const float xs[] = {10.0f, 30.0f, 40.0f};
  for (INT i = 0; i < 3; ++i) {
    EXPECT_EQ(group_.m_Events[i]->m_nSeq, i);
    EXPECT_EQ(group_.m_Events[i]->m_vPosition.x, xs[i]);
    EXPECT_EQ(group_.m_Events[i]->m_nState, EVENT_IDLE);
    EXPECT_NE(group_.m_Events[i]->Model(), nullptr) << "the kit's block";
    EXPECT_NE(group_.m_Events[i]->m_pTextures[2], nullptr);
  }
}

TEST_F(EventObjects, AMapWithoutEventFramesHasAnEmptyGroupThatIgnoresTheNetwork) {
  Build({});
  EXPECT_TRUE(group_.m_Events.empty());
  Network(kRemote, 0, 3);
  group_.CreateEventObjects(EVENT_OBJECT_FRAMES, nullptr);
  EXPECT_TRUE(group_.m_Events.empty()) << "no map model, no block";
}

TEST_F(EventObjects, TheBlockTakesItsFramesTurn) {
  MakeMap({4}, About(0, 1, 0, 1.25f));
  group_.CreateEventObjects(EVENT_OBJECT_FRAMES, map_);
  ASSERT_EQ(group_.m_Events.size(), 1u);
  EXPECT_NEAR(group_.m_Events[0]->m_vRotation.x, 0.0f, 1e-4f);
  EXPECT_NEAR(group_.m_Events[0]->m_vRotation.y, 1.25f, 1e-4f);
  EXPECT_NEAR(group_.m_Events[0]->m_vRotation.z, 0.0f, 1e-4f);
}

TEST_F(EventObjects, ThreeLocalHitsSendOneTwoThreeAndAFourthSendsNothing) {
  Build({0, 1});
  zyvEventObj* block = group_.m_Events[1];
  using Sent = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Hits([&] { Hit(block, &own_punch_); }, 1), (Sent{{1, 1}}));
  EXPECT_EQ(block->m_nState, EVENT_HIT);
  EXPECT_EQ(Hits([&] { Hit(block, &own_punch_); }, 1), (Sent{{1, 2}}));
  EXPECT_EQ(Hits([&] { Hit(block, &own_punch_); }, 1), (Sent{{1, 3}}));
  EXPECT_EQ(block->m_nCrack, 3);
  EXPECT_EQ(block->OwnerId(), kOwnId);
  EXPECT_EQ(Hits([&] { Hit(block, &own_punch_); }, 0), Sent{});
  EXPECT_EQ(block->m_nCrack, 4) << "hits during the fall count on but start nothing";
  EXPECT_EQ(group_.m_Events[0]->m_nCrack, 0);
}

TEST_F(EventObjects, OnlyTheLocalPlayersHitsCount) {
  Build({0});
  zyvEventObj* block = group_.m_Events[0];
  using Sent = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Hits([&] { Hit(block, &remote_punch_); }, 0), Sent{});
  EXPECT_EQ(Hits([&] { Hit(block, &local_); }, 0), Sent{}) << "the player itself is not its own punch";
  EXPECT_EQ(Hits([&] { Hit(block, nullptr); }, 0), Sent{});
  EXPECT_EQ(block->m_nCrack, 0);
  EXPECT_EQ(block->m_nState, EVENT_IDLE);
  // Players are told apart by name: another object of the local player's name is it.
  zyvActor twin;
  twin.SetName("Hero");
  zyvActor punch;
  punch.m_pOwner = &twin;
  EXPECT_EQ(Hits([&] { Hit(block, &punch); }, 1), (Sent{{0, 1}}));
}

TEST_F(EventObjects, TheLocalDropCubeSendsThreeForEveryBlockAndAllFall) {
  Build({0, 5, 11});
  using Sent = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Hits([&] { group_.DropAll(&local_, 2); }, 3), (Sent{{0, 3}, {1, 3}, {2, 3}}));
  for (zyvEventObj* block : group_.m_Events) {
    EXPECT_EQ(block->m_nCrack, 3);
    EXPECT_EQ(block->m_nState, EVENT_HIT);
    EXPECT_EQ(block->m_bArmed, 0);
  }
  // The hit motion runs out in the first frame; the next one starts the rise.
  group_.Update(1.0f);
  group_.Update(0.01f);
  for (zyvEventObj* block : group_.m_Events) EXPECT_EQ(block->m_nState, EVENT_RISING);
}

TEST_F(EventObjects, ARemoteDropCubeWaitsForThatPlayersMessages) {
  Build({0, 1});
  using Sent = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Hits([&] { group_.DropAll(&remote_, 2); }, 0), Sent{});
  for (zyvEventObj* block : group_.m_Events) {
    EXPECT_EQ(block->m_nCrack, 2);
    EXPECT_EQ(block->m_nState, EVENT_IDLE);
    EXPECT_EQ(block->m_bArmed, 0) << "the flag is spent on the user's hit";
  }
  Network(kRemote, 1, 3);
  EXPECT_EQ(group_.m_Events[1]->m_nState, EVENT_HIT);
  EXPECT_EQ(group_.m_Events[1]->OwnerId(), kRemote);
  EXPECT_EQ(group_.m_Events[0]->m_nState, EVENT_IDLE);
}

TEST_F(EventObjects, TheNetworksTriggerByCrackCountAndIndex) {
  Build({0, 1});
  const struct {
    BYTE index, crack;
    INT state, kept_crack;
  } cases[] = {{0, 0, EVENT_HIT, 0},  {0, 1, EVENT_HIT, 1}, {0, 2, EVENT_HIT, 2}, {0, 3, EVENT_HIT, 3},
               {0, 7, EVENT_IDLE, 7}, {2, 1, -1, 0},        {255, 3, -1, 0}};
  for (const auto& c : cases) {
    Rebuild();
    Network(kRemote, c.index, c.crack);
    for (INT i = 0; i < 2; ++i) {
      const bool target = i == c.index;
      EXPECT_EQ(group_.m_Events[i]->m_nState, target ? c.state : EVENT_IDLE) << int(c.index) << " " << int(c.crack);
      EXPECT_EQ(group_.m_Events[i]->m_nCrack, target ? c.kept_crack : 0) << int(c.index) << " " << int(c.crack);
    }
  }
}

TEST_F(EventObjects, AFallRunsRiseCrashAndRecoveryAndCollidesOnlyWhileRising) {
  Build({0});
  zyvEventObj* block = group_.m_Events[0];
  // The kit's block stands on the ground 15 units below its frame.
  __KZVECTOR inside{block->m_vPosition.x, block->m_vPosition.y - 15.0f + 2.0f, block->m_vPosition.z};
  group_.Update(0.05f);
  EXPECT_EQ(group_.CollisionTest(&remote_, &inside, 0.5f, nullptr, nullptr), nullptr) << "idle";

  // Two hits crack the block, which settles back after its hit motion.
  using Sent = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Hits([&] { Hit(block, &own_punch_), Hit(block, &own_punch_); }, 2), (Sent{{0, 1}, {0, 2}}));
  EXPECT_GT(RunUntil(block, EVENT_IDLE, 2.0f), 0);
  EXPECT_EQ(block->m_nCrack, 2);

  EXPECT_EQ(Hits([&] { Hit(block, &own_punch_); }, 1), (Sent{{0, 3}}));
  EXPECT_EQ(block->m_nState, EVENT_HIT);
  EXPECT_EQ(group_.CollisionTest(&remote_, &inside, 0.5f, nullptr, nullptr), nullptr) << "hit";
  RunUntil(block, EVENT_RISING, 2.0f);
  ASSERT_EQ(block->m_nState, EVENT_RISING);
  EXPECT_TRUE(block->m_pEffect->m_pWind->m_bVisible) << "the wind part runs with the rise";
  EXPECT_EQ(group_.CollisionTest(&remote_, &inside, 0.5f, nullptr, nullptr), block) << "rising";

  RunUntil(block, EVENT_CRASHED, 3.0f);
  ASSERT_EQ(block->m_nState, EVENT_CRASHED);
  EXPECT_EQ(outlet_.played, std::vector<int>{kSoundHundredTon});
  EXPECT_TRUE(block->m_pEffect->m_pCrack->m_bVisible);
  // The crack and the dust lie where the block came down, under its foot (the body's
  // frame is placed in the block's own space).
  const __VYRVMHFRAME* body = zyvActor::MeshFindFrame(block->Model(), "cube_100t");
  ASSERT_NE(body, nullptr);
  const float foot = block->m_vPosition.y + body->world._42;
  Vec3 drawn;
  EXPECT_NEAR(block->m_pEffect->m_pCrack->GetDrawnPosition(&drawn)->y, foot, 0.02f);
  EXPECT_NEAR(block->m_pEffect->m_pCloud->GetDrawnPosition(&drawn)->y, foot, 0.02f);
  EXPECT_EQ(group_.CollisionTest(&remote_, &inside, 0.5f, nullptr, nullptr), nullptr) << "crashed";

  // The block lies three seconds of its own stopwatch, however many frames that takes.
  for (int i = 0; i < 50; ++i) group_.Update(0.5f);
  EXPECT_EQ(block->m_nState, EVENT_CRASHED);
  Advance(2.9);
  group_.Update(0.05f);
  EXPECT_EQ(block->m_nState, EVENT_CRASHED);
  Advance(0.2);
  group_.Update(0.05f);
  EXPECT_EQ(block->m_nState, EVENT_RECOVERING);
  EXPECT_EQ(block->m_nCrack, 3);

  RunUntil(block, EVENT_IDLE, 2.0f);
  EXPECT_EQ(block->m_nState, EVENT_IDLE);
  EXPECT_EQ(block->m_nCrack, 0);
  EXPECT_EQ(Hits([&] { Hit(block, &own_punch_); }, 1), (Sent{{0, 1}})) << "it can be cracked again";
}

}  // namespace

// Whatever the hits and the network did to the blocks, their reset brings back the
// blocks as made: idle, whole, unowned and unarmed, with a crash's timer stopped.
TEST_F(EventObjects, TheBlocksGoBackToAsMadeWhateverHitThem) {
  Build({0, 3});
  ASSERT_EQ(group_.m_Events.size(), 2u);
  zyvEventObj* first = group_.m_Events[0];
  const auto fingerprint = [this] {
    MatchFingerprint fingerprint;
    fingerprint.AddBlocks(group_);
    return fingerprint;
  };
  const MatchFingerprint made = fingerprint();
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {{"a remote crack", [&] { Network(kRemote, 1, 1); }},
               {"the local player's punch", [&] { Hit(first, &own_punch_); }},
               {"armed by the dropCube item", [&] { group_.DropAll(&local_, 2); }},
               {"a fall under way", [&] {
                  Network(kRemote, 0, kEventFallCrack);
                  RunUntil(first, EVENT_CRASHED, 10.0f);
                }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    group_.Update(0.05f);
    EXPECT_FALSE(fingerprint().Matches(made)) << "the change changed nothing";
    group_.ResetToLoaded();
    EXPECT_TRUE(fingerprint().Matches(made));
  }
}
