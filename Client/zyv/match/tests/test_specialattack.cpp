// The special attack: one hammer per player, its aiming marker, the strike's time line
// and its three ring tests against the local player on the victim's client only, state
// changes in the middle of a swing, the cut-in sound, and the template read from the
// data kit's archive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "fx/zyvmesheffect.h"
#include "match/matchrules.h"
#include "match/matchworld.h"
#include "match/matchworldlink.h"
#include "match/specialattack.h"
#include "match/zyvpc.h"
#include "match/zyvsahammer.h"
#include "net/msgmatch.h"
#include "recording_match_link.h"
#include "shell/soundmanager.h"
#include "shell/worldquery.h"
#include "testsupport/game_messages_support.h"

namespace {

// The two ids must differ, because FindHammer and SetState pick a hammer by its owner's id alone.
constexpr INT kLocalId = 4242;
constexpr INT kRemoteId = 5151;
// At 0.05 s a frame, sixty updates make up the 3 s in which a whole swing ends.
constexpr float kFrame = 0.05f;

// The local player as the world query sees it: it records the hits it takes.
class Victim : public zyvActor {
 public:
  // The x of the value vector carries the strength of the ring that hit, so this one number tells
  // the tests which ring it was.
  void OnHit(zyvActor* hitter, __KZVECTOR* value, const __KZVECTOR*) override { hits.push_back({hitter, value->x}); }
  struct Hit {
    zyvActor* hitter;
    float strength;
  };
  std::vector<Hit> hits;
};

// A template of eleven effects without meshes: the hammer's time line needs none.
zyvSAHammer* BareTemplate() {
  auto* hammer = new zyvSAHammer();
  // The effects stay empty but must exist, since the hammers made from this template are read
  // through Effect(index).
  for (int i = 0; i < SA_TEMPLATE_EFFECTS; ++i) hammer->m_vecEffects.push_back(new zyvMeshEffect());
  return hammer;
}

// The tests work without a server or a renderer: they set states by hand, advance the clock with
// Update, and read phases, flags and effect fields straight from the hammer. The manager needs its
// template and world before the first AddPlayer, which is why SetUp fills them in first.
class SpecialAttack : public ::testing::Test {
 protected:
  void SetUp() override {
    manager.m_pTemplate = BareTemplate();
    manager.m_pWorld = &world;
    // The fifth argument makes the victim the local player that the rings are tested against; it
    // is a separate actor from `local`, which just owns a hammer.
    world.Init(nullptr, nullptr, nullptr, nullptr, &victim, nullptr, nullptr);
    Dress(&local, kLocalId, 1);
    Dress(&remote, kRemoteId, 0);
  }
  // The manager is declared first and so destroyed last, after the players its hammers point to.
  // Releasing it here drops the hammers while those players still exist.
  void TearDown() override { manager.Release(); }

  static void Dress(zyvPC* pc, INT id, INT is_local) {
    pc->m_nPlayerId = id;
    pc->m_bLocal = is_local;
    pc->SetPosition(0.0f, 0.0f, 0.0f);
    pc->SetRotation(0.0f, 0.0f, 0.0f);
  }
  // Aims and strikes with `pc`'s hammer.
  zyvSAHammer* Strike(zyvPC* pc) {
    // AddPlayer has to come first, as SetState makes no hammer here and a strike without one does
    // nothing. The returned pointer belongs to the manager.
    manager.AddPlayer(pc, 0);
    manager.SetState(pc->m_nPlayerId, SA_STATE_AIMING);
    manager.SetState(pc->m_nPlayerId, SA_STATE_STRIKE);
    return manager.FindHammer(pc->m_nPlayerId);
  }
  void Run(float seconds, float step = kFrame) {
    // The sum in t is rounded, so the loop can run one step more than seconds / step. Tests that
    // need an exact moment call Update themselves.
    for (float t = 0.0f; t < seconds; t += step) manager.Update(step);
  }
  static int Shown(const zyvSAHammer* hammer, int index) {
    return hammer->Effect(static_cast<size_t>(index))->m_bVisible;
  }

  SpecialAttackManager manager;
  WorldQuery world;
  Victim victim;
  zyvPC local, remote;
};

// The victim shares the rings' z, so its x is its distance from their centre. At 0.5 the single
// hit has strength 1, although the wider rings would hold that point too: the first ring that hits
// ends the testing. At 1.0 the first ring misses and the second hits with 2, and at 2.0 just the
// third is left, with 3.
TEST_F(SpecialAttack, TheRingsTestTheLocalPlayerOnlyAgainstAnotherPlayersHammer) {
  // With the owner at the origin facing +z, the rings are centred 1.228 ahead of it.
  const struct {
    const char* what;
    bool remote_owner;
    float distance;
    std::vector<float> strengths;
  } cases[] = {
      {"close: the first ring", true, 0.5f, {1.0f}}, {"the second ring", true, 1.0f, {2.0f}},
      {"only the widest ring", true, 2.0f, {3.0f}},  {"outside every ring", true, 3.0f, {}},
      {"the owner's own hammer", false, 0.5f, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A manager of its own gives every case a new hammer, so no phase or hit stage carries over
    // from the case before.
    SpecialAttackManager own;
    own.m_pTemplate = BareTemplate();
    own.m_pWorld = &world;
    // The victim is shared by the cases, so hits from the last one would spoil the count.
    victim.hits.clear();
    victim.SetPosition(c.distance, 0.005f, -1.228f);
    zyvPC* owner = c.remote_owner ? &remote : &local;
    own.AddPlayer(owner, 0);
    own.SetState(owner->m_nPlayerId, SA_STATE_AIMING);
    own.SetState(owner->m_nPlayerId, SA_STATE_STRIKE);
    zyvSAHammer* hammer = own.FindHammer(owner->m_nPlayerId);
    ASSERT_NE(hammer, nullptr);
    for (int frame = 0; frame < 60; ++frame) own.Update(kFrame);
    // The sizes must match before the loop below indexes hits.
    ASSERT_EQ(victim.hits.size(), c.strengths.size());
    for (size_t i = 0; i < c.strengths.size(); ++i) {
      // The hit names the hammer as its source, not the player who owns it.
      EXPECT_EQ(victim.hits[i].hitter, hammer);
      EXPECT_FLOAT_EQ(victim.hits[i].strength, c.strengths[i]);
    }
    EXPECT_EQ(hammer->m_bActive, 0) << "the swing has ended after 3 s";
    EXPECT_EQ(hammer->m_bInUse, 0);
    own.Release();
  }
}

// AddPlayer is what makes the hammer: the last call for the local player brings the count to two
// with no state set. A repeated AddPlayer for the same id finds the existing one instead of adding
// another.
TEST_F(SpecialAttack, EachPlayerHasOneHammerMadeOnItsFirstAim) {
  manager.AddPlayer(&remote, 0);
  manager.SetState(kRemoteId, SA_STATE_AIMING);
  manager.AddPlayer(&remote, 0);
  manager.SetState(kRemoteId, SA_STATE_AIMING);
  ASSERT_EQ(manager.m_vecHammers.size(), 1u) << "a second aim reuses the hammer";
  zyvSAHammer* hammer = manager.m_vecHammers[0];
  EXPECT_EQ(hammer->m_nOwnerId, kRemoteId);
  EXPECT_EQ(hammer->m_bOwnerLocal, 0);
  // A live hammer has fewer effects than the template's eleven, so an index into one is not in
  // general an index into the other.
  EXPECT_EQ(hammer->m_vecEffects.size(), static_cast<size_t>(SA_LIVE_EFFECTS));

  manager.AddPlayer(&local, 1);
  EXPECT_EQ(manager.FindHammer(kLocalId), nullptr) << "the skip flag gives no hammer";
  manager.SetState(kLocalId, SA_STATE_STRIKE);
  EXPECT_EQ(manager.m_vecHammers.size(), 1u) << "a strike without a hammer shows nothing";
  EXPECT_EQ(hammer->m_nPhase, SA_PHASE_AIMING) << "and leaves the other player's hammer alone";

  manager.AddPlayer(&local, 0);
  ASSERT_EQ(manager.m_vecHammers.size(), 2u);
  EXPECT_EQ(manager.m_vecHammers[1]->m_bOwnerLocal, 1);
  EXPECT_EQ(manager.m_vecHammers[1]->Effect(SA_FX_HAMMER)->m_pFollow, &local);
}

TEST_F(SpecialAttack, TheRangeMarkerPulsesOnTheAimingPlayersOwnScreenOnGround) {
  // The pulse climbs and falls in straight lines at 400 a second: 0.25 s gives 100, 0.5 s the peak
  // of 200, and 0.75 s is back at 100.
  const struct {
    float t;
    int alpha;
  } pulse[] = {{0.0f, 0}, {0.25f, 100}, {0.5f, 200}, {0.75f, 100}, {1.0f, 0}};
  for (const auto& p : pulse) EXPECT_EQ(SaMarkerAlpha(p.t), p.alpha) << p.t;

  manager.AddPlayer(&local, 0);
  manager.AddPlayer(&remote, 0);
  manager.SetState(kLocalId, SA_STATE_AIMING);
  manager.SetState(kRemoteId, SA_STATE_AIMING);
  zyvSAHammer* own = manager.FindHammer(kLocalId);
  zyvSAHammer* other = manager.FindHammer(kRemoteId);
  manager.Update(0.5f);
  EXPECT_EQ(Shown(own, SA_FX_RANGE), 1);
  EXPECT_EQ(own->Effect(SA_FX_RANGE)->m_nAlpha, 200u);
  EXPECT_FLOAT_EQ(own->Effect(SA_FX_RANGE)->m_vPosition.z, -1.228f) << "in front of the player";
  EXPECT_FLOAT_EQ(own->Effect(SA_FX_RANGE)->m_vPosition.y, 0.005f);
  EXPECT_EQ(Shown(other, SA_FX_RANGE), 0) << "never on another player's hammer";
  // The time goes from 0.5 s to 1.1 s and is set to zero; the 0.1 s left over is dropped, not
  // carried into the next pulse.
  manager.Update(0.6f);
  EXPECT_FLOAT_EQ(own->m_fTime, 0.0f) << "past a second the pulse starts over";

  // Whether the marker shows is decided again on each update from the owner's height, so landing
  // brings it back without a new aim.
  local.SetPosition(0.0f, 0.5f, 0.0f);
  manager.Update(0.1f);
  EXPECT_EQ(Shown(own, SA_FX_RANGE), 0) << "hidden while the player is in the air";
  local.SetPosition(0.0f, 0.0f, 0.0f);
  manager.Update(0.1f);
  EXPECT_EQ(Shown(own, SA_FX_RANGE), 1);
}

// One update does not run a ring test and start the burst together, however long the frame is. A
// slow client therefore still takes its hit before the impact phase begins.
TEST_F(SpecialAttack, AFrameJumpingPastTheSwingTestsFirstAndBurstsOnTheNext) {
  victim.SetPosition(0.0f, 0.005f, -1.228f);
  zyvSAHammer* hammer = Strike(&remote);
  ASSERT_NE(hammer, nullptr);
  EXPECT_EQ(Shown(hammer, SA_FX_HAMMER), 1);
  EXPECT_EQ(Shown(hammer, SA_FX_BURST), 0);
  // At 0.9 s no ring has been tested yet. Tests below use 1.05 s as a first step that is already
  // late enough for it, so the first test falls between the two.
  manager.Update(0.9f);
  EXPECT_EQ(hammer->m_nHitStage, 0);
  manager.Update(0.3f);  // from 0.9 s to 1.2 s
  EXPECT_EQ(victim.hits.size(), 1u) << "the first ring's test runs on this frame";
  // The victim stands on the centre, so the first ring hits and the stage jumps straight to done,
  // leaving the wider rings untested.
  EXPECT_EQ(hammer->m_nHitStage, SA_HIT_DONE);
  EXPECT_EQ(hammer->m_nPhase, SA_PHASE_SWING);
  EXPECT_EQ(Shown(hammer, SA_FX_BURST), 0) << "the burst waits for the next frame";
  manager.Update(0.01f);
  EXPECT_EQ(hammer->m_nPhase, SA_PHASE_IMPACT);
  for (int index : {SA_FX_BURST, SA_FX_BURST_TALL, SA_FX_RING, SA_FX_STONES, SA_FX_LIMIT}) {
    EXPECT_EQ(Shown(hammer, index), 1) << index;
  }
  EXPECT_EQ(Shown(hammer, SA_FX_CRACK), 0);
}

TEST_F(SpecialAttack, TheBurstFadesOutAndLeavesTheCrack) {
  zyvSAHammer* hammer = Strike(&remote);
  // This step runs a ring test and stays in the swing, so the burst's own clock starts with the
  // next update and counts that update's 0.1 s in full.
  manager.Update(1.05f);
  manager.Update(0.1f);  // the burst appears and runs its first 0.1 s
  ASSERT_EQ(hammer->m_nPhase, SA_PHASE_IMPACT);
  EXPECT_FLOAT_EQ(hammer->Effect(SA_FX_BURST_TALL)->m_vScale.y, 1.2f) << "stretching upwards";
  manager.Update(0.1f);
  manager.Update(0.05f);  // 0.25 s after it appeared
  EXPECT_EQ(hammer->Effect(SA_FX_BURST)->m_nAlpha, 125u);
  EXPECT_EQ(hammer->Effect(SA_FX_STONES)->m_nAlpha, 125u);
  // The burst is now 0.35 s old; it was still half visible at 0.25 s, so its life ends between the
  // two.
  manager.Update(0.1f);
  EXPECT_EQ(Shown(hammer, SA_FX_BURST), 0);
  EXPECT_EQ(Shown(hammer, SA_FX_BURST_TALL), 0);
  EXPECT_EQ(Shown(hammer, SA_FX_CRACK), 1) << "a flat crack shows where the burst was";
}

// Off differs from a swing that ran out: both clear m_bActive, but the finished swing clears
// m_bInUse as well.
TEST_F(SpecialAttack, TheOffStateHidesASwingAtOnceAndAimingStartsOver) {
  zyvSAHammer* hammer = Strike(&remote);
  Run(1.3f);
  ASSERT_EQ(hammer->m_nPhase, SA_PHASE_IMPACT);
  manager.SetState(kRemoteId, SA_STATE_OFF);
  EXPECT_EQ(hammer->m_bActive, 0);
  EXPECT_EQ(hammer->m_bInUse, 1) << "kept in use";
  for (int i = 0; i < SA_LIVE_EFFECTS; ++i) {
    EXPECT_EQ(Shown(hammer, i), 0) << i;
  }
  // An inactive hammer is passed over by Update; otherwise the time would read 0.05 here.
  manager.Update(kFrame);
  EXPECT_FLOAT_EQ(hammer->m_fTime, 0.0f) << "nothing runs while off";

  manager.SetState(kRemoteId, SA_STATE_AIMING);
  EXPECT_EQ(hammer->m_bActive, 1);
  EXPECT_EQ(hammer->m_nPhase, SA_PHASE_AIMING);
  // A stage left from the broken-off swing would keep the next strike from starting at the first
  // ring.
  EXPECT_EQ(hammer->m_nHitStage, 0);
}

// No aim comes between the two strikes, so the strike itself must set both flags again and restart
// the clock on a hammer whose swing has run out.
TEST_F(SpecialAttack, AStrikeAfterAFinishedSwingRunsAndEndsToo) {
  zyvSAHammer* hammer = Strike(&remote);
  Run(3.0f);
  ASSERT_EQ(hammer->m_bInUse, 0);
  manager.SetState(kRemoteId, SA_STATE_STRIKE);
  EXPECT_EQ(hammer->m_bActive, 1);
  EXPECT_EQ(hammer->m_bInUse, 1);
  Run(1.3f);
  EXPECT_EQ(hammer->m_nPhase, SA_PHASE_IMPACT) << "the swing moves on instead of standing still";
  Run(1.7f);
  EXPECT_EQ(hammer->m_bActive, 0);
  EXPECT_EQ(hammer->m_bInUse, 0);
}

// The ring's clock starts with the burst, and the steps add up to 0.2, 0.4, 0.75 and 0.95 s. The
// scale grows by 3.75 a second at first, 0.75 at 0.2 s and 1.5 at 0.4 s; that pace would give
// 2.8125 at 0.75 s, so the 3.0 expected there belongs to a different rule in the last window.
TEST_F(SpecialAttack, TheLimitRingEndsTheSwingAfterItsThreeWindows) {
  zyvSAHammer* hammer = Strike(&remote);
  manager.Update(1.05f);
  manager.Update(0.1f);  // the ring appears and runs its first 0.1 s
  ASSERT_EQ(Shown(hammer, SA_FX_LIMIT), 1);
  const zyvMeshEffect* limit = hammer->Effect(SA_FX_LIMIT);
  manager.Update(0.1f);  // 0.2 s
  EXPECT_EQ(limit->m_nAlpha, 75u);
  EXPECT_FLOAT_EQ(limit->m_vScale.x, 0.75f);
  EXPECT_GT(limit->m_vRotation.y, 0.0f);
  manager.Update(0.2f);  // 0.4 s: the second window turns the other way
  EXPECT_FLOAT_EQ(limit->m_vScale.x, 1.5f);
  // The angle itself is negative, so the second window does not carry on from the angle the first
  // one reached.
  EXPECT_LT(limit->m_vRotation.y, 0.0f);
  manager.Update(0.35f);  // 0.75 s
  EXPECT_FLOAT_EQ(limit->m_vScale.z, 3.0f);
  EXPECT_EQ(hammer->m_nPhase, SA_PHASE_FADING);
  EXPECT_EQ(Shown(hammer, SA_FX_RING), 0) << "the shock rings stop with the impact phase";
  EXPECT_EQ(Shown(hammer, SA_FX_RING_SECOND), 0);
  manager.Update(0.2f);  // 0.95 s
  EXPECT_EQ(Shown(hammer, SA_FX_LIMIT), 0);
  EXPECT_EQ(hammer->m_bActive, 1) << "it ends on the next frame";
  manager.Update(kFrame);
  EXPECT_EQ(hammer->m_bActive, 0);
}

TEST_F(SpecialAttack, TwoShockRingsTakeTurnsEveryPointFifteenSeconds) {
  zyvSAHammer* hammer = Strike(&remote);
  // Steps of 0.06 s keep the events apart: 0.12 is before the 0.15 s turn, 0.18 is after it but
  // within ring one's 0.2 s, and 0.24 is past that life.
  const float step = 0.06f;
  manager.Update(1.05f);
  manager.Update(step);  // the burst: ring one runs
  ASSERT_EQ(hammer->m_nPhase, SA_PHASE_IMPACT);
  const zyvMeshEffect* one = hammer->Effect(SA_FX_RING);
  const zyvMeshEffect* two = hammer->Effect(SA_FX_RING_SECOND);
  manager.Update(step);
  EXPECT_EQ(two->m_bVisible, 0);
  manager.Update(step);  // 0.18 s: ring one still runs, so ring two starts
  EXPECT_EQ(two->m_bVisible, 1);
  EXPECT_FLOAT_EQ(two->m_vPosition.z, one->m_vPosition.z) << "on the same centre";
  manager.Update(step);
  EXPECT_EQ(one->m_bFinished, 1) << "ring one's 0.2 s are over";
  manager.Update(step);
  manager.Update(step);  // the next turn goes to the finished ring one
  EXPECT_EQ(one->m_bFinished, 0);
  // Ring two started at 0.18 s and counted that frame too, so by 0.36 s it has run 0.24 s, longer
  // than its 0.2 s life.
  EXPECT_EQ(two->m_bFinished, 1);
}

// The ghost is built by Update, once the owner's body form is no longer zero, so a player who
// transforms after aiming still gets one. It starts hidden, and SetState shows or hides it at
// once, without waiting for an update.
TEST_F(SpecialAttack, ATransformedOwnersGhostIsMadeOnceAndShownOnlyInAStrike) {
  manager.AddPlayer(&remote, 0);
  manager.SetState(kRemoteId, SA_STATE_AIMING);
  zyvSAHammer* hammer = manager.FindHammer(kRemoteId);
  manager.Update(kFrame);
  EXPECT_TRUE(hammer->m_vecParts.empty()) << "no ghost of an untransformed owner";
  remote.m_nBodyForm = 1;
  manager.Update(kFrame);
  ASSERT_EQ(hammer->m_vecParts.size(), static_cast<size_t>(SA_GHOST_COUNT));
  // The copy keeps the pointers, so the later comparison would notice a ghost that was rebuilt
  // with the same number of parts.
  const std::vector<zyvMeshEffect*> parts = hammer->m_vecParts;
  for (const zyvMeshEffect* part : parts) {
    EXPECT_EQ(part->m_bVisible, 0);
    EXPECT_EQ(part->m_nAlpha, 100u);
    EXPECT_EQ(part->m_pFollow, &remote);
  }
  manager.SetState(kRemoteId, SA_STATE_STRIKE);
  for (const zyvMeshEffect* part : parts) EXPECT_EQ(part->m_bVisible, 1);
  Run(0.5f);
  EXPECT_EQ(hammer->m_vecParts, parts) << "made once and kept";
  manager.SetState(kRemoteId, SA_STATE_AIMING);
  for (const zyvMeshEffect* part : parts) EXPECT_EQ(part->m_bVisible, 0);
}

class CutInSound : public ::testing::Test {
 protected:
  void SetUp() override {
    // The zero keeps a driver already chosen in the environment. The variable must be set before
    // Init opens the audio device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    sound_.Init();
    // ShowCutIn is given no sound manager, so it plays through this global. TearDown clears it
    // again because sound_ goes away with the fixture.
    g_pSoundManager = &sound_;
    for (int id = SA_CUT_IN_FIRST_SOUND; id < SA_CUT_IN_FIRST_SOUND + SA_CUT_IN_SOUNDS; ++id) sound_.Load(id, 0, 0, 0);
  }
  void TearDown() override {
    manager_.Release();
    sound_.Shutdown();
    g_pSoundManager = nullptr;
  }
  int Playing() {
    int count = 0;
    for (int id = SA_CUT_IN_FIRST_SOUND; id < SA_CUT_IN_FIRST_SOUND + SA_CUT_IN_SOUNDS; ++id)
      count += sound_.IsPlaying(id);
    return count;
  }
  SoundManager sound_;
  SpecialAttackManager manager_;
};

// The last argument is the stage, counted from zero: 0 and 2 stay silent and 1 plays.
TEST_F(CutInSound, OnlyTheSecondStagePlaysOneOfTheThreeSounds) {
  manager_.ShowCutIn(1.0f, 2.0f, 3.0f, 0);
  manager_.ShowCutIn(1.0f, 2.0f, 3.0f, 2);
  EXPECT_EQ(Playing(), 0);
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    // A sound left playing from the previous seed would raise the count above one.
    sound_.Stop(-1);
    std::srand(seed);
    // This repeats the choice that ShowCutIn makes, so the test holds as long as the choice uses
    // the first number after seeding. Seeding again below puts the generator back where it was
    // before this call took a number.
    const int expected = SA_CUT_IN_FIRST_SOUND + std::rand() % SA_CUT_IN_SOUNDS;
    std::srand(seed);
    manager_.ShowCutIn(1.0f, 2.0f, 3.0f, 1);
    EXPECT_EQ(sound_.IsPlaying(expected), 1) << seed;
    EXPECT_EQ(Playing(), 1) << seed;
  }
}

// The protocol client's special-attack messages reaching the match world's manager
// through the match's rules and the world's link: the characters come from a recording link, the hammers
// from the world's manager.
class WorldLinkWithCharacters final : public MatchWorldLink {
 public:
  using MatchWorldLink::MatchWorldLink;
  // SpecialAttacks is not overridden, so it still answers from the world, while the character
  // calls end up in recorded.calls.
  MatchCharacter* LocalCharacter() override { return recorded.LocalCharacter(); }
  MatchCharacter* const* RemoteCharacters(INT* count) override { return recorded.RemoteCharacters(count); }
  MatchHudBoard* Hud() override { return recorded.Hud(); }
  RecordingLink recorded;
};

// Each player exists twice under one id: as a recorded character that is told the state, and as a
// zyvPC in the world that owns the hammer. The ids must agree or a message would reach one without
// the other. m_pSpecialAttack is left unset so that each test decides whether there is a manager.
class SpecialAttackMessages : public GameMessages {
 protected:
  void SetUp() override {
    GameMessages::SetUp();
    InRoom({kRemoteId});
    client_->Match().Records().matchRunning = 1;
    link_.recorded.SetLocal(kOwnId, 0);
    link_.recorded.AddRemote(kRemoteId, 1);
    local_.m_nPlayerId = kOwnId;
    local_.m_bLocal = 1;
    remote_.m_nPlayerId = kRemoteId;
    world_.m_pLocalPlayer = &local_;
    world_.m_vRemotePlayers = {&remote_};
    // Nobody calls AddPlayer in these tests; through this world the manager finds the zyvPC for
    // the id in a message.
    manager_.m_pMatchWorld = &world_;
    manager_.m_pTemplate = BareTemplate();
    rules_ = std::make_unique<MatchRules>(link_, client_->Session(), client_->Match());
    client_->Match().SetMatchSink(rules_.get());
  }
  void TearDown() override {
    // The client belongs to the base fixture and outlives rules_, so it must let go of the sink
    // before rules_ is destroyed.
    client_->Match().SetMatchSink(nullptr);
    manager_.Release();
    GameMessages::TearDown();
  }
  // The body is five bytes, four for the player's id and one for the state: 0 is off, 1 aims and 2
  // strikes.
  void State(INT id, uint8_t state) { Handle(8201, Cat({Le(id, 4), {state}})); }

  MatchWorld world_;
  // The link refers to world_ and the rules refer to the link, so these members must stay declared
  // in this order.
  WorldLinkWithCharacters link_{world_};
  std::unique_ptr<MatchRules> rules_;
  SpecialAttackManager manager_;
  zyvPC local_, remote_;
};

TEST_F(SpecialAttackMessages, TheServersStatesDriveThePlayersHammer) {
  world_.m_pSpecialAttack = &manager_;
  ASSERT_EQ(link_.SpecialAttacks(), &manager_);
  State(kRemoteId, 1);
  zyvSAHammer* hammer = manager_.FindHammer(kRemoteId);
  ASSERT_NE(hammer, nullptr) << "the first aim makes the hammer";
  EXPECT_EQ(hammer->m_pOwner, &remote_);
  EXPECT_EQ(hammer->m_nPhase, SA_PHASE_AIMING);
  EXPECT_EQ(hammer->m_bActive, 1);
  State(kRemoteId, 1);
  EXPECT_EQ(manager_.m_vecHammers.size(), 1u);
  State(kRemoteId, 2);
  EXPECT_EQ(hammer->m_nPhase, SA_PHASE_SWING);
  State(kRemoteId, 0);
  EXPECT_EQ(hammer->m_bActive, 0);
  // The repeated aim is passed on to the character a second time, although it makes no second
  // hammer.
  const std::vector<std::string> expected = {"P5151.SetSpecialAttackState(1)", "P5151.SetSpecialAttackState(1)",
                                             "P5151.SetSpecialAttackState(2)", "P5151.SetSpecialAttackState(0)"};
  EXPECT_EQ(link_.recorded.calls, expected);
}

TEST_F(SpecialAttackMessages, UnknownPlayersStatesAndStrikesWithoutAHammerChangeNothing) {
  world_.m_pSpecialAttack = &manager_;
  // An id outside the room and a state above 2 are both dropped before the character or the
  // manager hears of them, so the call list stays empty.
  State(9999, 1);
  State(kRemoteId, 3);
  EXPECT_TRUE(manager_.m_vecHammers.empty());
  EXPECT_TRUE(link_.recorded.calls.empty());
  State(kOwnId, 2);
  EXPECT_TRUE(manager_.m_vecHammers.empty()) << "no aim came first";
  // Calling back() on an empty vector is undefined, so this check has to stop the test first.
  ASSERT_FALSE(link_.recorded.calls.empty());
  EXPECT_EQ(link_.recorded.calls.back(), "P4242.SetSpecialAttackState(2)") << "the character still strikes";
}

TEST_F(SpecialAttackMessages, WithoutTheManagerOnlyTheCharacterIsTold) {
  // The rules must cope with a null manager here and still pass the state on to the character.
  EXPECT_EQ(link_.SpecialAttacks(), nullptr);
  State(kRemoteId, 1);
  EXPECT_EQ(link_.recorded.calls, std::vector<std::string>{"P5151.SetSpecialAttackState(1)"});
  EXPECT_TRUE(manager_.m_vecHammers.empty());
}

}  // namespace

// The hammers the players aimed go with the reset; the template stays, and the next aim
// makes a hammer as the first one did.
TEST_F(SpecialAttack, AResetDropsThePlayersHammersAndKeepsTheTemplate) {
  zyvSAHammer* const template_hammer = manager.m_pTemplate;
  Strike(&local);
  Strike(&remote);
  // Both hammers are in mid-swing here, so the reset is tried on active hammers and not just on
  // idle ones.
  Run(0.5f);
  ASSERT_EQ(manager.m_vecHammers.size(), 2u);
  manager.ResetToLoaded();
  EXPECT_TRUE(manager.m_vecHammers.empty());
  EXPECT_EQ(manager.m_pTemplate, template_hammer);
  // The reset forgets the players along with their hammers, so a player has to be added again
  // before its state can take effect.
  manager.AddPlayer(&remote, 0);
  manager.SetState(kRemoteId, SA_STATE_AIMING);
  ASSERT_EQ(manager.m_vecHammers.size(), 1u);
  EXPECT_EQ(manager.m_vecHammers[0]->m_nPhase, SA_PHASE_AIMING);
}
