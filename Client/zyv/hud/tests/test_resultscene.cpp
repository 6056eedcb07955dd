// The result screen against a protocol client on loopback servers: the timeline to the
// board or the direct leave, the bingo's countdown, picks and answers (hostile ones
// included), the chat, the tables, and the way back by location.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/zyvresultscene.h"
#include "net/lobbywire.h"
#include "net/messagelist.h"
#include "net/msgmatch.h"
#include "shell/gamerandom.h"
#include "shell/leveltables.h"
#include "shell/statictables.h"
#include "shell/texttable.h"
#include "testsupport/edge_codes.h"
#include "testsupport/hud_test_support.h"
#include "testsupport/screenbench.h"

namespace {

int g_nDraw = 0;
int PinnedResultDraw() { return g_nDraw; }

class ResultScreen : public ScreenBench {
 protected:
  void SetUp() override {
    ScreenBench::SetUp();
    g_nDraw = 0;
    SetGameRandomSource(&PinnedResultDraw);
  }
  void TearDown() override {
    if (screen != nullptr) screen->Release();
    if (edit != nullptr) DestroyWindow(edit);
    SetGameRandomSource(nullptr);
    ScreenBench::TearDown();
  }
  // `count` players of an individual normal room; the player ranks first.
  void Players(int count, int teamMode = 1, int roomKind = 1) {
    RoomPart& room = client_->Session().ownRecord.room;
    room.roomMode = teamMode;
    room.gameKind = roomKind;
    room.memberCount = count;
    room.mapIndex = 7;
    UserRecord& own = client_->Session().ownRecord.user;
    CopyField(own.profile.nickname, "Hero");
    own.resultValue = 1;
    own.status = 3;
    own.profileValue = 700;
    own.results1[2] = 150;
    client_->Session().members.clear();
    for (int i = 1; i < count; ++i) {
      MemberRecord member;
      member.user.resultValue = i + 1;
      member.user.playerId = 100 + i;
      CopyField(member.user.profile.nickname, ("Rival" + std::to_string(i)).c_str());
      client_->Session().members.push_back(member);
    }
  }
  void Open() {
    screen = static_cast<zyvResultScene*>(CreateResultScene());
    ASSERT_NE(screen, nullptr);
  }
  void Frame(float dt) {
    host_.elapsed = dt;
    screen->Update();
  }
  void Run(float seconds, float dt = 0.1f) {
    for (int frames = static_cast<int>(seconds / dt + 0.5f); frames > 0; --frames) Frame(dt);
  }
  // Through the reveal to the board (three players or more) or the direct leave.
  void ToBoard() {
    Run(6.1f);
    Run(3.1f);
    ASSERT_EQ(screen->m_nState, 2);
    client_->Session().clientLocation = 10;
    Run(7.1f);
    ASSERT_EQ(screen->m_nState, 3);
  }
  // The values 9304 carried, waiting for `count` of them.
  std::vector<int> Picks(size_t count) {
    std::vector<int> picks;
    for (int round = 0; round < 50 && picks.size() < count; ++round) {
      picks.clear();
      for (const FramedPacket& packet : Received(NET_GAME, 1))
        if (packet.id == MSG_RESULT_DONE && !packet.payload.empty()) picks.push_back(packet.payload[0]);
      if (picks.size() < count) Sleep(20);
    }
    return picks;
  }
  void Answer(int cell, int number, int prize = 0, int amount = 0, std::vector<int> line = {}) {
    memset(client_->Match().Records().eventValues, 0, sizeof(client_->Match().Records().eventValues));
    client_->Match().Records().eventValues[0] = cell;
    client_->Match().Records().eventValues[1] = number;
    client_->Match().Records().eventValues[2] = static_cast<int>(line.size());
    for (size_t i = 0; i < line.size() && i < 9; ++i) client_->Match().Records().eventValues[3 + i] = line[i];
    client_->Match().Records().eventValues[12] = amount;
    client_->Match().Records().eventValues[13] = prize;
    EXPECT_EQ(screen->OnNetEvent(prize == 0 ? MSG_EVENT_INFO : MSG_EVENT_INFO_LONG), 1);
  }
  int Send(int code, float x, float y) {
    VYREVENT event{code, static_cast<intptr_t>(x), static_cast<intptr_t>(y), 0, 0};
    return screen->OnEvent(&event);
  }
  void ClickCell(int cell) {
    const zyvUIComponent* target = screen->m_vecBingoCells[cell];
    const float x = target->m_fX + 30, y = target->m_fY + 30;
    Send(WM_MOUSEMOVE, x, y);
    Send(WM_LBUTTONDOWN, x, y);
    Send(WM_LBUTTONUP, x, y);
  }
  std::u16string Comment(const char* key) {
    TextTable table;
    table.LoadSection("Result");
    WideString text = table.GetText("Result", key);
    return text.text != nullptr ? std::u16string(text.text) : u"";
  }
  int StoredPairs() {
    int used = 0;
    for (const INT* pair : client_->Match().Records().eventTable) used += pair[1] != 0;
    return used;
  }
  // Whether the text of `label`, laid out as the label draws it (its rectangle, font and
  // format), stays inside the label's rectangle, every line of it.
  static ::testing::AssertionResult LaidOutInside(const zyvUIComponent* label) {
    const RECT box = {static_cast<LONG>(label->m_fX), static_cast<LONG>(label->m_fY),
                      static_cast<LONG>(label->m_fX + label->m_fWidth),
                      static_cast<LONG>(label->m_fY + label->m_fHeight)};
    RECT laid = box;
    __VYRDXFONT* font = UIFontOf(label->m_pFont);
    if (font == nullptr || label->m_strText.IsEmpty()) return ::testing::AssertionFailure() << "no font or no text";
    font->font->DrawTextW(nullptr, label->m_strText.text, -1, &laid, label->m_dwTextFormat | DT_CALCRECT, 0);
    if (laid.left >= box.left && laid.right <= box.right && laid.top >= box.top && laid.bottom <= box.bottom)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "laid out over (" << laid.left << ", " << laid.top << ", " << laid.right
                                         << ", " << laid.bottom << ") in the label (" << box.left << ", " << box.top
                                         << ", " << box.right << ", " << box.bottom << ")";
  }

  zyvResultScene* screen = nullptr;
  HWND edit = nullptr;
};

TEST_F(ResultScreen, TheTimelineRevealsAfterNineSecondsAndLeavesOnlyWhereTheLocationAllows) {
  Players(2);
  Open();
  Run(6.0f);
  EXPECT_EQ(screen->m_nState, 0) << "rows count for six seconds";
  Run(0.2f);
  EXPECT_EQ(screen->m_nState, 1);
  Run(3.1f);
  ASSERT_EQ(screen->m_nState, 2);
  EXPECT_EQ(screen->m_nStep, 2) << "the reveal";
  EXPECT_TRUE(screen->ownedWidgets[11]->IsVisible()) << "the medal of a normal room";
  EXPECT_EQ(screen->m_nResultKind, 1) << "rank 1";
  EXPECT_FALSE(screen->m_pContinueButton->IsVisible());
  Run(8.0f);
  EXPECT_EQ(screen->m_nState, 2) << "waits for location 10";
  client_->Session().clientLocation = 10;
  Frame(0.1f);
  EXPECT_EQ(screen->m_nState, 3);
  EXPECT_EQ(screen->m_nStep, zyvResultScene::kLeaveStep);
  EXPECT_FALSE(screen->m_pBingoBoard->IsVisible()) << "two players get no board";
  EXPECT_EQ(Picks(1), std::vector<int>{99});
  EXPECT_TRUE(host_.changes.empty());
  client_->Session().clientLocation = 5;
  Frame(0.1f);
  Frame(0.1f);
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{MODULE_ROOM, 1}})) << "asked once";
}

TEST_F(ResultScreen, LocationFourLeavesForTheLobbyAndAFullBoardNeverHangsThePick) {
  Players(3);
  for (INT* pair : client_->Match().Records().eventTable) pair[1] = 0;
  Open();
  for (int i = 0; i < zyvResultScene::kCells; ++i) screen->m_anBingo[i] = 1;
  ToBoard();
  EXPECT_TRUE(screen->m_pBingoBoard->IsVisible());
  Run(9.2f);
  EXPECT_EQ(Picks(1), std::vector<int>{99}) << "no empty cell: no pick";
  client_->Session().clientLocation = 4;
  Frame(0.1f);
  EXPECT_EQ(host_.changes, (std::vector<std::pair<int, int>>{{MODULE_LOBBY, 1}}));
}

TEST_F(ResultScreen, ASlowFrameCountsAsATenthOfASecond) {
  Players(3);
  Open();
  Frame(0.5f);
  EXPECT_FLOAT_EQ(screen->screenClock, 0.1f);
}

// A team result as the server sends it: each team's players fill its own box (team 1 the
// upper, team 0 the lower), and each row counts up what its player gained, experience
// and money each in its own column.
TEST_F(ResultScreen, TeamResultsFillEachTeamsBoxWithWhatEachPlayerGained) {
  Players(3, 2);
  client_->Session().ownRecord.user.playerId = 100;
  client_->Session().ownRecord.user.team = 1;
  client_->Session().members[0].user.team = 0;
  client_->Session().members[1].user.team = 1;
  auto entry = [](INT id, INT experience, long long money) {
    return Cat({Le(id, 4), {0}, Le(90, 2), {0}, Le(experience, 4), Le(money, 8), Le(0, 2), Le(0, 2), {0, 0, 0}});
  };
  const Bytes payload =
      Cat({{1}, Le(30, 2), Le(40, 2), {3}, entry(100, 250, 40), entry(101, 120, 70), entry(102, 310, 15)});
  BuiltPacket packet(MSG_TEAM_MATCH_RESULT, payload);
  client_->HandleGameMessage(MSG_TEAM_MATCH_RESULT, packet.bytes, static_cast<UINT>(kNetHeaderSize + payload.size()));
  Open();
  Run(7.5f);
  const struct {
    std::u16string name;
    int slot;
    std::u16string experience, money;
  } rows[] = {{u"Hero", 0, u"250", u"040"}, {u"Rival1", 3, u"120", u"070"}, {u"Rival2", 1, u"310", u"015"}};
  ASSERT_EQ(screen->m_vecPanels.size(), std::size(rows));
  for (const auto& row : rows) {
    const zyvResultCInfo* panel = nullptr;
    for (const zyvResultCInfo* candidate : screen->m_vecPanels)
      if (TextOf(candidate->GetWidget(zyvResultCInfo::kName)) == row.name) panel = candidate;
    ASSERT_NE(panel, nullptr);
    const std::string who(row.name.begin(), row.name.end());
    EXPECT_FLOAT_EQ(panel->GetWidget(zyvResultCInfo::kName)->m_fY, zyvResultCInfo::SlotY(row.slot) + 12) << who;
    EXPECT_EQ(TextOf(panel->GetWidget(zyvResultCInfo::kExperience)), row.experience) << who;
    EXPECT_EQ(TextOf(panel->GetWidget(zyvResultCInfo::kMoney)), row.money) << who;
  }
}

// The summary and the player's own row show the level the experience has reached: the
// result adds its experience at once, while the server may name the new level later or
// not before the screen opens. Level 3 runs from 676 to 1122, level 4 to 1652.
TEST_F(ResultScreen, TheLevelMarkAndTheExperienceLineShowTheLevelTheExperienceReached) {
  const struct {
    const char* what;
    int status;
    int experience;
    int level;
    const char16_t* line;
  } cases[] = {
      {"inside the level", 3, 800, 3, u"124 / 446"},
      {"the next level named with the result", 4, 1200, 4, u"77 / 530"},
      {"past the next start, the new level not yet named", 3, 1200, 4, u"77 / 530"},
      {"past two starts", 3, 1700, 5, u"47 / 630"},
      {"at the next start", 3, 1123, 4, u"0 / 530"},
      {"the highest level", 31, 300000, 31, u"3373 / 9703370"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Players(3);
    client_->Session().ownRecord.user.status = c.status;
    client_->Session().ownRecord.user.profileValue = c.experience;
    Open();
    const zyvUIComponent* mark = screen->ownedWidgets[3];
    EXPECT_TRUE(mark->IsVisible());
    EXPECT_TRUE(SameRect(SourceOf(mark), RankMarkRects[c.level]));
    EXPECT_EQ(TextOf(screen->ownedWidgets[6]), c.line);
    ASSERT_FALSE(screen->m_vecPanels.empty());
    EXPECT_TRUE(SameRect(SourceOf(screen->m_vecPanels[0]->GetWidget(zyvResultCInfo::kLevelMark)), RankMarkRects[c.level]))
        << "the own row";
    screen->Release();
    screen = nullptr;
  }
}

// Four players in two teams as the server sends them: team 1 fills the upper box, team 0
// the lower. Every row shows its own player's title, mark, name, gains and kills on the
// player's line; the box's first row shows its points and the team's value once, on the
// box's middle line, and the other rows show neither.
TEST_F(ResultScreen, ATeamResultFillsEveryCellOfBothTeamsBoxes) {
  Players(4, 2);
  UserRecord& own = client_->Session().ownRecord.user;
  own.playerId = 100;
  own.team = 0;
  const INT teams[3] = {1, 0, 1}, levels[3] = {2, 5, 7};
  for (int i = 0; i < 3; ++i) {
    client_->Session().members[i].user.team = teams[i];
    client_->Session().members[i].user.status = levels[i];
  }
  struct Entry {
    INT id, score, kills, experience, money, bonus1, bonus2;
  };
  const Entry entries[] = {
      {100, 300, 5, 40, 250, 1, 2}, {101, 100, 1, 10, 50, 0, 0}, {102, 50, 0, 5, 20, 0, 0}, {103, 20, 0, 3, 10, 0, 0}};
  Bytes payload = Cat({{0}, Le(3, 2), Le(1, 2), {4}});
  for (const Entry& e : entries) {
    payload = Cat({payload,
                   Le(e.id, 4),
                   {0},
                   Le(e.score, 2),
                   {static_cast<uint8_t>(e.kills)},
                   Le(e.experience, 4),
                   Le(e.money, 8),
                   Le(e.bonus1, 2),
                   Le(e.bonus2, 2),
                   {0, 0, 0}});
  }
  BuiltPacket packet(MSG_TEAM_MATCH_RESULT, payload);
  client_->HandleGameMessage(MSG_TEAM_MATCH_RESULT, packet.bytes, static_cast<UINT>(kNetHeaderSize + payload.size()));
  Open();
  Run(7.5f);

  const __KZRECT won{750, 30, 814, 68}, lost{814, 30, 878, 68};
  const struct {
    std::u16string name;
    int slot, level;
    __KZRECT title;
    std::u16string experience, bonus1, money, bonus2, points, kills, total;
  } rows[] = {
      {u"Hero", 3, 3, won, u"040", u"+001", u"250", u"+002", u"280", u"020", u"003"},
      {u"Rival1", 0, 2, lost, u"010", u"", u"050", u"", u"096", u"004", u"001"},
      {u"Rival2", 4, 5, won, u"005", u"", u"020", u"", u"", u"000", u""},
      {u"Rival3", 1, 7, lost, u"003", u"", u"010", u"", u"", u"000", u""},
  };
  ASSERT_EQ(screen->m_vecPanels.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    const zyvResultCInfo* panel = screen->m_vecPanels[i];
    SCOPED_TRACE(std::string(row.name.begin(), row.name.end()));
    const float line = zyvResultCInfo::SlotY(row.slot);
    const zyvUIComponent* title = panel->GetWidget(zyvResultCInfo::kTitle);
    EXPECT_TRUE(title->IsVisible());
    EXPECT_EQ(title->m_fY, line + 8);
    EXPECT_TRUE(SameRect(SourceOf(title), row.title));
    const zyvUIComponent* mark = panel->GetWidget(zyvResultCInfo::kLevelMark);
    EXPECT_TRUE(mark->IsVisible());
    EXPECT_EQ(mark->m_fY, line + 12);
    EXPECT_TRUE(SameRect(SourceOf(mark), RankMarkRects[row.level]));
    const struct {
      int widget;
      const std::u16string& text;
    } cells[] = {{zyvResultCInfo::kName, row.name},        {zyvResultCInfo::kExperience, row.experience},
                 {zyvResultCInfo::kBonus1, row.bonus1},    {zyvResultCInfo::kMoney, row.money},
                 {zyvResultCInfo::kBonus2, row.bonus2},    {zyvResultCInfo::kBasePoints, row.points},
                 {zyvResultCInfo::kKillPoints, row.kills}, {zyvResultCInfo::kTotal, row.total}};
    for (const auto& cell : cells) {
      const zyvUIComponent* widget = panel->GetWidget(cell.widget);
      // An empty cell is a hidden one; the box's points and total stand on its middle line.
      EXPECT_EQ(widget->IsVisible() != 0, !cell.text.empty()) << "widget " << cell.widget;
      if (cell.text.empty()) continue;
      const bool box_figure = cell.widget == zyvResultCInfo::kBasePoints || cell.widget == zyvResultCInfo::kTotal;
      const float cell_line = box_figure ? zyvResultCInfo::SlotY(row.slot + 1) : line;
      EXPECT_EQ(widget->m_fY, cell_line + 12) << "widget " << cell.widget;
      EXPECT_EQ(TextOf(widget), cell.text) << "widget " << cell.widget;
    }
  }
}

TEST_F(ResultScreen, TheContinueButtonOpensTheBoardAtOnce) {
  Players(4);
  Open();
  client_->Session().clientLocation = 10;
  Run(9.3f);
  Frame(0.1f);
  ASSERT_TRUE(screen->m_pContinueButton->IsVisible());
  const float x = screen->m_pContinueButton->m_fX + 10, y = screen->m_pContinueButton->m_fY + 10;
  Send(WM_MOUSEMOVE, x, y);
  Send(WM_LBUTTONDOWN, x, y);
  Send(WM_LBUTTONUP, x, y);
  EXPECT_EQ(screen->m_nState, 3);
  EXPECT_TRUE(screen->m_pBingoBoard->IsVisible());
  EXPECT_FALSE(screen->m_bPicked) << "the opening click picks nothing";
}

TEST_F(ResultScreen, TheCountdownStepsEachSecondThenPicksAFreeCellPastTheHoveredOne) {
  Players(3);
  client_->Match().Records().eventTable[0][0] = 0;
  client_->Match().Records().eventTable[0][1] = 2;
  Open();
  EXPECT_EQ(screen->m_anBingo[0], 2) << "the stored board";
  ToBoard();
  Frame(0.05f);
  EXPECT_EQ(screen->m_nStep, 1);
  // Hover cell 1: it stays a free cell, but the pick passes it by.
  const zyvUIComponent* hovered = screen->m_vecBingoCells[1];
  Send(WM_MOUSEMOVE, hovered->m_fX + 30, hovered->m_fY + 30);
  EXPECT_EQ(screen->m_nHoverCell, 1);
  EXPECT_EQ(screen->m_anBingo[1], 0);
  for (int k = 2; k <= 9; ++k) {
    Run(1.0f);
    EXPECT_EQ(screen->m_nStep, k);
    const LONG left = 720 - 80 * (k - 1);
    EXPECT_TRUE(SameRect(SourceOf(screen->m_pCountdown), __KZRECT{left, 780, left + 80, 860})) << k;
  }
  g_nDraw = 3;  // the fourth free cell: 2, 3, 4, then 5
  Run(1.0f);
  EXPECT_EQ(screen->m_nStep, 10);
  EXPECT_TRUE(SameRect(SourceOf(screen->m_pCountdown), __KZRECT{0, 780, 80, 860}));
  EXPECT_EQ(Picks(1), std::vector<int>{5});
}

// The cell under the pointer is passed by; once the pointer has left it, it is a free
// cell like any other.
TEST_F(ResultScreen, TheAutomaticPickPassesOnlyTheCellUnderThePointer) {
  const struct {
    const char* name;
    int then_over;  // the cell the pointer moves to after cell 1; -1 off the board
    int pick;       // the first free cell the walk reaches
  } cases[] = {{"the pointer stays", 1, 2}, {"the pointer left the board", -1, 1}, {"onto a filled cell", 0, 1}};
  size_t picked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Players(3);
    memset(client_->Match().Records().eventTable, 0, sizeof(client_->Match().Records().eventTable));
    client_->Match().Records().eventTable[0][1] = 2;  // cell 0 holds a 2
    Open();
    ToBoard();
    const zyvUIComponent* hovered = screen->m_vecBingoCells[1];
    Send(WM_MOUSEMOVE, hovered->m_fX + 30, hovered->m_fY + 30);
    if (c.then_over < 0) {
      Send(WM_MOUSEMOVE, 5, 5);
    } else {
      const zyvUIComponent* next = screen->m_vecBingoCells[c.then_over];
      Send(WM_MOUSEMOVE, next->m_fX + 30, next->m_fY + 30);
    }
    g_nDraw = 0;
    Run(9.2f);
    const std::vector<int> picks = Picks(++picked);
    ASSERT_EQ(picks.size(), picked);
    EXPECT_EQ(picks.back(), c.pick);
    screen->Release();
    screen = nullptr;
  }
}

TEST_F(ResultScreen, AClickPicksOnceAndAPlainAnswerIsStoredOnce) {
  Players(3);
  Open();
  ToBoard();
  Frame(0.1f);
  ClickCell(7);
  ClickCell(8);
  EXPECT_EQ(Picks(1), std::vector<int>{7}) << "one pick only";
  Run(10.0f);
  EXPECT_EQ(Picks(1).size(), 1u) << "and no automatic pick after it";
  Answer(7, 2);
  Frame(0.1f);
  EXPECT_EQ(screen->m_anBingo[7], 2);
  EXPECT_EQ(TextOf(screen->m_pComment), Comment("Comment2")) << "one cell filled";
  Run(2.0f);
  EXPECT_EQ(screen->m_nStep, zyvResultScene::kLeaveStep);
  EXPECT_EQ(StoredPairs(), 1);
  EXPECT_EQ(client_->Match().Records().eventTable[0][0], 7);
  EXPECT_EQ(client_->Match().Records().eventTable[0][1], 2);
  Run(1.0f);
  EXPECT_EQ(StoredPairs(), 1) << "added once";
}

TEST_F(ResultScreen, APlainAnswerCommentsByTheFilledCells) {
  const struct {
    int stored;
    const char* comment;
  } cases[] = {{2, "Comment2"}, {3, "Comment3"}, {23, "Comment3"}, {24, "Comment1"}};
  for (const auto& c : cases) {
    Players(3);
    memset(client_->Match().Records().eventTable, 0, sizeof(client_->Match().Records().eventTable));
    for (int i = 0; i < c.stored; ++i) {
      client_->Match().Records().eventTable[i][0] = i;
      client_->Match().Records().eventTable[i][1] = 1;
    }
    Open();
    ToBoard();
    Run(9.2f);
    Answer(24, 3);
    Frame(0.1f);
    EXPECT_EQ(TextOf(screen->m_pComment), Comment(c.comment)) << c.stored;
    screen->Release();
    screen = nullptr;
  }
}

TEST_F(ResultScreen, PrizesAddTheirAmountAndBlinkTheLinesThenClearTheBoard) {
  const struct {
    int kind;
    const char* comment;
    std::u16string prize;
    bool shown;
  } cases[] = {{2, "Comment5", u"You won 30 experience!\n", true},
               {3, "Comment4", u"30zyv", true},
               {4, "Comment6", u"You won 30 beans!\n", true},
               {6, "Comment9", u"", true},
               {1, "Comment1", u"", false}};
  for (const auto& c : cases) {
    Players(3);
    client_->Session().ownRecord.user.money3 = 1000;
    client_->Session().ownRecord.user.beans = 9;
    client_->Match().Records().eventTable[0][1] = 1;
    Open();
    ToBoard();
    Run(9.2f);
    Answer(12, 2, c.kind, 30, {10, 11, 12, 13, 14});
    Frame(0.1f);
    EXPECT_EQ(TextOf(screen->m_pComment), Comment(c.comment)) << c.kind;
    EXPECT_EQ(screen->m_pComment2->IsVisible() != 0, c.shown) << c.kind;
    if (c.kind == 6) {
      EXPECT_EQ(TextOf(screen->m_pComment2), Comment("Comment10"));
    }
    if (!c.prize.empty()) {
      EXPECT_EQ(TextOf(screen->m_pComment2), c.prize);
    }
    EXPECT_EQ(client_->Session().ownRecord.user.profileValue, c.kind == 2 ? 730 : 700);
    EXPECT_EQ(client_->Session().ownRecord.user.money3, c.kind == 3 ? 1030 : 1000);
    EXPECT_EQ(client_->Session().ownRecord.user.beans, c.kind == 4 ? 39 : 9);
    EXPECT_EQ(screen->m_anBingo[10], 3) << "a line cell";
    EXPECT_EQ(screen->m_anBingo[12], 5) << "the drawn cell on the line";
    // Hidden, shown, hidden, shown, hidden, shown: a quarter second each from 1.0 s.
    Run(1.0f);
    EXPECT_FALSE(screen->m_vecBingoCells[12]->IsVisible());
    for (bool shown : {true, false, true, false, true}) {
      Run(0.25f, 0.05f);
      EXPECT_EQ(screen->m_vecBingoCells[12]->IsVisible() != 0, shown) << c.kind;
    }
    EXPECT_TRUE(screen->m_vecBingoCells[0]->IsVisible()) << "cells off the lines stay";
    Run(1.8f);
    EXPECT_EQ(screen->m_nStep, zyvResultScene::kLeaveStep);
    EXPECT_EQ(StoredPairs(), 0) << "the board is cleared";
    screen->Release();
    screen = nullptr;
  }
}

// In a team match each prize's comment and prize line fit their labels in the game's
// main font: no line runs past the label's edge, none is cut off below it.
TEST_F(ResultScreen, ThePrizeTextsAreLaidOutWholeInsideTheirLabels) {
  FontResource* main = nullptr;
  ASSERT_TRUE(FontResource::Create(&main));
  ASSERT_TRUE(main->SetParams(u"Verdana", 13, 600, 0));
  host_.mainFont = main;
  const struct {
    int kind;
    int amount;
  } prizes[] = {{2, 100}, {2, 99999}, {3, 99999}, {4, 100}, {4, 99999}, {6, 0}};
  for (const auto& p : prizes) {
    SCOPED_TRACE("prize " + std::to_string(p.kind) + " of " + std::to_string(p.amount));
    Players(4, 2);
    Open();
    ToBoard();
    Run(9.2f);
    Answer(12, 2, p.kind, p.amount);
    Frame(0.1f);
    ASSERT_TRUE(screen->m_pComment2->IsVisible());
    EXPECT_TRUE(LaidOutInside(screen->m_pComment2));
    EXPECT_TRUE(LaidOutInside(screen->m_pComment));
    screen->Release();
    screen = nullptr;
  }
  host_.mainFont = nullptr;
  main->Release();
}

// The figure wears the own equipment as MSG_MY_EQUIPMENT sends it: the robot of a mechro
// code and the goggles of a goggles code, and no such part for an edge code outside its
// table.
TEST_F(ResultScreen, EdgeCodesOfTheOwnEquipmentDressTheFigure) {
  const INT own = 4242;
  client_->Session().ownRecord.user.playerId = own;
  Players(2);
  for (const WornCodes& worn : EdgeWornCodes()) {
    SCOPED_TRACE(std::to_string(worn.mechro) + " " + std::to_string(worn.goggles));
    Inject(NET_GAME, MSG_MY_EQUIPMENT, WornEquipment(own, worn.mechro, 0, worn.goggles, 61));
    client_->ProcessMessages();
    Open();
    const zyvUICModelView* figure = screen->m_pModelView;
    ASSERT_NE(figure, nullptr);
    const bool robot = PlaceInRange(worn.mechro, 12001, 49) >= 0;
    EXPECT_EQ(figure->GetModel(0)->Model() != nullptr, robot) << "the body";
    EXPECT_EQ(figure->GetModel(1)->Model() != nullptr, robot) << "the hand";
    EXPECT_EQ(figure->GetModel(4)->Model() != nullptr, PlaceInRange(worn.goggles, 15001, 5) >= 0) << "the goggles";
    screen->Release();
    screen = nullptr;
  }
}

TEST_F(ResultScreen, HostileAnswersChangeNothingOutOfBounds) {
  Players(3);
  Open();
  ToBoard();
  Run(9.2f);
  screen->texts->Clear();
  const char kTexts[] = "[Result]\r\nComment7=%s took %d\r\n";
  ASSERT_EQ(screen->texts->LoadSectionFrom(kTexts, sizeof(kTexts) - 1, "Result"), 1);
  // A cell past the board, and more line cells than a board has lines for.
  memset(client_->Match().Records().eventValues, 0, sizeof(client_->Match().Records().eventValues));
  client_->Match().Records().eventValues[0] = 25;
  client_->Match().Records().eventValues[1] = 3;
  client_->Match().Records().eventValues[2] = 12;
  for (int i = 0; i < 9; ++i) client_->Match().Records().eventValues[3 + i] = i == 4 ? 200 : i;
  client_->Match().Records().eventValues[12] = 5;
  client_->Match().Records().eventValues[13] = 2;
  screen->OnNetEvent(MSG_EVENT_INFO_LONG);
  Frame(0.1f);
  EXPECT_EQ(TextOf(screen->m_pComment2), u"%s took %d\n") << "a text conversion is shown as it stands";
  for (int i = 0; i < 9; ++i) EXPECT_EQ(screen->m_anBingo[i], i == 4 ? 0 : 3) << i;
  Run(4.0f);
  EXPECT_EQ(screen->m_nStep, zyvResultScene::kLeaveStep);

  screen->Release();
  screen = nullptr;
  Players(3);
  client_->Match().Records().eventTable[0][0] = 31;  // a stored cell past the board
  client_->Match().Records().eventTable[0][1] = 2;
  Open();
  for (int v : screen->m_anBingo) EXPECT_EQ(v, 0);
  ToBoard();
  Run(9.2f);
  Answer(40, 1);
  Run(2.2f);
  EXPECT_EQ(StoredPairs(), 1) << "an answer past the board is not stored";
}

TEST_F(ResultScreen, ChatKeepsSixLinesDropsOneEveryTenSecondsAndFiltersWhatIsSent) {
  Players(2);
  edit = CreateWindowExW(0, u"Edit", nullptr, WS_CHILD, 10, 10, 200, 20, VYRGetHWND(), nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  host_.editWindow = edit;
  Open();
  for (int i = 0; i < 31; ++i) SendMessageW(edit, WM_CHAR, u'a', 1);
  EXPECT_EQ(GetWindowTextLengthW(edit), 30) << "30 characters";

  const char16_t* lines[] = {u"one", u"two", u"three", u"four", u"five", u"six", u"seven"};
  for (const char16_t* line : lines) screen->AddChatLine(line);
  EXPECT_EQ(screen->m_nChatLines, 6);
  EXPECT_EQ(TextOf(screen->m_pChatLine[0]), u"two");
  EXPECT_EQ(TextOf(screen->m_pChatLine[5]), u"seven");
  host_.elapsed = 5.0f;
  for (int frame = 0; frame < 4; ++frame) ASSERT_TRUE(RunFrame(screen));
  EXPECT_EQ(screen->m_nChatLines, 4) << "one line leaves every ten seconds";
  EXPECT_EQ(TextOf(screen->m_pChatLine[0]), u"four");
  EXPECT_EQ(TextOf(screen->m_pChatLine[4]), u"");

  WideString profane(ProfanityList[0]);
  ASSERT_FALSE(profane.IsEmpty());
  SetWindowTextW(edit, profane.text);
  VYREVENT enter{WM_KEYDOWN, static_cast<intptr_t>(13) << 16, 0, 0, 0};
  EXPECT_EQ(screen->OnEvent(&enter), 1);
  std::string sent;
  for (int round = 0; round < 50 && sent.empty(); ++round) {
    for (const FramedPacket& packet : Received(NET_GAME, 1)) {
      if (packet.id != MSG_CHAT) continue;
      EXPECT_EQ(packet.payload[0], 1) << "chat kind 1";
      sent.assign(reinterpret_cast<const char*>(&packet.payload[2]));
    }
    if (sent.empty()) Sleep(20);
  }
  EXPECT_EQ(sent, "(filtered)\n") << "the table's text, line feed and all";
  EXPECT_EQ(GetWindowTextLengthW(edit), 0) << "the entry is emptied";
}

TEST(ResultTables, MapPicturesAndMedals) {
  const struct {
    int map;
    const char* picture;
  } maps[] = {{7, "temple"}, {5, "treasure"}, {6, "treasure"}, {2, "temple"}, {9, "ghost"},
              {12, "ice"},   {15, "toy"},     {16, "temple"},  {0, "temple"}};
  for (const auto& m : maps)
    EXPECT_NE(std::string(ResultMapPicture(m.map)).find(m.picture), std::string::npos) << m.map;
  const struct {
    int score;
    LONG top;
  } medals[] = {{-250, 160}, {0, 160}, {99, 160}, {100, 272}, {250, 384}, {5000, 384}};
  for (const auto& m : medals) EXPECT_EQ(ResultMedalRect(m.score).top, m.top) << m.score;
  __KZRECT title{};
  EXPECT_FALSE(ResultTitleRect(0, &title));
  EXPECT_FALSE(ResultTitleRect(10, &title));
  ASSERT_TRUE(ResultTitleRect(9, &title));
  EXPECT_EQ(title.top, 788);
}

}  // namespace
