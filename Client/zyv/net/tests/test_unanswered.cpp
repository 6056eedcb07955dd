// Login and game servers that take a message of the login and never answer it, or close
// the connection instead, at each step of the login: played by the stand-in servers from
// their shipped scripts with the step's answers taken out. The failure is shown once the
// client's own timers have counted the wait, never before, and the game ends. A login
// server that answers and then closes has answered: the login goes on from its answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "log_capture.h"
#include "scratch_folder.h"
#include "testsupport/standin_test_support.h"

namespace {

struct SilentStep {
  const char* name;
  const char* script;                // the server's script edited
  std::vector<const char*> dropped;  // its rules holding any of these are taken out
  const char* added;                 // a rule put in their place (null: none)
  StandInServers::Role role;         // the server that takes the message
  int awaited;                       // the message it takes and leaves unanswered
  const char* text;                  // what the player is shown
  float quit;                        // the game ends this long after
  const char* logged;                // the log's line before the failure's
};

const char kLoginFailure[] = "Connection Failure (Login server, 0xE0), Please try again later.";
const char kGameSilent[] = "Connection Failure (Game server, 0xE2)";
const char kGameLost[] = "Connection Failure (Game server, 0xE3)";
const char kLoginSilent[] = "[Game] No answer from the login server (";
const char kLoginClosed[] = "[Game] Lost the connection to the login server (";

const SilentStep kSteps[] = {
    {"VersionCheckUnanswered",
     "login.script",
     {"on 1000 "},
     nullptr,
     StandInServers::kLogin,
     MSG_VERSION_CHECK,
     kLoginFailure,
     5,
     kLoginSilent},
    {"VersionCheckClosed",
     "login.script",
     {"on 1000 "},
     "on 1000 close",
     StandInServers::kLogin,
     MSG_VERSION_CHECK,
     kLoginFailure,
     5,
     kLoginClosed},
    // The version is accepted and the server leaves before the login is answered.
    {"VersionAnsweredThenClosed",
     "login.script",
     {},
     "on 1000 close",
     StandInServers::kLogin,
     MSG_VERSION_CHECK,
     kLoginFailure,
     5,
     kLoginClosed},
    {"LoginUnanswered",
     "login.script",
     {"on 2001 "},
     nullptr,
     StandInServers::kLogin,
     MSG_LOGIN,
     kLoginFailure,
     5,
     kLoginSilent},
    {"LoginClosed",
     "login.script",
     {"on 2001 "},
     "on 2001 close",
     StandInServers::kLogin,
     MSG_LOGIN,
     kLoginFailure,
     5,
     kLoginClosed},
    // The login is accepted, and then the server addresses do not come.
    {"AddressesUnanswered",
     "login.script",
     {"send 3001"},
     nullptr,
     StandInServers::kLogin,
     MSG_LOGIN,
     kLoginFailure,
     5,
     kLoginSilent},
    {"AddressesClosed",
     "login.script",
     {"send 3001"},
     "on 2001 close",
     StandInServers::kLogin,
     MSG_LOGIN,
     kLoginFailure,
     5,
     kLoginClosed},
    // The game server's heartbeat would be its first answer too.
    {"GameLoginUnanswered",
     "game.script",
     {"on 8000 ", "every 5000 send 8058"},
     nullptr,
     StandInServers::kGame,
     MSG_GAME_LOGIN,
     kGameSilent,
     5,
     "[Game] No answer from the game server (127.0.0.1:"},
    {"GameLoginClosed",
     "game.script",
     {"on 8000 ", "every 5000 send 8058"},
     "on 8000 close",
     StandInServers::kGame,
     MSG_GAME_LOGIN,
     kGameLost,
     10,
     "[Game] Lost the connection to the game server (127.0.0.1:"},
};

void PrintTo(const SilentStep& step, std::ostream* out) { *out << step.name; }

// Writes the shipped scripts into `folder`, `script`'s rules that hold any of `dropped`
// taken out and the rules of `added` (lines; null: none) put in their place; the folder.
std::string EditedScripts(const ScratchFolder& folder, const char* script, const std::vector<const char*>& dropped,
                          const char* added) {
  for (const auto& entry : std::filesystem::directory_iterator(STANDIN_SCRIPTS)) {
    const std::string name = entry.path().filename().string();
    std::ifstream in(entry.path());
    std::string kept;
    for (std::string line; std::getline(in, line);) {
      bool drop = false;
      for (const char* rule : dropped) drop = drop || (name == script && line.find(rule) != std::string::npos);
      if (!drop) kept += line + "\n";
    }
    if (name == script && added != nullptr) kept += std::string(added) + "\n";
    folder.Write(name, kept);
  }
  return folder.path();
}

// The failure text the client holds, as UTF-8 (the texts here are plain ASCII).
std::string Narrow(const WCHAR* text) {
  std::string narrow;
  for (const WCHAR* c = text; c != nullptr && *c != 0; ++c) narrow += static_cast<char>(*c);
  return narrow;
}

class UnansweredStep : public StandInBench, public ::testing::WithParamInterface<SilentStep> {
 protected:
  // The shipped scripts with the step's answers taken out.
  std::string ScriptFolder() const override {
    const SilentStep& step = GetParam();
    return EditedScripts(scripts_, step.script, step.dropped, step.added);
  }

  bool Silent() const { return GetParam().added == nullptr; }
  std::string Failure() const { return Narrow(client_->FailureText().text); }
  std::string QuitReason() const { return Narrow(client_->QuitReason().text); }
  // Frames without time until the server has the step's message and every connect made
  // so far is up; a closing server's loss is shown meanwhile.
  bool RunUntilTheStep() {
    const SilentStep& step = GetParam();
    return WaitUntil([&] {
      client_->ProcessMessages();
      for (int connection : {NET_LOGIN, NET_GAME, NET_RELAY, NET_MESSENGER})
        if (client_->WatchdogOf(connection) == GameClient::kWaiting) return false;
      return servers_.Received(step.role, step.awaited) > 0 && (Silent() || client_->HasFailureNotice() == 1);
    });
  }

  ScratchFolder scripts_;
};

TEST_P(UnansweredStep, IsShownInItsTimeAndEndsTheGame) {
  const SilentStep& step = GetParam();
  LogCapture log;
  ASSERT_TRUE(RunUntilTheStep()) << Failure();
  if (Silent()) {
    // The answer is awaited ten seconds of the client's own time from the message.
    EXPECT_EQ(client_->HasFailureNotice(), 0) << Failure();
    client_->UpdateTimers(GameClient::kAnswerWait - 0.25f);
    client_->ProcessMessages();
    EXPECT_EQ(client_->HasFailureNotice(), 0) << "shown before its time: " << Failure();
    client_->UpdateTimers(0.25f);
    EXPECT_EQ(client_->ProcessMessages(), 0);
  }
  EXPECT_EQ(client_->HasFailureNotice(), 1);
  EXPECT_EQ(Failure(), step.text);
  EXPECT_EQ(client_->QuitCountdown(), step.quit);
  const std::string text = log.Text();
  const size_t logged = text.find(step.logged);
  EXPECT_NE(logged, std::string::npos) << text;
  EXPECT_NE(text.find(std::string("[Game] ") + step.text + " (the game ends in ", logged), std::string::npos) << text;

  // Shown once: the server left behind reports nothing more, and the game ends.
  client_->TakeFailureNotice();
  for (int frame = 0; frame < 4 && client_->QuitCountdown() != 0; ++frame) {
    client_->UpdateTimers(step.quit / 4);
    client_->ProcessMessages();
    EXPECT_EQ(client_->HasFailureNotice(), 0) << Failure();
  }
  EXPECT_EQ(client_->QuitCountdown(), 0.0f);
  EXPECT_EQ(QuitReason(), step.text);
}

INSTANTIATE_TEST_SUITE_P(Unanswered, UnansweredStep, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<SilentStep>& info) { return info.param.name; });

}  // namespace

namespace {

// A login server that sends its last answer and closes the connection at once.
struct ClosingAnswer {
  const char* name;
  std::vector<const char*> dropped;  // login.script's rules holding any of these are taken out
  const char* added;                 // the rules put in their place, one a line
  int answered;                      // the message the server answers and then closes on
  const char* text;                  // what the player is shown (null: nothing, the login goes on)
};

const ClosingAnswer kClosingAnswers[] = {
    {"AddressesThenClosed", {}, "on 2001 close", MSG_LOGIN, nullptr},
    {"LoginRefusedThenClosed",
     {"on 2001 "},
     "on 2001 send 2002 u8:0 z:$account\non 2001 close",
     MSG_LOGIN,
     "===  Server Login Failure  ===        (  ID/Password error  )       Please try again."},
    {"VersionRefusedThenClosed",
     {"on 1000 "},
     "on 1000 send 1001 u8:0\non 1000 close",
     MSG_VERSION_CHECK,
     "Incorrect Version. Please update"},
};

void PrintTo(const ClosingAnswer& step, std::ostream* out) { *out << step.name; }

class AnswerThenClose : public StandInBench, public ::testing::WithParamInterface<ClosingAnswer> {
 protected:
  std::string ScriptFolder() const override {
    return EditedScripts(scripts_, "login.script", GetParam().dropped, GetParam().added);
  }
  // Whether the client has sent the message the server answers and closes on.
  bool Asked() const {
    if (GetParam().answered == MSG_VERSION_CHECK) return client_->WatchdogOf(NET_LOGIN) != GameClient::kWaiting;
    return client_->Login().Records().loginValue1 == 1;
  }

  ScratchFolder scripts_;
};

// The frames stand still from the one that asks until the server has answered and closed,
// so the next frame finds the answer queued behind a connection already closed.
TEST_P(AnswerThenClose, TheAnswerCountsAndNotTheClose) {
  const ClosingAnswer& step = GetParam();
  ASSERT_TRUE(WaitUntil([&] {
    client_->ProcessMessages();
    return Asked();
  }));
  NetConnection* login = framework_->GetConnection(NET_LOGIN);
  ASSERT_TRUE(WaitUntil([&] { return login->m_nConnected == 0; })) << "the server closes after its answer";
  EXPECT_EQ(servers_.Received(StandInServers::kLogin, step.answered), 1u);

  if (step.text == nullptr) {
    ASSERT_TRUE(RunUntil([&] { return client_->HasFailureNotice() == 1 || client_->IsRelayLoggedIn() == 1; }))
        << "the login goes on to the game server";
    EXPECT_EQ(client_->HasFailureNotice(), 0) << Narrow(client_->FailureText().text);
    EXPECT_EQ(client_->IsRelayLoggedIn(), 1);
    EXPECT_EQ(servers_.Received(StandInServers::kGame, MSG_GAME_LOGIN), 1u);
    EXPECT_EQ(client_->QuitCountdown(), GameClient::kNoQuit) << "the game goes on";
    return;
  }
  ASSERT_TRUE(RunUntil([&] { return client_->HasFailureNotice() == 1; }));
  EXPECT_EQ(Narrow(client_->TakeFailureNotice()), step.text);
  // The answer was the last: the close after it adds nothing.
  for (int frame = 0; frame < 10; ++frame) {
    client_->ProcessMessages();
    client_->UpdateTimers(GameClient::kAnswerWait / 5);
    EXPECT_EQ(client_->HasFailureNotice(), 0) << Narrow(client_->FailureText().text);
  }
  EXPECT_EQ(Narrow(client_->QuitReason().text), step.text);
}

INSTANTIATE_TEST_SUITE_P(Answered, AnswerThenClose, ::testing::ValuesIn(kClosingAnswers),
                         [](const ::testing::TestParamInfo<ClosingAnswer>& info) { return info.param.name; });

}  // namespace
