// The result screen after a match against the stand-in servers and their shipped
// scripts: the match's end leaves the records the screen opens with, the screen sends
// the no-pick of a two-player room, and the server's answer and location take it back
// to the room. (The stand-in room has one other player, so its board does not open.)
#include <gtest/gtest.h>

#include "hud/zyvresultscene.h"
#include "testsupport/standin_screen_bench.h"

namespace {

class ResultAfterMatch : public StandInScreenBench {
 protected:
  void TearDown() override {
    if (screen_ != nullptr) screen_->Release();
    StandInScreenBench::TearDown();
  }

  zyvResultScene* screen_ = nullptr;
};

TEST_F(ResultAfterMatch, TheMatchEndOpensTheScreenAndLocationFiveReturnsToTheRoom) {
  GameClient& c = *client_;
  ASSERT_TRUE(StartMatchInNewRoom());
  c.SendMsg8049(100);
  c.SendMsg8031();
  ASSERT_TRUE(RunUntil([&] { return c.matchRunning == 1; }));
  c.SendMsg8191();
  ASSERT_TRUE(RunUntil([&] { return c.clientLocation == 10 && c.eventTable[1][0] == 2; }));

  screen_ = static_cast<zyvResultScene*>(CreateResultScene());
  ASSERT_NE(screen_, nullptr);
  EXPECT_EQ(screen_->m_nMembers, 2u);
  ASSERT_EQ(screen_->m_vecPanels.size(), 2u) << "ranks 1 and 2";
  EXPECT_EQ(screen_->m_anBingo[1], 5) << "the event board the server stored";
  EXPECT_EQ(screen_->m_anBingo[2], 9);
  host_.elapsed = 0.1f;
  // Through the reveal; location 10 lets the screen go on after seven seconds.
  for (int frame = 0; frame < 170 && screen_->m_nStep != zyvResultScene::kLeaveStep; ++frame) screen_->Update();
  ASSERT_EQ(screen_->m_nStep, zyvResultScene::kLeaveStep);
  ASSERT_TRUE(servers_.WaitForMessage(StandInServers::kGame, MSG_RESULT_DONE, 10000));
  ASSERT_TRUE(RunUntil([&] {
    if (code_ == MSG_EVENT_INFO) screen_->OnNetEvent(code_);
    screen_->Update();
    return !host_.changes.empty();
  }));
  EXPECT_EQ(c.clientLocation, 5);
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{MODULE_ROOM, 1}}));
}

}  // namespace
