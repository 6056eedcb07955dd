// The result screen after a match against the stand-in servers and their shipped
// scripts: the match's end leaves the records the screen opens with; the room has three
// players, so the continue click opens the event board, a cell picked by hand goes to the
// server, its answer marks the cell, and the server's location takes the screen back to
// the room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/hudwidgets.h"
#include "hud/zyvresultscene.h"
#include "net/msgmatch.h"
#include "shell/leveltables.h"
#include "testsupport/hud_test_support.h"
#include "testsupport/standin_screen_bench.h"

namespace {

class ResultAfterMatch : public StandInScreenBench {
 protected:
  void TearDown() override {
    if (screen_ != nullptr) screen_->Release();
    StandInScreenBench::TearDown();
  }
  // Frames of the screen with the client's messages, as the application runs them.
  template <typename Condition>
  bool ResultFramesUntil(Condition done) {
    return RunUntil([&] {
      if (code_ > 0) screen_->OnNetEvent(code_);
      screen_->Update();
      return done();
    });
  }
  // A match of a new room of `mode` played to its end: the result screen's location and
  // the stored event board have come.
  void PlayToTheEnd(BYTE mode) {
    GameClient& c = *client_;
    ASSERT_TRUE(StartMatchInNewRoom(mode));
    c.Match().SendMsg8049(100);
    c.Match().SendMsg8031();
    ASSERT_TRUE(RunUntil([&] { return c.Match().Records().matchRunning == 1; }));
    c.Match().SendMsg8191(0, 0);
    ASSERT_TRUE(
        RunUntil([&] { return c.Session().clientLocation == 10 && c.Match().Records().eventTable[1][0] == 2; }));
  }
  // The screen opened and run to the reveal, whose continue button opens the board.
  void OpenTheBoard() {
    host_.elapsed = 0.1f;
    for (int frame = 0; frame < 120 && !HudShown(screen_->m_pContinueButton); ++frame) screen_->Update();
    ASSERT_TRUE(HudShown(screen_->m_pContinueButton));
    ASSERT_EQ(screen_->m_nState, 2);
    ClickOn(screen_, screen_->m_pContinueButton);
    ASSERT_TRUE(HudShown(screen_->m_pBingoBoard)) << "three players or more: the board, at once";
    EXPECT_EQ(screen_->m_nState, 3);
    screen_->Update();
    ASSERT_EQ(screen_->m_nStep, 1) << "the countdown runs";
  }
  // The 9304 picks the game server received.
  std::vector<int> Picks() {
    std::vector<int> picks;
    for (const FramedPacket& packet : servers_.Server(StandInServers::kGame).Packets()) {
      if (packet.id == MSG_RESULT_DONE && !packet.payload.empty()) picks.push_back(packet.payload[0]);
    }
    return picks;
  }

  // The summary's "experience / span" text.
  std::u16string ExperienceLine() const {
    for (const zyvUIComponent* widget : screen_->ownedWidgets) {
      const std::u16string text = widget->m_strText.text != nullptr ? widget->m_strText.text : u"";
      if (text.find(u" / ") != std::u16string::npos) return text;
    }
    return u"";
  }

  zyvResultScene* screen_ = nullptr;
};

TEST_F(ResultAfterMatch, TheContinueClickOpensTheBoardThePickIsAnsweredAndLocationFiveReturnsToTheRoom) {
  GameClient& c = *client_;
  ASSERT_NO_FATAL_FAILURE(PlayToTheEnd(1));
  screen_ = static_cast<zyvResultScene*>(CreateResultScene());
  ASSERT_NE(screen_, nullptr);
  EXPECT_EQ(screen_->m_nMembers, 3u);
  ASSERT_EQ(screen_->m_vecPanels.size(), 3u) << "ranks 1 to 3";
  EXPECT_EQ(screen_->m_anBingo[1], 5) << "the event board the server stored";
  EXPECT_EQ(screen_->m_anBingo[2], 9);
  // 800 before the match and 400 gained, past level 3's last point (1122): a level
  // gained, which the server names (level 4) and the whole summary tells alike: the
  // figure's motion, the own row, the level mark and the experience inside level 4.
  EXPECT_EQ(c.Session().ownRecord.user.status, 4);
  EXPECT_EQ(screen_->m_bLevelUp, 1);
  EXPECT_EQ(screen_->m_vecPanels[0]->m_bLevelUp, 1);
  EXPECT_TRUE(SameRect(SourceOf(screen_->ownedWidgets[3]), RankMarkRects[4]));
  EXPECT_EQ(ExperienceLine(), u"77 / 530");
  ASSERT_NO_FATAL_FAILURE(OpenTheBoard());
  EXPECT_EQ(TextOf(screen_->m_pComment).find(u"Pick a number."), 0u) << "the board asks for the pick";
  ClickOn(screen_, screen_->m_vecBingoCells[7]);
  ASSERT_TRUE(servers_.WaitForMessage(StandInServers::kGame, MSG_RESULT_DONE, 10000));
  EXPECT_EQ(Picks(), std::vector<int>{7});
  // The answer draws number 2 in the picked cell and the comment tells the pick went
  // well; two seconds later the screen leaves for the room the server's location names,
  // storing the pair on the board.
  ASSERT_TRUE(ResultFramesUntil([&] { return screen_->m_anBingo[7] == 2; }));
  EXPECT_EQ(TextOf(screen_->m_pComment).find(u"Well played!"), 0u);
  ASSERT_TRUE(ResultFramesUntil([&] { return !host_.changes.empty(); }));
  EXPECT_EQ(c.Session().clientLocation, 5);
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{MODULE_ROOM, 1}}));
  EXPECT_EQ(c.Match().Records().eventTable[2][0], 7);
  EXPECT_EQ(c.Match().Records().eventTable[2][1], 2);
  EXPECT_EQ(Picks(), std::vector<int>{7}) << "no automatic pick after the hand's";
}

// In a team room (four players) the player gains a level, and the stand-in answers the
// pick with a prize: 100 experience, the comment shown, the board's first row a line;
// the stored board is cleared, and the screen goes back to the room.
TEST_F(ResultAfterMatch, InATeamRoomThePlayerGainsALevelAndThePickWinsItsPrize) {
  GameClient& c = *client_;
  ASSERT_NO_FATAL_FAILURE(PlayToTheEnd(2));
  const INT experience = c.Session().ownRecord.user.profileValue;
  screen_ = static_cast<zyvResultScene*>(CreateResultScene());
  ASSERT_NE(screen_, nullptr);
  EXPECT_EQ(screen_->m_nMembers, 4u);
  // 800 before the match and 400 gained, past level 3's last point (1122): the figure's
  // motion and the own row tell the level gained; the others gained none.
  EXPECT_EQ(experience, 1200);
  EXPECT_EQ(screen_->m_bLevelUp, 1);
  EXPECT_EQ(ExperienceLine(), u"77 / 530");
  ASSERT_EQ(screen_->m_vecPanels.size(), 4u);
  for (size_t row = 0; row < screen_->m_vecPanels.size(); ++row)
    EXPECT_EQ(screen_->m_vecPanels[row]->m_bLevelUp, row == 0 ? 1 : 0) << row;
  EXPECT_EQ(c.Match().Records().levelUpFlags[0], 0) << "read and cleared";
  ASSERT_NO_FATAL_FAILURE(OpenTheBoard());
  ClickOn(screen_, screen_->m_vecBingoCells[12]);
  ASSERT_TRUE(ResultFramesUntil([&] { return screen_->m_anBingo[12] == 2; }));
  EXPECT_EQ(c.Session().ownRecord.user.profileValue, experience + 100);
  EXPECT_TRUE(HudShown(screen_->m_pComment2)) << "the prize told";
  for (int cell = 0; cell < 5; ++cell) {
    EXPECT_GE(screen_->m_anBingo[cell], 3) << "line cell " << cell;
  }
  ASSERT_TRUE(ResultFramesUntil([&] { return !host_.changes.empty(); }));
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{MODULE_ROOM, 1}}));
  EXPECT_EQ(c.Match().Records().eventTable[0][1], 0) << "the stored board cleared";
  EXPECT_EQ(Picks(), std::vector<int>{12});
}

}  // namespace
