// The match's rules for the messages the protocol client hands on decoded, against a
// recording match world: the characters' moves, shots, hits and states, the world items
// and event objects, the counters by side and team, the gauges and the stats, the special
// attack and its gauge, a team mate's radar alert, the cubes, the match's start and a
// member who leaves, and the character lookup.
#include <memory>
#include <vector>

#include "match/matchrules.h"
#include "match_rule_messages.h"
#include "net/gameclient.h"
#include "net/msgmatch.h"
#include "testsupport/match_messages_support.h"

namespace {

using Calls = std::vector<std::string>;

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
     {"Hud.SetBoosterMax(80)", "P4242.SetAbilityFactor(1.5)"}},
    {"8155 of another", 8155, Stats(5151, 200, 300, 80), {"P5151.SetAbilityFactor(2)"}},
    {"8195 of the player", 8195, StatsUpdate(4242, 150, 300, 80), {"Hud.SetHpMax(300)", "Hud.SetBoosterMax(80)"}},
    {"8195 of another", 8195, StatsUpdate(5151, 150, 300, 80), {"P5151.SetHpBase(300)"}},
    {"8195 of a player without a member record", 8195, StatsUpdate(999, 150, 300, 80), {}},
};

// The characters' and the world items' messages: whose character each reaches by its
// lookup (the local one or not, over the empty entry, the last match) and what it does.
const std::vector<MatchCallRow> kWorldRows = {
    {"8035 from a remote player", 8035, PeerState(5151, 1), {"P5151.ApplyRemoteMove(1,2,3,4,1,2,3)"}},
    {"8035 skips the empty entry", 8035, PeerState(7171, 1), {"P7171.ApplyRemoteMove(1,2,3,4,1,2,3)"}},
    {"8035 never moves the local character", 8035, PeerState(4242, 1), {}},
    {"8037 ignores the trailing receiver id",
     8037,
     PeerPlace(5151),
     {"P5151.SetPosition(1,2,3)", "P5151.SetRotation(5,4,6)"}},
    {"8036 fires and aims", 8036, Shot(6161), {"P6161.Fire(1,2,3)", "P6161.SetAimPitch(0.5)"}},
    {"8041 the hammer ring by the local player",
     8041,
     KillLine(5151, 4242, 17),
     {"SA.ShowCutIn(1,2,3,1)", "Hud.AddKillLine(Hero,Pal,4)"}},
    {"8041 cause 3", 8041, KillLine(6161, 5151, 3), {"Hud.AddKillLine(Pal,m6161,1)"}},
    {"8041 cause 11", 8041, KillLine(6161, 5151, 11), {"Hud.AddKillLine(Pal,m6161,3)"}},
    {"8041 with an unknown player", 8041, KillLine(999, 5151, 4), {}},
    {"8042 launches the rocket arm", 8042, RocketFire(5151), {"P5151.FireRocketArm(1,2,3,4,5,6,77)"}},
    {"8043 hits", 8043, RocketHit(5151), {"P5151.ApplyRocketArmHit(9,2,500,1,2,3)"}},
    {"8043 for nobody", 8043, At(23, {{0, Le(999, 4)}}), {}},
    {"8091 creates", 8091, ItemCreate(3, 11), {"Items.CreateItem(1,2,3,3,11)"}},
    {"8091 kind 0", 8091, ItemCreate(0, 11), {}},
    {"8091 id 0", 8091, ItemCreate(3, 0), {}},
    {"8093 taken by the player", 8093, ItemTaken(4242), {"Bar.AddItem(2,1,2,3,11)", "Items.RemoveItem(11)"}},
    {"8093 taken by another player", 8093, ItemTaken(5151), {"Items.RemoveItem(11)"}},
    {"8095 used by the player", 8095, Cat({{0}, Le(4242, 4), Le(3, 4)}), {"P4242.ApplyItem(2)", "Bar.UseFirst(1,2,3)"}},
    {"8095 used by another", 8095, Cat({{0}, Le(5151, 4), Le(3, 4)}), {"P5151.ApplyItem(2)"}},
    {"8096 ends the item", 8096, Cat({Le(6161, 4), Le(4, 4)}), {"P6161.EndItem(3)"}},
    {"8101 changes the arm", 8101, Cat({Le(4242, 4), Le(13005, 4), {2}}), {"P4242.ChangeArm(5,1)"}},
    {"8103 for the player", 8103, Who(4242), {}},
    {"8103 for another", 8103, Who(5151), {"P5151.SelectArmFromSlot()"}},
    {"8117 cause 2 on the player", 8117, Flattened(5151, 4242, 2), {"P4242.Flatten()"}},
    {"8117 cause 2 by the player",
     8117,
     Flattened(4242, 5151, 2),
     {"P5151.Flatten()", "Hud.ShowHitWord(2)", "P4242.PlayHitVoice()"}},
    {"8117 cause 1 by the player",
     8117,
     Flattened(4242, 5151, 1),
     {"P5151.Contact(P4242,0,0,0)", "Hud.ShowHitWord(1)", "P4242.PlayHitVoiceAlt()"}},
    {"8117 cause 4 shows no word", 8117, Flattened(4242, 5151, 4), {"P5151.Flatten()"}},
    {"8117 cause 3 only the word", 8117, Flattened(4242, 5151, 3), {"Hud.ShowHitWord(3)"}},
    {"8117 keeps the last match", 8117, Flattened(5151, 6161, 0), {"P6161b.Flatten()"}},
    {"8117 on the player by himself", 8117, Flattened(4242, 4242, 0), {}},
    {"8121 scales", 8121, Who(5151, {1, 2}), {"P5151.SetScale(2,1)"}},
    {"8121 stops at the empty entry", 8121, Who(7171, {1, 2}), {}},
    {"8123 hit kind 12 on the player", 8123, Hp(4242, 30, 12), {"Hud.ShowHitWord(3)", "P4242.PlayCriticalSound()"}},
    {"8123 hit kind 13 on the player", 8123, Hp(4242, 30, 13), {"Hud.ShowStateWord(0)", "P4242.SetHp(30)"}},
    {"8123 on the player", 8123, Hp(4242, 30, 1), {"P4242.SetHp(30)"}},
    {"8123 on every remote character", 8123, Hp(6161, 30, 12), {"P6161.SetHp(30)", "P6161b.SetHp(30)"}},
    {"8124", 8124, Who(5151), {"P5151.ClearContactFlag()"}},
    {"8139", 8139, Who(4242), {"P4242.SetCubeDisguise(0)"}},
    {"8156", 8156, Who(7171, {1}), {"P7171.SetFreeze(1)"}},
    {"8159 status 5", 8159, Status(5151, 5, 1, 0), {"P5151.SetFreeze(1)"}},
    {"8159 status 9", 8159, Status(5151, 9, 0, 0), {"P5151.SetFreeze(0)"}},
    {"8159 status 6", 8159, Status(5151, 6, 1, 0), {"P5151.SetScale(1,1)"}},
    {"8159 status 7", 8159, Status(5151, 7, 1, 0), {"P5151.SetScale(2,1)"}},
    {"8159 status 8", 8159, Status(5151, 8, 1, 2), {"P5151.SetTransform(1,2)"}},
    {"8159 status 10", 8159, Status(5151, 10, 1, 0), {"P5151.SetCubeDisguise(1)"}},
    {"8159 status 15", 8159, Status(4242, 15, 1, 1), {"P4242.SetShield(1,1)"}},
    {"8159 status 15 ignores a second value of 0", 8159, Status(4242, 15, 1, 0), {"P4242.SetShield(1,1)"}},
    {"8159 status 15 ignores any other second value", 8159, Status(4242, 15, 0, 9), {"P4242.SetShield(0,1)"}},
    {"8159 status 16", 8159, Status(5151, 16, 1, 0), {"P5151.SetChicken(1)"}},
    {"8159 status 20", 8159, Status(5151, 20, 1, 0), {"P5151.SetBurning(1)"}},
    {"8159 another status", 8159, Status(5151, 3, 1, 0), {}},
    {"8159 stops at the empty entry", 8159, Status(7171, 5, 1, 0), {}},
    {"8161", 8161, Who(5151, {3, 2}), {"Events.Trigger(5151,3,2)"}},
    {"8193 every remote character", 8193, Who(6161, {1}), {"P6161.SetZoomView(1)", "P6161b.SetZoomView(1)"}},
    {"8198", 8198, {7}, {"P4242.AddAmmo(7)"}},
};

// The cube messages: the cube of the kind key and id, pushed by the player's character,
// placed as the local player's own move or another's; the bomb chain credited.
const std::vector<MatchCallRow> kCubeRows = {
    {"8044 pushes the cube", 8044, CubeImpact(4242, 7, 1), {"Cube7/300.Push(P4242,1,2,3,4,5,6)"}},
    {"8040 pushes as 8044", 8040, CubeImpact(5151, 7, 1), {"Cube7/300.Push(P5151,1,2,3,4,5,6)"}},
    {"8044 for no cube", 8044, CubeImpact(5151, 8, 1), {}},
    {"8044 for no character", 8044, CubeImpact(999, 7, 1), {}},
    {"8045 own", 8045, CubePosition(4242), {"Cube7/9.SetNetPosition(1,2,3,5,1)"}},
    {"8045 another's", 8045, CubePosition(5151), {"Cube7/9.SetNetPosition(1,2,3,5,0)"}},
    {"8125", 8125, Who(5151), {"Cubes.StartBombChain(P5151)"}},
    {"8125 stops at the empty entry", 8125, Who(7171), {}},
};

// The 8119 row expects silence because the room is not a team room here;
// RadarAlertOnlyForATeamMate sets mode 2 and gets a call for the same message. The three tables
// also feed the tests that cut messages short, so a row added to one of them is exercised there
// too.
TEST_F(MatchRuleMessages, RulesCallTheMatchWorld) {
  ExpectRowCalls(kRuleRows);
  ExpectRowCalls(kWorldRows);
  ExpectRowCalls(kCubeRows);
}

TEST_F(MatchRuleMessages, LeftCharactersGetNoHitPoints) {
  // far_ is the character with id 7171, which sits behind an empty entry of the remote list.
  // Marking it as left keeps it in the list, so the lookups decide by the flag and not by its
  // absence.
  far_->left_ = 1;
  // Hit kind 1 is a plain hit point update, which the 8123 row for the local player answers with
  // SetHp(30). The empty result therefore comes from the left flag and not from the hit kind.
  EXPECT_EQ(CallsOf(8123, Hp(7171, 30, 1)), Calls{});
  // The other lookups still find a character that left.
  EXPECT_EQ(CallsOf(8035, PeerState(7171, 1)), Calls{"P7171.ApplyRemoteMove(1,2,3,4,1,2,3)"});
}

// The alert goes to the local character, P4242, and not to the player the message names. Of the
// three ids tried, 6161 counts as a team mate and raises it; 5151 does not, and neither does the
// player's own id.
TEST_F(MatchRuleMessages, RadarAlertOnlyForATeamMate) {
  client_->Session().ownRecord.room.roomMode = 2;
  EXPECT_EQ(CallsOf(8119, Who(6161, {1})), Calls{"P4242.SetRadarAlert(1)"});
  EXPECT_EQ(CallsOf(8119, Who(5151, {1})), Calls{});
  EXPECT_EQ(CallsOf(8119, Who(4242, {1})), Calls{});
}

// Both stats messages pass over a character that left. For 5151, who is still there, the tables
// expect SetAbilityFactor from 8155 and SetHpBase from 8195.
TEST_F(MatchRuleMessages, LeftCharactersGetNoStats) {
  far_->left_ = 1;
  EXPECT_EQ(CallsOf(8155, Stats(7171, 200, 300, 80)), Calls{});
  EXPECT_EQ(CallsOf(8195, StatsUpdate(7171, 200, 300, 80)), Calls{});
}

TEST_F(MatchRuleMessages, SpecialGaugeFullAsksForTheSpecialAttackOnce) {
  // 500 is the first value that counts as full: it sends one packet, while 499 below sends none.
  std::vector<FramedPacket> sent = SentBy([&] { Handle(8202, Le(500, 2)); });
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, MSG_SPECIAL_STATE);
  // The request names the local player and asks for state 1, the state whose 8201 answer adds a
  // player to the special attack.
  EXPECT_EQ(sent[0].payload, Cat({Le(4242, 4), {1}}));
  EXPECT_TRUE(SentBy([&] { Handle(8202, Le(499, 2)); }, 0).empty());
  // 600 is well above the threshold, so the state set here is the one thing that holds the request
  // back.
  local_->special_ = 2;
  EXPECT_TRUE(SentBy([&] { Handle(8202, Le(600, 2)); }, 0).empty()) << "already in the special attack";
}

// Each object of the match world may be absent by itself. The rules must then drop the calls meant
// for it and still make those that go to a character, so the expected lists here are the table
// rows with the missing objects' calls taken out, apart from the 8095 case.
TEST_F(MatchRuleMessages, MissingMatchObjectsAreLeftAlone) {
  link_.hasCubes = link_.hasItems = link_.hasItemBar = link_.hasEvents = link_.hasSpecialAttacks = link_.hasHud = false;
  // With every object present this message gives three calls; the two to SA fall away and the
  // character's own state is still set.
  EXPECT_EQ(CallsOf(8201, Who(5151, {1})), Calls{"P5151.SetSpecialAttackState(1)"});
  EXPECT_EQ(CallsOf(8172, {3, 0}), Calls{});
  EXPECT_EQ(CallsOf(8155, Stats(4242, 150, 300, 80)), Calls{"P4242.SetAbilityFactor(1.5)"});
  EXPECT_EQ(CallsOf(8093, ItemTaken(4242)), Calls{});
  // For the player's own item the character is not reached either: the table row expects
  // P4242.ApplyItem(2) before Bar.UseFirst, yet here both are gone. Item use thus depends on more
  // than the character being found.
  EXPECT_EQ(CallsOf(8095, Cat({{0}, Le(4242, 4), Le(3, 4)})), Calls{});
  // The hit word belongs to the HUD and disappears; the sound belongs to the character and stays.
  EXPECT_EQ(CallsOf(8123, Hp(4242, 30, 12)), Calls{"P4242.PlayCriticalSound()"});
  EXPECT_EQ(CallsOf(8041, KillLine(5151, 4242, 17)), Calls{});
  EXPECT_EQ(CallsOf(8044, CubeImpact(4242, 7, 1)), Calls{});
  EXPECT_EQ(CallsOf(8125, Who(5151)), Calls{});
  // Over a world without characters the rules reach nothing (AddressSanitizer watches).
  RecordingLink empty;
  empty.hasCubes = empty.hasItems = empty.hasItemBar = empty.hasEvents = empty.hasSpecialAttacks = empty.hasHud =
      false;
  // These rules share the session and match records of the fixture but act on the empty world.
  // Making them the sink sends the messages below to that world, so its own call count is the one
  // to check.
  MatchRules rules(empty, client_->Session(), client_->Match());
  client_->Match().SetMatchSink(&rules);
  HandleEveryCut(kRuleRows);
  HandleEveryCut(kWorldRows);
  HandleEveryCut(kCubeRows);
  EXPECT_EQ(empty.callCount, 0u);
}

// Id 6161 belongs to two characters, entries 1 and 4, with a hole between them. kLastMatch finds
// entry 4; adding kStopAtGap ends the search at the hole and leaves entry 1. Id 7171 lies behind
// the hole, so kStopAtGap misses it, and kSkipLeft misses it because it left, while kRemoteOnly
// still finds it. The local id is found with kOwnOrRemote but not with kRemoteOnly.
TEST_F(MatchRuleMessages, LookupsOverHolesAndLeftCharacters) {
  far_->left_ = 1;
  struct Case {
    INT id;
    // A set of flags that can be combined, as in kLastMatch | kStopAtGap.
    unsigned rule;
    MatchCharacter* expected;
  } cases[] = {
      {4242, kOwnOrRemote, local_},
      {4242, kRemoteOnly, nullptr},
      {6161, kRemoteOnly, link_.Remote(1)},
      {6161, kLastMatch, link_.Remote(4)},
      {6161, kLastMatch | kStopAtGap, link_.Remote(1)},
      {7171, kRemoteOnly, far_},
      {7171, kStopAtGap, nullptr},
      {7171, kSkipLeft, nullptr},
      {5151, kOwnOrRemote, link_.Remote(0)},
      {999, kOwnOrRemote, nullptr},
  };
  // Pointers are compared, since two characters share id 6161 and an id alone would not tell which
  // one was found.
  for (const Case& test : cases) EXPECT_EQ(FindCharacter(link_, test.id, test.rule), test.expected) << test.id;
  RecordingLink empty;
  EXPECT_EQ(FindCharacter(empty, 4242, kOwnOrRemote), nullptr) << "a world without characters";
}

TEST_F(MatchRuleMessages, TheMatchStartAndALeavingMember) {
  GameClient& c = *client_;
  // Cleared first so that the 1 checked below must come from the location message.
  c.Match().Records().matchRunning = 0;
  EXPECT_EQ(CallsOf(MSG_LOCATION, {8}), Calls{"P4242.RequestState(12,18)"});
  EXPECT_EQ(c.Match().Records().matchRunning, 1);
  // This needs the running match started above. 7171 is found behind the empty entry, so the
  // search for a leaving member does not stop at the hole.
  EXPECT_EQ(CallsOf(MSG_ROOM_USER_LEFT, Le(7171, 4)), Calls{"P7171.SetLeft(1)"});
  // 6161 has a second character, P6161b, which stays unmarked, whereas 8123 sets the hit points of
  // both.
  EXPECT_EQ(CallsOf(MSG_ROOM_USER_LEFT, Le(6161, 4)), Calls{"P6161.SetLeft(1)"}) << "the first of his characters";
  c.Match().Records().matchRunning = 0;
  // 5151 is still among the remote characters, so the empty result comes from matchRunning being
  // 0.
  EXPECT_EQ(CallsOf(MSG_ROOM_USER_LEFT, Le(5151, 4)), Calls{}) << "outside a match nothing is marked";
}

// Cut short, the rule messages still read as zeros past their end.
TEST_F(MatchRuleMessages, CutRuleMessagesCallNothingUnsafe) {
  // Here the world has its characters and objects, unlike the empty one in
  // MissingMatchObjectsAreLeftAlone, so a shortened message can get past the lookups and into the
  // calls themselves.
  HandleEveryCut(kRuleRows);
  HandleEveryCut(kWorldRows);
  HandleEveryCut(kCubeRows);
}

// ---- team counters ----

struct CounterCase {
  // Room mode: 1 is each for himself, 2 is teams.
  INT mode;
  // The player's own side, which decides in a team room which of the two values in the message is
  // his.
  INT team;
  INT kind;
  int id;
  Bytes payload;
  INT own, other;  // the counters after, starting from own 5 and other 5
  Calls score;     // the HUD calls
};

// With both counters starting at 5, an 8173 of 8 and 2 gives a gain of 8 - 5 = 3. In a team room
// 8173 and 8192 carry team 0's value first, but 8172 carries team 1's first: {9, 4} leaves team 0
// with own 4 and other 9. A value of 0 in 8172 leaves its counter alone, so {9, 0} for team 1 ends
// at 9 and 5. The gain of 4 in these 8172 rows is the first value less 5.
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
    client_->Session().ownRecord.room.roomMode = test.mode;
    client_->Session().ownRecord.user.team = test.team;
    client_->Session().ownRecord.room.gameKind = test.kind;
    // Reset for each case, because the previous one changed the counters and the expected gains
    // are counted from 5.
    local_->own_ = 5;
    local_->other_ = 5;
    Calls calls = CallsOf(test.id, test.payload);
    Calls hud;
    for (const std::string& call : calls) {
      // Calls on the local character are left out, since the counters he ends up with are checked
      // directly below. What remains covers the item bar as well as the HUD, such as
      // Bar.PlayPickupSound in the 8172 row of game kind 1.
      if (call.rfind("P4242.", 0) != 0) hud.push_back(call);
    }
    // Names the failing case, as the loop runs them all within one test.
    std::string what = std::to_string(test.id) + " mode " + std::to_string(test.mode) + " team " +
                       std::to_string(test.team) + " kind " + std::to_string(test.kind);
    EXPECT_EQ(local_->own_, test.own) << what;
    EXPECT_EQ(local_->other_, test.other) << what;
    // The whole list is compared, so an extra call or a different order fails as well as a missing
    // one.
    EXPECT_EQ(hud, test.score) << what;
  }
}

}  // namespace
