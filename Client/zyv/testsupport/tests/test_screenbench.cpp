// The bench itself: a frame runs the client's messages, the failure box, the net event,
// the update and the draw in the application's order, and a request from a screen
// reaches its loopback server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/messages.h"
#include "net/msglogin.h"
#include "net/msgroom.h"
#include "testsupport/screenbench.h"

namespace {

class RecordingScreen : public Module {
 public:
  RecordingScreen() : Module(MODULE_SHOP, "Shop") {}
  int Create() override { return 1; }
  int Close() override { return 0; }
  int Update() override { return calls.push_back("Update"), 1; }
  int Render() override { return calls.push_back("Render"), 1; }
  int OnNetEvent(int code) override { return calls.push_back("OnNetEvent " + std::to_string(code)), 1; }
  void ShowMessage(const WCHAR*, int type, int id) override {
    calls.push_back("ShowMessage " + std::to_string(type) + " " + std::to_string(id));
  }
  std::vector<std::string> calls;
};

using ScreenBenchTest = ScreenBench;

TEST_F(ScreenBenchTest, AFrameRunsInTheApplicationsOrder) {
  RecordingScreen screen;
  EXPECT_EQ(RunFrame(&screen), 1);
  EXPECT_EQ(screen.calls, (std::vector<std::string>{"Update", "Render"})) << "nothing arrived: no event";

  screen.calls.clear();
  Inject(NET_GAME, MSG_SERVER_VALUE, {7});
  client_->ReportFailure(u"lost", GameClient::kNoQuit);
  EXPECT_EQ(RunFrame(&screen), 1);
  EXPECT_EQ(screen.calls,
            (std::vector<std::string>{"ShowMessage 1 100", "OnNetEvent " + std::to_string(MSG_SERVER_VALUE), "Update",
                                      "Render"}));
  EXPECT_EQ(client_->Login().Records().serverValue, 7);
  EXPECT_EQ(client_->HasFailureNotice(), 0);
}

TEST_F(ScreenBenchTest, TheHostAnswersFromItsFieldsAndTheServersHearTheClient) {
  ASSERT_EQ(GetScreenHost(), &host_);
  host_.splitAfter = 3;
  WideString text(u"abcdef"), rest;
  EXPECT_EQ(GetScreenHost()->SplitTextAtWidth(text, 0, 10, rest), 1);
  EXPECT_EQ(std::u16string(text.text), u"abc");
  EXPECT_EQ(std::u16string(rest.text), u"def");
  EXPECT_EQ(GetScreenHost()->ChangeModule(MODULE_LOBBY, 1), 1);
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{MODULE_LOBBY, 1}}));

  client_->Room().SendReturn();
  std::vector<FramedPacket> got = Received(NET_GAME, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, 8023);
}

}  // namespace
