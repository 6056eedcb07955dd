#include <gtest/gtest.h>

#include "blackhole_listener.h"

#include <functional>
#include <string>
#include <vector>

#include "log_capture.h"
#include "net/messages.h"
#include "net/msglogin.h"
#include "testsupport/client_test_support.h"

namespace {

class Watchdogs : public ClientBench {
 protected:
  // The login server's address message naming the loopback game and messenger servers.
  Bytes ServerAddresses(WORD messengerPort) {
    return Cat(
        {Field("127.0.0.1", 21), Le(servers_[NET_GAME].Port(), 2), Field("127.0.0.1", 21), Le(messengerPort, 2)});
  }
  // Runs the login server's address message and the game server's relay address, its
  // first answer.
  void ConnectGameMessengerAndRelay() {
    Connect(NET_LOGIN);
    Inject(NET_LOGIN, MSG_SERVER_ADDRESSES, ServerAddresses(servers_[NET_MESSENGER].Port()));
    ASSERT_TRUE(PumpUntil([&] {
      return client_->WatchdogOf(NET_GAME) == GameClient::kAnswerDue &&
             client_->WatchdogOf(NET_MESSENGER) == GameClient::kUp;
    }));
    Inject(NET_GAME, MSG_RELAY_ADDRESS, Cat({Field("127.0.0.1", 21), Le(servers_[NET_RELAY].Port(), 2)}));
    ASSERT_TRUE(PumpUntil([&] {
      return client_->WatchdogOf(NET_RELAY) == GameClient::kUp && client_->WatchdogOf(NET_GAME) == GameClient::kUp;
    }));
    ASSERT_EQ(client_->HasFailureNotice(), 0) << Failure();
  }
  // Runs frames until `condition` holds: connects end on the network thread.
  template <typename Condition>
  bool PumpUntil(Condition condition) {
    return WaitUntil([&] {
      client_->ProcessMessages();
      return condition();
    });
  }
  void ExpectFailure(const char* text, float quit) {
    EXPECT_EQ(Failure(), text);
    EXPECT_EQ(client_->HasFailureNotice(), 1);
    EXPECT_EQ(client_->QuitCountdown(), quit);
  }
  // `count` frames of a quarter second of the client's time, none of them showing a failure.
  void QuietQuarterSeconds(int count) {
    for (int frame = 0; frame < count; ++frame) {
      client_->UpdateTimers(0.25f);
      client_->ProcessMessages();
      ASSERT_EQ(client_->HasFailureNotice(), 0) << "at " << frame << ": " << Failure();
    }
  }
  // Nothing shown for 9.75 s of the client's time, then at ten seconds `text`, the game
  // ending `quit` seconds later.
  void ExpectReportedAtTenSeconds(const char* text, float quit) {
    ASSERT_NO_FATAL_FAILURE(QuietQuarterSeconds(39));
    client_->UpdateTimers(0.25f);
    EXPECT_EQ(client_->ProcessMessages(), 0);
    ExpectFailure(text, quit);
  }
};

TEST_F(Watchdogs, TheConnectionSequenceArmsEveryWatchdogAndLogsIntoEachServer) {
  LogCapture log;
  ConnectGameMessengerAndRelay();
  // The log tells each connection the client made, with the server's address, once (the
  // bench connects the login server itself).
  for (int connection : {NET_GAME, NET_MESSENGER, NET_RELAY}) {
    static const char* const kNames[] = {"login", "game", "relay", "messenger"};
    const ServerEndpoint* server = framework_->GetEndpoint(connection);
    const std::string line = std::string("[Game] Connected to the ") + kNames[connection] + " server (" + server->ip +
                             ":" + std::to_string(server->port) + ").\n";
    EXPECT_EQ(log.Count(line), 1u) << line << log.Text();
  }
  EXPECT_EQ(client_->WatchdogOf(NET_GAME), GameClient::kUp);
  EXPECT_EQ(client_->WatchdogOf(NET_MESSENGER), GameClient::kUp);
  EXPECT_EQ(client_->WatchdogOf(NET_RELAY), GameClient::kUp);
  EXPECT_EQ(Connection(NET_LOGIN)->m_nConnected, 0) << "the login connection closes once the relay is up";
  std::vector<FramedPacket> game = Got(NET_GAME, 1);
  ASSERT_FALSE(game.empty());
  EXPECT_EQ(game[0].id, MSG_GAME_LOGIN);
  EXPECT_EQ(game[0].payload[0], 0) << "flag 0 after the address message";
  std::vector<FramedPacket> relay = Got(NET_RELAY, 1);
  ASSERT_FALSE(relay.empty());
  EXPECT_EQ(relay[0].id, MSG_RELAY_LOGIN);
  EXPECT_STREQ(framework_->GetEndpoint(NET_GAME)->ip, "127.0.0.1");
  EXPECT_EQ(framework_->GetEndpoint(NET_MESSENGER)->port, servers_[NET_MESSENGER].Port());
  EXPECT_STREQ(client_->Session().ownRecord.user.gameServerAddress, "127.0.0.1");
  EXPECT_STREQ(framework_->GetPeer()->HelloAddress().ip, "127.0.0.1");
  EXPECT_EQ(framework_->GetPeer()->HelloAddress().port, 9007);
}

struct LostCase {
  int connection;
  const char* text;
  float quit;
  int code;
  const char* server;  // as the log names it
  const char* logged;  // the failure's line in the log
};
const LostCase kLostCases[] = {
    {NET_GAME, "Connection Failure (Game server, 0xE3)", 10, 0, "game",
     "[Game] Connection Failure (Game server, 0xE3) (the game ends in 10 s)\n"},
    {NET_RELAY, "Connection Failure (Relay server, 0xE2)", 10, 0, "relay",
     "[Game] Connection Failure (Relay server, 0xE2) (the game ends in 10 s)\n"},
    {NET_MESSENGER, "메신저 서버 접속 실패! \n \n다시 시도 합니다.", -1, -1, "messenger", "[Game] \xB8\xDE"},
};

class LostServer : public Watchdogs, public ::testing::WithParamInterface<LostCase> {};

TEST_P(LostServer, IsReportedWithItsTextAndQuitDelay) {
  const LostCase& c = GetParam();
  ConnectGameMessengerAndRelay();
  LogCapture log;
  const ServerEndpoint* server = framework_->GetEndpoint(c.connection);
  DropServer(c.connection);
  EXPECT_EQ(client_->ProcessMessages(), c.code);
  ExpectFailure(c.text, c.quit);
  // The log says which connection was lost, then what the player is shown and whether
  // the game ends because of it.
  const std::string lost = std::string("[Game] Lost the connection to the ") + c.server + " server (" + server->ip +
                           ":" + std::to_string(server->port) + ").\n";
  const std::string text = log.Text();
  EXPECT_EQ(text.find(lost), 0u) << text;
  EXPECT_NE(text.find(c.logged, lost.size()), std::string::npos) << text;
  // Why the game ends stays the failure that set the countdown, whatever notice follows.
  client_->KeepFailureText(u"a later notice");
  std::string reason;
  for (const WCHAR* at = client_->QuitReason().text; at != nullptr && *at != 0; ++at) reason += static_cast<char>(*at);
  EXPECT_EQ(reason, c.quit > 0 ? c.text : "");
  if (c.connection == NET_MESSENGER) {
    EXPECT_TRUE(servers_[NET_MESSENGER].WaitForAccepted(2, 5000)) << "connected again at once";
    EXPECT_TRUE(PumpUntil([&] { return Connection(NET_MESSENGER)->m_nConnected == 1; }));
  }
}

INSTANTIATE_TEST_SUITE_P(Watchdogs, LostServer, ::testing::ValuesIn(kLostCases));

TEST_F(Watchdogs, AFailedMessengerReconnectIsRetriedEveryTenSecondsWithoutQuitting) {
  ConnectGameMessengerAndRelay();
  framework_->GetEndpoint(NET_MESSENGER)->port = 1;  // nothing listens there
  DropServer(NET_MESSENGER);
  const std::string gone = "메신져 서버에 접속 할 수 없어 종료합니다.\n \n잠시 후 다시 접속 해 주십시오";
  // Refused at once, or soon after on the network thread.
  ASSERT_TRUE(PumpUntil([&] { return Failure() == gone; }));
  ExpectFailure(gone.c_str(), -1);
  EXPECT_EQ(client_->WatchdogOf(NET_MESSENGER), GameClient::kWaiting);
  EXPECT_EQ(client_->ConnectTimerOf(NET_MESSENGER), 10.0f);
  client_->TakeFailureNotice();
  client_->UpdateTimers(9.5f);
  EXPECT_EQ(client_->ProcessMessages(), -1) << "no retry before ten seconds";
  EXPECT_EQ(client_->HasFailureNotice(), 0);
  client_->UpdateTimers(0.5f);
  client_->ProcessMessages();
  EXPECT_EQ(client_->HasFailureNotice(), 1) << "tried again";
}

TEST_F(Watchdogs, AConnectionThatNeverCameUpIsReportedOnlyAfterTenSeconds) {
  struct Case {
    std::function<void(GameClient*)> arm;
    const char* text;
    float quit;
  };
  const Case cases[] = {
      {[](GameClient* c) { c->Watch(NET_RELAY, GameClient::kWaiting, 10); }, "Connection Failure (Relay server, 0xE1)",
       5},
      {[](GameClient* c) { c->Watch(NET_GAME, GameClient::kWaiting, 10); }, "Connection Failure (Game server, 0xE2)",
       5},
      {[](GameClient* c) { c->Watch(NET_LOGIN, GameClient::kWaiting, 10); },
       "Connection Failure (Login server, 0xE0), Please try again later.", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    client_ = std::make_unique<GameClient>(framework_);
    c.arm(client_.get());
    client_->ProcessMessages();
    client_->UpdateTimers(9.75f);
    EXPECT_EQ(client_->ProcessMessages(), 0);
    EXPECT_EQ(client_->HasFailureNotice(), 0);
    client_->UpdateTimers(0.25f);
    EXPECT_EQ(client_->ProcessMessages(), 0);
    ExpectFailure(c.text, c.quit);
  }
}

TEST_F(Watchdogs, LoginServerAnswersDriveTheVersionCheckAndTheLogin) {
  Connect(NET_LOGIN);
  client_->Watch(NET_LOGIN, GameClient::kWaiting, 10);
  client_->Login().SetProgramArguments(WideString(u"hero"), WideString(u"0123456789abcdef"));
  client_->ProcessMessages();
  // The version check's answer is awaited ten seconds, and the login's again ten from
  // the login message.
  EXPECT_EQ(client_->WatchdogOf(NET_LOGIN), GameClient::kAnswerDue);
  EXPECT_EQ(client_->ConnectTimerOf(NET_LOGIN), 10.0f);
  client_->UpdateTimers(6);
  Inject(NET_LOGIN, MSG_VERSION_RESULT, {1});
  client_->ProcessMessages();
  std::vector<FramedPacket> got = Got(NET_LOGIN, 2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].id, MSG_VERSION_CHECK);
  EXPECT_EQ(got[1].id, MSG_LOGIN);
  EXPECT_EQ(client_->HasFailureNotice(), 0);
  EXPECT_EQ(client_->WatchdogOf(NET_LOGIN), GameClient::kAnswerDue);
  EXPECT_EQ(client_->ConnectTimerOf(NET_LOGIN), 10.0f);

  Inject(NET_LOGIN, MSG_VERSION_RESULT, {2});
  client_->ProcessMessages();
  ExpectFailure("Incorrect Version. Please update", 5);
  EXPECT_EQ(client_->WatchdogOf(NET_LOGIN), GameClient::kIdle) << "a refusal is the login's last answer";
}

TEST_F(Watchdogs, RefusalsAndTheDoubleLoginAreReported) {
  ConnectAll();
  Inject(NET_RELAY, MSG_RELAY_LOGIN_RESULT, {0});
  client_->ProcessMessages();
  ExpectFailure("Connection error : Brallox Server 2", 5);
  EXPECT_EQ(client_->IsRelayLoggedIn(), 0);

  client_->Watch(NET_GAME, GameClient::kUp);
  Inject(NET_MESSENGER, MSG_MSGR_SESSION, Le(30, 2));
  EXPECT_EQ(client_->ProcessMessages(), MSG_MSGR_SESSION);
  EXPECT_EQ(client_->QuitCountdown(), 5.0f) << "reported in the next frame";
  client_->ProcessMessages();
  ExpectFailure("Double character login.\nYour connection to the server\nhas been lost.", 12);
  EXPECT_EQ(client_->WatchdogOf(NET_GAME), 0);
  EXPECT_EQ(client_->Session().resultCode, 0);
}

TEST_F(Watchdogs, AServerChangeLogsInWithFlagOneAndLeavesTheRelayUnreported) {
  ConnectGameMessengerAndRelay();
  LoopbackServer other;
  other.SetHeaderMask(kNetHeaderMask);
  ASSERT_TRUE(other.Start());
  EXPECT_EQ(client_->MoveToGameServer("127.0.0.1", other.Port()), 1);
  ASSERT_TRUE(PumpUntil([&] { return !other.Packets().empty(); }));
  EXPECT_EQ(other.Packets()[0].id, MSG_GAME_LOGIN);
  EXPECT_EQ(other.Packets()[0].payload[0], 1);
  EXPECT_EQ(Connection(NET_RELAY)->m_nConnected, 0);
  EXPECT_EQ(client_->ProcessMessages(), -1);
  EXPECT_EQ(client_->HasFailureNotice(), 0) << Failure();

  // Refused at once, or soon after on the network thread: a port held without listening.
  RefusingPort refusing;
  ASSERT_NE(refusing.Port(), 0);
  if (client_->MoveToGameServer("127.0.0.1", refusing.Port()) == 1) {
    ASSERT_TRUE(PumpUntil([&] { return client_->HasFailureNotice() == 1; }));
  }
  ExpectFailure("Connection Failure", -1);
}

// A connect that is up before its start returns, as one to a server close by can be: the
// framework's waiting connect stands for it.
class AtOnceConnector : public ServerConnector {
 public:
  int StartConnectServer(NetConnection* connection, const char* ip, const WORD* port) override {
    return GetFramework()->ConnectServer(connection, ip, port);
  }
};

// The game server's first connect and a server change, each up at once, then a server
// that takes the game login and never answers: its answer is awaited ten seconds of the
// client's time, as after a connect that came up later, and the game ends.
struct AtOnceCase {
  const char* name;
  BYTE loginFlag;  // the game login's server-change flag: 0 after the login's addresses
};
void PrintTo(const AtOnceCase& c, std::ostream* out) { *out << c.name; }
const AtOnceCase kAtOnceCases[] = {{"AfterTheLoginsAddresses", 0}, {"OnAServerChange", 1}};

class GameServerUpAtOnce : public Watchdogs, public ::testing::WithParamInterface<AtOnceCase> {
 protected:
  // Connects the game connection at once to `server` as the case does.
  void ConnectAtOnce(const LoopbackServer& server) {
    if (GetParam().loginFlag == 0) {
      Connect(NET_LOGIN);
      client_->SetServerConnector(&connector_);
      Inject(NET_LOGIN, MSG_SERVER_ADDRESSES,
             Cat({Field("127.0.0.1", 21), Le(server.Port(), 2), Field("127.0.0.1", 21),
                  Le(servers_[NET_MESSENGER].Port(), 2)}));
      client_->ProcessMessages();
    } else {
      ASSERT_NO_FATAL_FAILURE(ConnectGameMessengerAndRelay());
      client_->SetServerConnector(&connector_);
      ASSERT_EQ(client_->MoveToGameServer("127.0.0.1", server.Port()), 1);
    }
  }
  void TearDown() override {
    if (client_ != nullptr) client_->SetServerConnector(nullptr);
    Watchdogs::TearDown();
  }

  AtOnceConnector connector_;
};

TEST_P(GameServerUpAtOnce, AwaitsTheServersAnswerAndReportsASilentOne) {
  LoopbackServer silent;
  silent.SetHeaderMask(kNetHeaderMask);
  ASSERT_TRUE(silent.Start());
  ASSERT_NO_FATAL_FAILURE(ConnectAtOnce(silent));
  ASSERT_EQ(Connection(NET_GAME)->m_nConnected, 1) << "up before the handler returned";
  EXPECT_EQ(client_->WatchdogOf(NET_GAME), GameClient::kAnswerDue);
  EXPECT_EQ(client_->ConnectTimerOf(NET_GAME), GameClient::kAnswerWait);
  ASSERT_TRUE(silent.WaitForPackets(1, kPatienceMs));
  EXPECT_EQ(silent.Packets()[0].id, MSG_GAME_LOGIN);
  EXPECT_EQ(silent.Packets()[0].payload[0], GetParam().loginFlag);

  LogCapture log;
  ASSERT_NO_FATAL_FAILURE(ExpectReportedAtTenSeconds("Connection Failure (Game server, 0xE2)", 5));
  const std::string silence = "[Game] No answer from the game server (127.0.0.1:" + std::to_string(silent.Port());
  EXPECT_NE(log.Text().find(silence), std::string::npos) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Watchdogs, GameServerUpAtOnce, ::testing::ValuesIn(kAtOnceCases),
                         [](const ::testing::TestParamInfo<AtOnceCase>& info) { return info.param.name; });

// A refused login is the login's last answer: the login server, still connected and
// silent, is not reported again when the answer's ten seconds have run out.
TEST_F(Watchdogs, ARefusedLoginIsReportedOnce) {
  struct Case {
    BYTE result;
    const char* text;
  };
  const Case cases[] = {
      {0, "===  Server Login Failure  ===        (  ID/Password error  )       Please try again."},
      {2, "===  Server Login Failure  ===     (technical error, please try again later.)"},
  };
  Connect(NET_LOGIN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    client_ = std::make_unique<GameClient>(framework_);
    client_->Watch(NET_LOGIN, GameClient::kWaiting, 10);
    client_->ProcessMessages();
    Inject(NET_LOGIN, MSG_VERSION_RESULT, {1});
    client_->ProcessMessages();
    ASSERT_EQ(client_->WatchdogOf(NET_LOGIN), GameClient::kAnswerDue) << "the login is out";
    client_->UpdateTimers(3);
    Inject(NET_LOGIN, MSG_LOGIN_RESULT, Cat({Bytes{c.result}, Field("hero", 50)}));
    client_->ProcessMessages();
    ExpectFailure(c.text, 5);
    EXPECT_EQ(client_->WatchdogOf(NET_LOGIN), GameClient::kIdle);
    client_->TakeFailureNotice();
    ASSERT_NO_FATAL_FAILURE(QuietQuarterSeconds(60));  // 15 s
    EXPECT_EQ(Failure(), c.text);
    EXPECT_EQ(Connection(NET_LOGIN)->m_nConnected, 1) << "the server stayed, silent";
  }
}

// Frames of 50 ms of game time against a messenger address that never answers: the
// frames never wait for it (no call waits in the socket layer, and the attempt is still
// going when a frame returns), while the ten-second time-out and the retries run as
// they did when connects waited.
TEST_F(Watchdogs, AMessengerThatNeverAnswersHoldsNoFrameAndIsStillTimedOutAndRetried) {
  ConnectGameMessengerAndRelay();
  BlackHoleListener hole;
  ASSERT_TRUE(hole.Ready());
  framework_->GetEndpoint(NET_MESSENGER)->port = hole.Port();
  // A connect that waited would hold its frame this long (and count as a socket wait).
  BxTestSetSocketWaitBound(3000);
  DropServer(NET_MESSENGER);
  const DWORD waits = BxTestSocketWaits();

  std::vector<std::pair<int, std::string>> shown;  // frame, text
  bool pendingAfterFrame = false;
  for (int frame = 0; frame < 500; ++frame) {  // 25 s
    client_->ProcessMessages();
    if (frame == 0) pendingAfterFrame = Connection(NET_MESSENGER)->IsConnecting();
    if (client_->HasFailureNotice() != 0) {
      shown.emplace_back(frame, Failure());
      client_->TakeFailureNotice();
    }
    client_->UpdateTimers(0.05f);
  }
  BxTestSetSocketWaitBound(BX_SOCKET_WAIT_BOUND_MS);
  EXPECT_EQ(BxTestSocketWaits(), waits) << "no frame waited for a socket";
  EXPECT_TRUE(pendingAfterFrame) << "the frame returned while the connect went on";

  const std::string retry = "메신저 서버 접속 실패! \n \n다시 시도 합니다.";
  const std::string gone = "메신져 서버에 접속 할 수 없어 종료합니다.\n \n잠시 후 다시 접속 해 주십시오";
  std::vector<std::pair<int, std::string>> expected = {{0, retry}, {200, gone}, {400, retry}};
  EXPECT_EQ(shown, expected) << "tried, timed out after 10 s, tried again 10 s later";
  EXPECT_EQ(client_->QuitCountdown(), -1.0f);
}

// The relay's address names a server that never answers: the relay's own ten seconds
// run, and the game connection's timer is not touched.
TEST_F(Watchdogs, ARelayConnectStillUnderWayArmsTheRelayTimer) {
  Connect(NET_LOGIN);
  Connect(NET_GAME);
  client_->Watch(NET_GAME, GameClient::kUp);
  BlackHoleListener hole;
  ASSERT_TRUE(hole.Ready());
  Inject(NET_GAME, MSG_RELAY_ADDRESS, Cat({Field("127.0.0.1", 21), Le(hole.Port(), 2)}));
  client_->ProcessMessages();
  EXPECT_EQ(client_->WatchdogOf(NET_RELAY), GameClient::kWaiting);
  EXPECT_EQ(client_->ConnectTimerOf(NET_RELAY), 10.0f);
  EXPECT_EQ(client_->ConnectTimerOf(NET_GAME), 0.0f);
  ASSERT_NO_FATAL_FAILURE(ExpectReportedAtTenSeconds("Failed to connect to Brallox server (id:9005)", 5));
  EXPECT_FALSE(Connection(NET_RELAY)->IsConnecting()) << "the attempt ended";
}

// Packets the old game server sent before a deliberate server change are not handled
// as the new server's; a connection that merely drops keeps what it queued.
TEST_F(Watchdogs, AServerChangeForgetsWhatTheOldServersQueued) {
  ConnectGameMessengerAndRelay();
  Inject(NET_GAME, MSG_RESULT, Le(30, 2));
  Inject(NET_GAME, MSG_HEARTBEAT, {});
  Inject(NET_RELAY, MSG_RELAY_LOGIN_RESULT, {0});
  DropServer(NET_GAME);
  BYTE packet[kNetPacketSize];
  EXPECT_EQ(ReceiveQueueAccess::Of(Connection(NET_GAME)).Waiting(), 2) << "a drop keeps the queue";

  LoopbackServer other;
  other.SetHeaderMask(kNetHeaderMask);
  ASSERT_TRUE(other.Start());
  ASSERT_EQ(client_->MoveToGameServer("127.0.0.1", other.Port()), 1);
  ASSERT_TRUE(
      PumpUntil([&] { return client_->WatchdogOf(NET_GAME) == GameClient::kAnswerDue && !other.Packets().empty(); }));
  for (int frame = 0; frame < 3; ++frame) client_->ProcessMessages();
  int id = 0;
  int length = 0;
  EXPECT_FALSE(Connection(NET_GAME)->PopPacket(&id, packet, &length));
  EXPECT_EQ(client_->HasFailureNotice(), 0) << Failure();
  EXPECT_EQ(client_->QuitCountdown(), -1.0f);
  ASSERT_TRUE(other.WaitForPackets(1, kPatienceMs));
  std::vector<FramedPacket> got = other.Packets();
  ASSERT_EQ(got.size(), 1u) << "no answer to the old server's heartbeat";
  EXPECT_EQ(got[0].id, MSG_GAME_LOGIN);
}

}  // namespace
