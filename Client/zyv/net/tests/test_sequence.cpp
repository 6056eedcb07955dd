#include <gtest/gtest.h>

#include "net/msglogin.h"
#include "net/msgmessenger.h"
#include "shell/leveltables.h"
#include "testsupport/standin_test_support.h"

namespace {

// The whole connection sequence against the stand-in servers and their shipped scripts.
class Sequence : public StandInBench {};

TEST_F(Sequence, LoginGameMessengerRelayHeartbeatsAndALostGameServer) {
  GameClient& c = *client_;
  // Version check, login, addresses, game login, player record, relay address.
  ASSERT_TRUE(RunUntil([&] { return c.IsRelayLoggedIn() == 1 && c.Session().ownRecord.user.playerId == 4242; }))
      << c.HasFailureNotice();
  EXPECT_EQ(c.Login().Records().gameLoginAccepted, 1);
  EXPECT_STREQ(c.Session().ownRecord.user.accountName, "demo") << "the stand-ins' demo account";
  EXPECT_STREQ(c.Session().ownRecord.user.profile.nickname, "Hero") << "the character the client logged in with";
  EXPECT_EQ(c.Session().ownRecord.user.money1, 20);
  // The record's experience lies inside its level's, as the screens that show the
  // experience within the level take it.
  const UserRecord& own = c.Session().ownRecord.user;
  ASSERT_GE(own.status, kLowestLevel);
  ASSERT_LT(own.status, kHighestLevel);
  EXPECT_GE(own.profileValue, static_cast<INT>(LevelExpTable.start[own.status]));
  EXPECT_LT(own.profileValue, static_cast<INT>(LevelExpTable.start[own.status + 1]));
  EXPECT_EQ(framework_->GetConnection(NET_LOGIN)->m_nConnected, 0) << "closed once the relay is up";
  std::vector<FramedPacket> login = servers_.Server(StandInServers::kLogin).Packets();
  ASSERT_EQ(login.size(), 2u);
  EXPECT_EQ(login[0].id, MSG_VERSION_CHECK);
  EXPECT_EQ(login[1].id, MSG_LOGIN);
  EXPECT_EQ(Bytes(login[1].payload.begin(), login[1].payload.begin() + 16),
            Bytes({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'}));
  EXPECT_EQ(login[1].payload[50], 'H');

  // The heartbeat the game server sent at login is answered.
  EXPECT_TRUE(servers_.WaitForMessage(StandInServers::kGame, MSG_HEARTBEAT, 5000));

  // The messenger login, as the logo screen sends it, and the friend list.
  c.Messenger().SendMessengerLogin(c.Session().ownRecord.user.gameServerAddress,
                                   static_cast<WORD>(c.Session().ownRecord.user.gameServerPort));
  ASSERT_TRUE(RunUntil([&] { return c.Messenger().Records().messengerLoggedIn == 1; }));
  EXPECT_TRUE(servers_.WaitForMessage(StandInServers::kMessenger, MSG_MSGR_STATUS, 5000));
  c.Messenger().RequestFriendList();
  ASSERT_TRUE(RunUntil([&] { return code_ == MSG_FRIEND_LIST; }));
  ASSERT_EQ(c.Messenger().Records().friends.size(), 1u);
  EXPECT_STREQ(c.Messenger().Records().friends[0].name, "Pal");
  EXPECT_EQ(c.HasFailureNotice(), 0);

  // The game server goes away: reported at once, and the game quits ten seconds later.
  servers_.Server(StandInServers::kGame).Drop();
  ASSERT_TRUE(RunUntil([&] { return c.HasFailureNotice() == 1; }));
  WideString expected(u"Connection Failure (Game server, 0xE3)");
  EXPECT_TRUE(c.FailureText().Equals(expected));
  EXPECT_GT(c.QuitCountdown(), 9.5f);
  for (int frame = 0; frame < 10 * 60 + 1 && c.QuitCountdown() > 0; ++frame) c.UpdateTimers(1.0f / 60);
  EXPECT_EQ(c.QuitCountdown(), 0.0f);
}

}  // namespace

namespace {

TEST(StandInScripts, ARuleThatCannotBeReadNamesItsFileAndLine) {
  char folder[] = "/tmp/standinXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string path = std::string(folder) + "/relay.script";
  FILE* file = fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fputs("# fine\non 1 send 2 u8:1\non 5002 send 5002 q8:1\n", file);
  fclose(file);
  StandInServers servers;
  EXPECT_FALSE(servers.Load(folder));
  EXPECT_NE(servers.Error().find("relay.script:3: unknown field kind 'q8'"), std::string::npos) << servers.Error();
  unlink(path.c_str());
  rmdir(folder);
}

// Whether the stand-ins read a script `name` made of the one line `rule`; their error
// when they do not.
bool ReadsRule(const std::string& name, const std::string& rule, std::string* error) {
  char folder[] = "/tmp/standinXXXXXX";
  if (mkdtemp(folder) == nullptr) return false;
  const std::string path = std::string(folder) + "/" + name;
  FILE* file = fopen(path.c_str(), "w");
  if (file != nullptr) {
    fprintf(file, "%s\n", rule.c_str());
    fclose(file);
  }
  StandInServers servers;
  const bool read = file != nullptr && servers.Load(folder);
  *error = servers.Error();
  unlink(path.c_str());
  rmdir(folder);
  return read;
}

// A walking value needs its end and a positive number of sends.
TEST(StandInScripts, AWalkingValueWithoutItsEndOrSendsIsRefused) {
  const struct {
    const char* field;
    bool read;
  } cases[] = {{"f32:9~1/80", true},  {"f32:-2.5~2.5/4", true}, {"f32:9~1", false},   {"f32:9~/80", false},
               {"f32:9~x/80", false}, {"f32:9~1/0", false},     {"f32:9~1/-3", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    std::string error;
    EXPECT_EQ(ReadsRule("relay.script", std::string("every 50 send 8037 i32:5151 ") + c.field, &error), c.read);
    if (!c.read) {
      EXPECT_NE(error.find("relay.script:1: a walking value is f32:<from>~<to>/<sends>"), std::string::npos) << error;
    }
  }
}

// A part of the triggering message is echo:<offset>+<bytes>; the whole of it is echo:.
TEST(StandInScripts, AnEchoedPartNeedsItsOffsetAndAPositiveLength) {
  const struct {
    const char* field;
    bool read;
  } cases[] = {{"echo:", true},     {"echo:0+25", true}, {"echo:36+1", true},  {"echo:36", false},
               {"echo:+1", false},  {"echo:3+0", false}, {"echo:3+-1", false}, {"echo:-1+2", false},
               {"echo:x+2", false}, {"echo:3+2x", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    std::string error;
    EXPECT_EQ(ReadsRule("game.script", std::string("on 8012 send 8013 ") + c.field, &error), c.read);
    if (!c.read) {
      EXPECT_NE(error.find("game.script:1: a part of the trigger is echo:<offset>+<bytes>"), std::string::npos)
          << error;
    }
  }
}

}  // namespace
