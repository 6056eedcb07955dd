// A whole match against the stand-in servers and their shipped scripts, in a room each
// for himself and in a team room: the room with its other player, the start, loading,
// the server's news and the other player's moves reaching a registered match world
// through the client and the match's rules, the player's own actions answered, the results, the event board and the way
// back.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "match/matchrules.h"
#include "net/msglobby.h"
#include "net/msgmatch.h"
#include "net/msgroom.h"
#include "recording_match_link.h"
#include "testsupport/standin_test_support.h"

namespace {

constexpr INT kPalId = 5151;
constexpr INT kLudoId = 6262;
constexpr INT kMoeId = 7373;  // only in a team room, so the teams are even

class MatchConversation : public StandInBench {
 protected:
  void SetUp() override {
    StandInBench::SetUp();
    ASSERT_TRUE(RunUntil(
        [&] { return client_->IsRelayLoggedIn() == 1 && client_->Session().ownRecord.user.playerId == 4242; }));
  }
  void TearDown() override {
    if (client_ != nullptr) client_->Match().SetMatchSink(nullptr);
    StandInBench::TearDown();
  }
  bool Saw(const std::string& call) const {
    return std::find(link_.calls.begin(), link_.calls.end(), call) != link_.calls.end();
  }
  bool SawPrefix(const std::string& prefix) const {
    for (const std::string& call : link_.calls) {
      if (call.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }
  // Runs frames until the match world got the call.
  bool RunUntilCall(const std::string& call) {
    return RunUntil([&] { return Saw(call); });
  }

  // Plays a match in a created room of that mode.
  void PlayMatch(BYTE roomMode) {
    GameClient& c = *client_;
    c.Lobby().SendMsg8150();
    ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 4; }));
    const bool teams = roomMode == 2;
    const size_t others = teams ? 3 : 2;
    c.Lobby().SendRoomCreate("Standin", 0, 1, roomMode, 1, 6, nullptr, 0);
    ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 5 && c.Session().members.size() == others; }));
    EXPECT_EQ(c.Session().ownRecord.room.roomMode, roomMode);
    EXPECT_EQ(c.Session().ownRecord.room.memberCount, static_cast<INT>(others + 1));
    EXPECT_EQ(c.Session().members[0].user.playerId, kPalId);
    EXPECT_EQ(c.Session().members[0].user.team, 1);
    EXPECT_EQ(c.Session().members[1].user.playerId, kLudoId);
    EXPECT_EQ(c.Session().members[1].user.team, 0);
    if (teams) {
      EXPECT_EQ(c.Session().members[2].user.playerId, kMoeId);
      EXPECT_EQ(c.Session().members[2].user.team, 1);
    }

    // The start and the loading; the game screen registers its world meanwhile.
    c.Room().SendMsg8030();
    ASSERT_TRUE(RunUntil([&] { return c.Match().Records().matchStartReceived == 1; }));
    EXPECT_EQ(c.Match().Records().matchTime, 180);
    link_.SetLocal(4242, 0);
    link_.AddRemote(kPalId, 1);
    link_.AddRemote(kLudoId, 0);
    if (teams) link_.AddRemote(kMoeId, 1);
    MatchRules rules(link_, c.Session(), c.Match());
    c.Match().SetMatchSink(&rules);
    // The others report their loads.
    ASSERT_TRUE(RunUntil([&] {
      return c.Match().Records().memberLoading[0] == 100 && c.Match().Records().memberLoading[1] == 100 &&
             (!teams || c.Match().Records().memberLoading[2] == 100);
    }));
    c.Match().SendMsg8049(100);
    c.Match().SendMsg8031();
    ASSERT_TRUE(RunUntilCall("P4242.RequestState(12,18)"));
    EXPECT_EQ(c.Match().Records().matchRunning, 1);

    // Pal moves and fires; the server's news arrives.
    ASSERT_TRUE(RunUntil([&] {
      return SawPrefix("P5151.ApplyRemoteMove(") && SawPrefix("P5151.SetPosition(") &&
             SawPrefix("P5151.FireRocketArm(") && Saw("Hud.SetSpecialGauge(500,0)");
    }));
    EXPECT_TRUE(Saw("P5151.SetAbilityFactor(1.2)"));
    EXPECT_TRUE(Saw("P6262.SetAbilityFactor(1)"));
    EXPECT_TRUE(Saw("Items.CreateItem(1,0,2,3,11)"));
    EXPECT_TRUE(Saw("Items.CreateItem(1,0,-2,2,12)"));
    EXPECT_TRUE(Saw("Bar.AddItem(2,0,0,0,13)")) << "the player starts with an item";
    EXPECT_TRUE(Saw("P4242.SetHp(80)"));
    EXPECT_TRUE(Saw("P5151.SetScale(1,1)"));
    EXPECT_TRUE(Saw("Hud.AddKillLine(Hero,Pal,1)"));
    EXPECT_TRUE(Saw("Hud.SetCounter(3)"));
    EXPECT_EQ(c.Match().Records().matchTime, 60);
    if (roomMode == 2) {
      EXPECT_TRUE(Saw("P4242.SetOwnCounter(2)"));
      EXPECT_TRUE(Saw("P4242.SetOtherCounter(1)"));
    } else {
      EXPECT_TRUE(Saw("Hud.OnScoreGained(2)"));
    }
    // The full gauge asked for the special attack; the server echoed it.
    ASSERT_TRUE(RunUntilCall("SA.AddPlayer(P4242,0)"));

    // Pal walks to item 12 and picks it up: the item leaves the world, the player's bar
    // stays as it was.
    ASSERT_TRUE(RunUntilCall("P5151.SetPosition(1,0,-2)"));
    ASSERT_TRUE(RunUntilCall("Items.RemoveItem(12)"));
    std::vector<float> walk;
    for (const std::string& call : link_.calls) {
      float x = 0, y = 0, z = 0;
      if (sscanf(call.c_str(), "P5151.SetPosition(%f,%f,%f)", &x, &y, &z) == 3) walk.push_back(x);
    }
    ASSERT_GE(walk.size(), 3u);
    EXPECT_TRUE(std::is_sorted(walk.rbegin(), walk.rend())) << "towards the item, never back";
    EXPECT_GT(walk.front(), 1.0f) << "seen on his way";
    for (const std::string& call : link_.calls)
      EXPECT_FALSE(call.rfind("Bar.AddItem(", 0) == 0 && call.find(",12)") != std::string::npos) << call;

    // The player's own moves go to every other player through the relay, one copy each.
    c.Match().BroadcastState(0, 1, 0, 0, 4, 5, 6);
    PoseRecord pose = {};
    link_.LocalCharacter()->GetPose(&pose);
    c.Match().BroadcastPosition(pose);
    ASSERT_TRUE(servers_.WaitForMessage(StandInServers::kRelay, MSG_PEER_POSITION, 10000));
    std::vector<int> receivers;
    for (const FramedPacket& packet : servers_.Server(StandInServers::kRelay).Packets()) {
      if (packet.id == MSG_PEER_STATE) receivers.push_back(packet.payload[20]);
    }
    std::vector<int> expected = {kPalId % 256, kLudoId % 256};
    if (teams) expected.push_back(kMoeId % 256);
    EXPECT_EQ(receivers, expected);

    // The player picks up an item, uses it and changes arms.
    c.Match().SendMsg8092(11, 0);
    ASSERT_TRUE(RunUntilCall("Bar.AddItem(2,1,0,2,11)"));
    EXPECT_TRUE(Saw("Items.RemoveItem(11)"));
    c.Match().SendMsg8094(11);
    ASSERT_TRUE(RunUntilCall("P4242.EndItem(2)"));
    EXPECT_TRUE(Saw("P4242.ApplyItem(2)"));
    EXPECT_TRUE(Saw("Bar.UseFirst(1,2,3)"));
    c.Match().SendMsg8100(2);
    ASSERT_TRUE(RunUntilCall("P4242.ChangeArm(2,1)"));

    // The end: ranks, results, the result screen, the event board and back to the room.
    LONGLONG money = c.Session().ownRecord.user.money3;
    c.Match().SendMsg8191(0, 0);
    ASSERT_TRUE(
        RunUntil([&] { return c.Session().clientLocation == 10 && c.Match().Records().eventTable[1][0] == 2; }));
    // The game screen closes: the world goes first.
    c.Match().SetMatchSink(nullptr);
    EXPECT_EQ(c.Match().Records().matchRunning, 0);
    EXPECT_EQ(c.Session().ownRecord.user.resultValue, roomMode == 2 ? 0 : 1);
    EXPECT_EQ(c.Session().ownRecord.user.money3, money + 250);
    EXPECT_EQ(c.Session().ownRecord.user.results1[2], 300);
    ASSERT_EQ(c.Session().members.size(), others);
    EXPECT_EQ(c.Session().members[0].user.resultValue, roomMode == 2 ? 0 : 2);
    EXPECT_EQ(c.Session().members[1].user.resultValue, roomMode == 2 ? 0 : 3);
    EXPECT_EQ(c.Session().ownRecord.room.memberCount, static_cast<INT>(others + 1));
    if (teams) {
      EXPECT_EQ(c.Session().members[2].user.results1[2], 20) << "Moe's score";
    }
    if (roomMode == 2) {
      EXPECT_EQ(c.Match().Records().teamResultSide, 0);
      EXPECT_EQ(c.Session().ownRecord.user.results2[3], 3);
    }
    EXPECT_EQ(c.Match().Records().eventTable[0][0], 1);
    EXPECT_EQ(c.Match().Records().eventTable[0][1], 5);
    c.Match().SendMsg9304(5);
    ASSERT_TRUE(RunUntil([&] { return c.Session().clientLocation == 5; }));
    EXPECT_EQ(c.Match().Records().eventValues[0], 5) << "the picked cell";
    EXPECT_EQ(c.Match().Records().eventValues[1], 2) << "its number";
    EXPECT_EQ(c.Match().Records().eventValues[12], roomMode == 2 ? 100 : 0);
    EXPECT_EQ(c.Match().Records().eventValues[13], roomMode == 2 ? 2 : 0) << "the prize kind";
    EXPECT_EQ(c.HasFailureNotice(), 0);
  }

  RecordingLink link_;
};

TEST_F(MatchConversation, EachForHimself) { PlayMatch(1); }

TEST_F(MatchConversation, InTeams) { PlayMatch(2); }

}  // namespace
