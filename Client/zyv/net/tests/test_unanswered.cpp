// Login and game servers that take a message of the login and never answer it, or close
// the connection instead, at each step of the login: played by the stand-in servers from
// their shipped scripts with the step's answers taken out. The failure is shown once the
// client's own timers have counted the wait, never before, and the game ends.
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

class UnansweredStep : public StandInBench, public ::testing::WithParamInterface<SilentStep> {
 protected:
  // The shipped scripts with the step's answers taken out.
  std::string ScriptFolder() const override {
    const SilentStep& step = GetParam();
    for (const auto& entry : std::filesystem::directory_iterator(STANDIN_SCRIPTS)) {
      const std::string name = entry.path().filename().string();
      std::ifstream in(entry.path());
      std::string kept;
      for (std::string line; std::getline(in, line);) {
        bool dropped = false;
        for (const char* rule : step.dropped)
          dropped = dropped || (name == step.script && line.find(rule) != std::string::npos);
        if (!dropped) kept += line + "\n";
      }
      if (name == step.script && step.added != nullptr) kept += std::string(step.added) + "\n";
      scripts_.Write(name, kept);
    }
    return scripts_.path();
  }

  bool Silent() const { return GetParam().added == nullptr; }
  // The failure text as UTF-8 (the texts here are plain ASCII).
  std::string Failure() const {
    std::string text;
    for (const WCHAR* c = client_->FailureText().text; c != nullptr && *c != 0; ++c) text += static_cast<char>(*c);
    return text;
  }
  std::string QuitReason() const {
    std::string text;
    for (const WCHAR* c = client_->QuitReason().text; c != nullptr && *c != 0; ++c) text += static_cast<char>(*c);
    return text;
  }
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
