// The bench of the tests that run the client against the stand-in servers and their
// shipped scripts, frame by frame as the application drives it: the servers started,
// the login connection up and the client made with its login watchdog armed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "net/gameclient.h"
#include "net/messages.h"
#include "net/msglogin.h"
#include "net/netframework.h"
#include "standinservers.h"
#include "testsupport/frame_pace.h"
#include "testsupport/net_test_support.h"

// A script without the stand-in's match end by its own wall clock: a bench plays the
// game's clock in frames that a loaded core runs slower, so its match ends only when a
// test asks for the end (the push count).
inline std::string WithoutTimedMatchEnd(const std::string& script) {
  std::istringstream lines(script);
  std::string kept, line;
  while (std::getline(lines, line))
    if (line.find("on 8031 after 188000") == std::string::npos) kept += line + '\n';
  return kept;
}

class StandInBench : public ::testing::Test {
 protected:
  // The folder of the scripts the servers play: the shipped ones unless a test has its own.
  virtual std::string ScriptFolder() const { return STANDIN_SCRIPTS; }

  void SetUp() override {
    ASSERT_TRUE(servers_.Load(ScriptFolder())) << servers_.Error();
    ASSERT_TRUE(servers_.Start()) << servers_.Error();
    framework_ = GetFramework();
    ASSERT_NE(framework_, nullptr);
    ASSERT_EQ(framework_->Startup(), 1);
    // Start-up: the login connection, then the client with its login watchdog armed.
    WORD port = servers_.Port(StandInServers::kLogin);
    ASSERT_EQ(framework_->ConnectServer(framework_->GetConnection(NET_LOGIN), LoopbackServer::Address(), &port), 1);
    client_ = std::make_unique<GameClient>(framework_);
    client_->Login().SetProgramArguments(WideString(u"Hero"), WideString(u"0123456789abcdef"));
    client_->Watch(NET_LOGIN, GameClient::kWaiting, 10);
  }
  void TearDown() override {
    client_.reset();
    DestroyFramework();
  }
  // One frame of the client's clock, 1/60 s: its messages, noting the event code the
  // screens get, then its timers. While it awaits a server the frame lasts its time.
  float ClientFrame() {
    const FramePace pace([&] { return client_.get(); }, kClientFrame);
    code_ = client_->ProcessMessages();
    if (code_ > 0) events_.push_back(code_);
    client_->UpdateTimers(kClientFrame);
    return kClientFrame;
  }
  // Runs the client's frames until `done` holds; false when it never does. The frames are
  // the client's clock (its watchdogs count them): `game_seconds` of it, and the servers'
  // patience, before giving up.
  template <typename Condition>
  bool RunUntil(Condition done, float game_seconds = kGameClockBudget) {
    return FramesUntil([&] { return ClientFrame(); }, done, game_seconds);
  }
  // Runs frames until the screens got event `id`.
  bool RunUntilEvent(int id) {
    events_.clear();
    return RunUntil([&] {
      for (int code : events_) {
        if (code == id) return true;
      }
      return false;
    });
  }
  // Runs frames until the client is logged in to the game server with the player's record.
  bool RunUntilGameLogin() {
    return RunUntil(
        [&] { return client_->IsRelayLoggedIn() == 1 && client_->Session().ownRecord.user.playerId == 4242; });
  }

  static constexpr float kClientFrame = 1.0f / 60;

  StandInServers servers_;
  int code_ = -1;            // the last frame's event code
  std::vector<int> events_;  // the event codes of the frames run
  NetFramework* framework_ = nullptr;
  std::unique_ptr<GameClient> client_;
};
