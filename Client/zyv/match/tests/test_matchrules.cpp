// The match's rules for the messages the protocol client hands on decoded, against a
// recording match world: the counters by side and team, the gauges and the stats, the
// special attack and its gauge, a team mate's radar alert, and the name tags of the
// opponents.
#include <memory>
#include <vector>

#include "match/matchrules.h"
#include "net/gameclient.h"
#include "testsupport/match_messages_support.h"

namespace {

using Calls = std::vector<std::string>;

class MatchRuleMessages : public MatchMessages {
 protected:
  void SetUp() override {
    MatchMessages::SetUp();
    rules_ = std::make_unique<MatchRules>(*client_);
    client_->SetMatchSink(rules_.get());
  }

  std::unique_ptr<MatchRules> rules_;
};

const std::vector<MatchCallRow> kRuleRows = {
    {"8119 outside a team room", 8119, Who(6161, {1}), {}},
    {"8201 state 0", 8201, Who(5151, {0}), {"P5151.SetSpecialAttackState(0)", "SA.SetState(5151,0)"}},
    {"8201 state 1",
     8201,
     Who(5151, {1}),
     {"P5151.SetSpecialAttackState(1)", "SA.AddPlayer(P5151,0)", "SA.SetState(5151,1)"}},
    {"8201 state 2 of the player",
     8201,
     Who(4242, {2}),
     {"Hud.SetSpecialGauge(0,1)", "SA.SetState(4242,2)", "P4242.SetSpecialAttackState(2)"}},
    {"8201 state 2 of another", 8201, Who(5151, {2}), {"SA.SetState(5151,2)", "P5151.SetSpecialAttackState(2)"}},
    {"8201 state 3", 8201, Who(5151, {3}), {}},
    {"8202 under full", 8202, Le(499, 2), {"P4242.SetSpecialGauge(499)", "Hud.SetSpecialGauge(499,0)"}},
    {"8155 of the player, hpMax 0",
     8155,
     Stats(4242, 150, 0, 80),
     {"BoosterGauge.SetMax(80)", "P4242.SetAbilityFactor(1.5)"}},
    {"8155 of another", 8155, Stats(5151, 200, 300, 80), {"P5151.SetAbilityFactor(2)"}},
    {"8195 of the player", 8195, StatsUpdate(4242, 150, 300, 80), {"HpGauge.SetMax(300)", "BoosterGauge.SetMax(80)"}},
    {"8195 of another", 8195, StatsUpdate(5151, 150, 300, 80), {"P5151.SetHpBase(300)"}},
    {"8195 of a player without a member record", 8195, StatsUpdate(999, 150, 300, 80), {}},
};

TEST_F(MatchRuleMessages, RulesCallTheMatchWorld) { ExpectRowCalls(kRuleRows); }

TEST_F(MatchRuleMessages, RadarAlertOnlyForATeamMate) {
  client_->ownRecord.room.roomMode = 2;
  EXPECT_EQ(CallsOf(8119, Who(6161, {1})), Calls{"P4242.SetRadarAlert(1)"});
  EXPECT_EQ(CallsOf(8119, Who(5151, {1})), Calls{});
  EXPECT_EQ(CallsOf(8119, Who(4242, {1})), Calls{});
}

TEST_F(MatchRuleMessages, LeftCharactersGetNoStats) {
  far_->left_ = 1;
  EXPECT_EQ(CallsOf(8155, Stats(7171, 200, 300, 80)), Calls{});
  EXPECT_EQ(CallsOf(8195, StatsUpdate(7171, 200, 300, 80)), Calls{});
}

TEST_F(MatchRuleMessages, SpecialGaugeFullAsksForTheSpecialAttackOnce) {
  std::vector<FramedPacket> sent = SentBy([&] { Handle(8202, Le(500, 2)); });
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, MSG_SPECIAL_STATE);
  EXPECT_EQ(sent[0].payload, Cat({Le(4242, 4), {1}}));
  EXPECT_TRUE(SentBy([&] { Handle(8202, Le(499, 2)); }, 0).empty());
  local_->special_ = 2;
  EXPECT_TRUE(SentBy([&] { Handle(8202, Le(600, 2)); }, 0).empty()) << "already in the special attack";
}

TEST_F(MatchRuleMessages, OpponentsLoseTheirNameTags) {
  GameClient& c = *client_;
  link_.calls.clear();
  ClearOpponentAttachedFlags(c);
  EXPECT_EQ(link_.calls, (Calls{"P5151.ClearAttachedFlag()", "P6161.ClearAttachedFlag()", "P7171.ClearAttachedFlag()",
                                "P6161b.ClearAttachedFlag()"}));
  c.ownRecord.room.roomMode = 2;
  link_.calls.clear();
  ClearOpponentAttachedFlags(c);
  EXPECT_EQ(link_.calls, (Calls{"P5151.ClearAttachedFlag()", "P7171.ClearAttachedFlag()"}));
}

TEST_F(MatchRuleMessages, MissingMatchObjectsAreLeftAlone) {
  link_.hasCubes = link_.hasItems = link_.hasItemBar = link_.hasEvents = link_.hasSpecialAttacks = link_.hasHud = false;
  EXPECT_EQ(CallsOf(8201, Who(5151, {1})), Calls{"P5151.SetSpecialAttackState(1)"});
  EXPECT_EQ(CallsOf(8172, {3, 0}), Calls{});
  EXPECT_EQ(CallsOf(8155, Stats(4242, 150, 300, 80)), Calls{"P4242.SetAbilityFactor(1.5)"});
  // Without a world the rules reach nothing (AddressSanitizer watches).
  client_->SetMatchLink(nullptr);
  HandleEveryCut(kRuleRows);
}

// Cut short, the rule messages still read as zeros past their end.
TEST_F(MatchRuleMessages, CutRuleMessagesCallNothingUnsafe) { HandleEveryCut(kRuleRows); }

// ---- team counters ----

struct CounterCase {
  INT mode;
  INT team;
  INT kind;
  int id;
  Bytes payload;
  INT own, other;  // the counters after, starting from own 5 and other 5
  Calls score;     // the HUD calls
};

const CounterCase kCounterCases[] = {
    // 8173: each for himself, the own counter with the gain; lowered without a call.
    {1, 0, 1, 8173, Cat({Le(8, 2), Le(2, 2)}), 8, 5, {"Hud.OnScoreGained(3)"}},
    {1, 0, 1, 8173, Cat({Le(3, 2), Le(2, 2)}), 3, 5, {}},
    {1, 0, 2, 8173, Cat({Le(8, 2), Le(2, 2)}), 8, 2, {"Hud.OnScoreGained(3)"}},
    {2, 0, 1, 8173, Cat({Le(8, 2), Le(2, 2)}), 8, 2, {}},
    {2, 1, 1, 8173, Cat({Le(8, 2), Le(2, 2)}), 2, 8, {}},
    // 8172: game kind 1 only shows the counter.
    {1, 0, 1, 8172, {9, 4}, 5, 5, {"Hud.SetCounter(9)", "Bar.PlayPickupSound(0,0,0)"}},
    {1, 0, 2, 8172, {9, 4}, 9, 4, {"Hud.OnScoreGained(4)"}},
    {2, 0, 2, 8172, {9, 4}, 4, 9, {"Hud.OnScoreGained(4)"}},
    {2, 1, 2, 8172, {9, 0}, 9, 5, {"Hud.OnScoreGained(4)"}},
    {2, 1, 2, 8172, {0, 4}, 5, 4, {}},
    // 8192: by the own team.
    {2, 0, 2, 8192, {7, 3}, 7, 3, {}},
    {2, 1, 2, 8192, {7, 3}, 3, 7, {}},
};

TEST_F(MatchRuleMessages, TeamCountersFollowTheOwnSide) {
  for (const CounterCase& test : kCounterCases) {
    client_->ownRecord.room.roomMode = test.mode;
    client_->ownRecord.user.team = test.team;
    client_->ownRecord.room.gameKind = test.kind;
    local_->own_ = 5;
    local_->other_ = 5;
    Calls calls = CallsOf(test.id, test.payload);
    Calls hud;
    for (const std::string& call : calls) {
      if (call.rfind("P4242.", 0) != 0) hud.push_back(call);
    }
    std::string what = std::to_string(test.id) + " mode " + std::to_string(test.mode) + " team " +
                       std::to_string(test.team) + " kind " + std::to_string(test.kind);
    EXPECT_EQ(local_->own_, test.own) << what;
    EXPECT_EQ(local_->other_, test.other) << what;
    EXPECT_EQ(hud, test.score) << what;
  }
}

}  // namespace
