// The frames that count the client's timers keep to the wall clock while the client
// awaits a server, and only then: which watchdog states await one, how long a frame
// lasts at each end of such a wait, and a login server slower than the unheld frames
// would allow, which the client waits for as a real server's.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "scratch_folder.h"
#include "testsupport/client_test_support.h"
#include "testsupport/frame_pace.h"
#include "testsupport/standin_test_support.h"

namespace {

using Watchdog = GameClient::Watchdog;

struct WatchedState {
  const char* name;
  int connection;
  Watchdog state;
  float seconds;  // the watchdog's timer
  bool awaits;
};

const WatchedState kStates[] = {
    {"LoginConnecting", NET_LOGIN, GameClient::kWaiting, 10, true},
    {"LoginAnswerDue", NET_LOGIN, GameClient::kAnswerDue, 10, true},
    {"GameAnswerDueItsLastFrame", NET_GAME, GameClient::kAnswerDue, 0.01f, true},
    {"RelayConnecting", NET_RELAY, GameClient::kWaiting, 10, true},
    {"MessengerReconnecting", NET_MESSENGER, GameClient::kWaiting, 10, true},
    // Run out: the next drain reports the server, whatever the frame's length.
    {"GameAnswerOverdue", NET_GAME, GameClient::kAnswerDue, 0, false},
    {"RelayConnectOverdue", NET_RELAY, GameClient::kWaiting, -0.01f, false},
    // A timer left running behind a watchdog that awaits nothing reports nothing.
    {"GameUp", NET_GAME, GameClient::kUp, 10, false},
    {"LoginAnswered", NET_LOGIN, GameClient::kIdle, 10, false},
};

void PrintTo(const WatchedState& row, std::ostream* out) { *out << row.name; }

class AwaitedServer : public ClientBench, public ::testing::WithParamInterface<WatchedState> {};

TEST_P(AwaitedServer, IsTheWatchdogWaitingWithItsTimerRunning) {
  EXPECT_FALSE(AwaitsServer(*client_)) << "a new client awaits nothing";
  const WatchedState& row = GetParam();
  client_->Watch(row.connection, row.state, row.seconds);
  EXPECT_EQ(AwaitsServer(*client_), row.awaits);
}

INSTANTIATE_TEST_SUITE_P(States, AwaitedServer, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<WatchedState>& info) { return info.param.name; });

// A frame of the client's, and what it does to the watchdogs.
enum class During { kNothing, kArms, kRunsOut, kAnswered, kEndsTheGame };

struct HeldFrame {
  const char* name;
  bool awaitedBefore;  // the game server's answer is awaited as the frame begins
  During during;
  bool held;  // the frame lasts its game time
};

const HeldFrame kFrames[] = {
    {"NothingAwaited", false, During::kNothing, false},
    {"Awaited", true, During::kNothing, true},
    {"ArmedInTheFrame", false, During::kArms, true},
    {"RunOutInTheFrame", true, During::kRunsOut, true},
    {"AnsweredInTheFrame", true, During::kAnswered, true},
    {"GameEndedInTheFrame", true, During::kEndsTheGame, true},
};

void PrintTo(const HeldFrame& row, std::ostream* out) { *out << row.name; }

class FrameHeld : public ClientBench, public ::testing::WithParamInterface<HeldFrame> {};

// A held frame lasts at least its game time; one not held plays a minute of the game's
// clock in far less, as fast as it can.
TEST_P(FrameHeld, ToItsGameTimeWhileAServerIsAwaited) {
  const HeldFrame& row = GetParam();
  const float step = row.held ? 0.2f : 60.0f;
  if (row.awaitedBefore) client_->Watch(NET_GAME, GameClient::kAnswerDue, row.during == During::kRunsOut ? step / 2 : 10);
  const auto begun = std::chrono::steady_clock::now();
  {
    const FramePace pace([&] { return client_.get(); }, step);
    switch (row.during) {
      case During::kNothing:
        break;
      case During::kArms:
        client_->Watch(NET_GAME, GameClient::kAnswerDue, GameClient::kAnswerWait);
        break;
      case During::kRunsOut:
        client_->UpdateTimers(step);
        break;
      case During::kAnswered:
        client_->Watch(NET_GAME, GameClient::kUp);
        break;
      case During::kEndsTheGame:
        client_.reset();
        break;
    }
  }
  const std::chrono::duration<float> took = std::chrono::steady_clock::now() - begun;
  if (row.held) {
    EXPECT_GE(took.count(), step);
  } else {
    EXPECT_LT(took.count(), step / 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameHeld, ::testing::ValuesIn(kFrames),
                         [](const ::testing::TestParamInfo<HeldFrame>& info) { return info.param.name; });

// The shipped scripts with the login server's answer to the version check sent this long
// after it: longer than the unheld frames would take to count the client's ten seconds,
// well inside those ten seconds of real time.
constexpr int kSlowAnswerMs = 5000;

class SlowLoginServer : public StandInBench {
 protected:
  std::string ScriptFolder() const override {
    for (const auto& entry : std::filesystem::directory_iterator(STANDIN_SCRIPTS)) {
      std::ifstream in(entry.path());
      std::string kept;
      for (std::string line; std::getline(in, line);) {
        if (line.rfind("on 1000 send ", 0) == 0) line.replace(0, 8, "on 1000 after " + std::to_string(kSlowAnswerMs) + " ");
        kept += line + "\n";
      }
      scripts_.Write(entry.path().filename().string(), kept);
    }
    return scripts_.path();
  }

  ScratchFolder scripts_;
};

TEST_F(SlowLoginServer, IsWaitedForAsARealServerIs) {
  const auto begun = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunUntil([&] { return client_->HasFailureNotice() == 1 || client_->IsRelayLoggedIn() == 1; }));
  EXPECT_EQ(client_->HasFailureNotice(), 0) << "the slow answer was judged silent";
  EXPECT_EQ(client_->IsRelayLoggedIn(), 1);
  EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(kSlowAnswerMs))
      << "the server answered no sooner than its script says";
}

}  // namespace
