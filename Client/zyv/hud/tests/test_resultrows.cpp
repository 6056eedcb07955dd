// The result rows: the count-up after the pause, which widgets a room shows, the
// widgets of values without a picture, and the level-up blink.
#include <gtest/gtest.h>

#include "hud/zyvresultcinfo.h"
#include "testsupport/engine_scene.h"
#include "testsupport/hud_test_support.h"

namespace {

class ResultRows : public EngineSceneTest {
 protected:
  void TearDown() override {
    row.Release();
    EngineSceneTest::TearDown();
  }
  ResultRecord Record() {
    ResultRecord record;
    record.name = "Hero";
    record.level = 5;
    record.rank = 2;
    record.score = 120;
    record.killsGained = 3;
    record.expGained = 250;
    record.moneyGained = 40;
    record.avatarValue = 3;
    return record;
  }
  zyvUIComponent* W(int index) { return row.GetWidget(index); }
  zyvResultCInfo row;
};

TEST_F(ResultRows, FiguresCountUpOverFiveSecondsAfterTheTwoSecondPause) {
  row.Init(Record(), 1, 1, 1, 0, 1);
  row.Update(2.0f);
  EXPECT_EQ(row.GetPhase(), 0) << "the pause lasts past 2 s";
  EXPECT_EQ(TextOf(W(zyvResultCInfo::kExperience)), u"");
  row.Update(0.01f);
  ASSERT_EQ(row.GetPhase(), 1);
  struct Step {
    float dt;
    const char16_t* experience;
    const char16_t* base;
  };
  // Base points 120 - 4 * 3 = 108; the count starts where the pause ended.
  const Step steps[] = {{1.0f, u"050", u"021"}, {1.5f, u"125", u"054"}, {2.5f, u"250", u"108"}, {0.1f, u"250", u"108"}};
  for (const Step& step : steps) {
    row.Update(step.dt);
    EXPECT_EQ(TextOf(W(zyvResultCInfo::kExperience)), step.experience);
    EXPECT_EQ(TextOf(W(zyvResultCInfo::kBasePoints)), step.base);
  }
  EXPECT_EQ(row.GetPhase(), 2);
  EXPECT_EQ(TextOf(W(zyvResultCInfo::kKillPoints)), u"012");
  EXPECT_EQ(TextOf(W(zyvResultCInfo::kTotal)), u"120");
  EXPECT_EQ(TextOf(W(zyvResultCInfo::kName)), u"Hero");
}

TEST_F(ResultRows, ZeroBonusesAreHiddenAndOthersCountWithASign) {
  ResultRecord record = Record();
  record.bonus2 = 15;
  row.Init(record, 0, 1, 1, 0, 0);
  EXPECT_FALSE(W(zyvResultCInfo::kBonus1)->IsVisible());
  EXPECT_TRUE(W(zyvResultCInfo::kBonus2)->IsVisible());
  row.Update(2.5f);
  row.Update(5.5f);
  EXPECT_EQ(TextOf(W(zyvResultCInfo::kBonus2)), u"+015");
}

TEST_F(ResultRows, TeamRowsShowTheirFiguresOnceInTheMiddleOfTheBox) {
  ResultRecord record = Record();
  record.team = 1;
  record.teamValue[1] = 33;
  struct Case {
    int slot;
    bool figures;
  };
  for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{3, true}, Case{5, false}}) {
    zyvResultCInfo team_row;
    team_row.Init(record, c.slot, 2, 1, 0, 0);
    EXPECT_EQ(team_row.GetWidget(zyvResultCInfo::kBasePoints)->IsVisible() != 0, c.figures) << c.slot;
    EXPECT_EQ(team_row.GetWidget(zyvResultCInfo::kTotal)->IsVisible() != 0, c.figures) << c.slot;
    EXPECT_TRUE(team_row.GetWidget(zyvResultCInfo::kKillPoints)->IsVisible());
    if (c.figures) {
      EXPECT_EQ(team_row.GetWidget(zyvResultCInfo::kTotal)->m_fY, zyvResultCInfo::SlotY(c.slot + 1) + 12);
      team_row.Update(2.5f);
      team_row.Update(5.5f);
      EXPECT_EQ(TextOf(team_row.GetWidget(zyvResultCInfo::kTotal)), u"033") << "the team's value";
    }
    team_row.Release();
  }
}

TEST_F(ResultRows, PushTeamRowsShowTheTeamValueAsADigitAndCountNoPoints) {
  ResultRecord record = Record();
  record.team = 0;
  record.teamValue[0] = 7;
  row.Init(record, 3, 2, 2, 0, 0);
  EXPECT_FALSE(W(zyvResultCInfo::kBasePoints)->IsVisible());
  EXPECT_FALSE(W(zyvResultCInfo::kKillPoints)->IsVisible());
  ASSERT_TRUE(W(zyvResultCInfo::kTotal)->IsVisible());
  EXPECT_TRUE(SameRect(SourceOf(W(zyvResultCInfo::kTotal)), __KZRECT{389, 860, 448, 924}));
  row.Update(2.5f);
  row.Update(5.5f);
  EXPECT_EQ(TextOf(W(zyvResultCInfo::kExperience)), u"250");
  for (int widget : {zyvResultCInfo::kBasePoints, zyvResultCInfo::kKillPoints, zyvResultCInfo::kTotal})
    EXPECT_EQ(TextOf(W(widget)), u"") << widget;
}

TEST_F(ResultRows, ValuesWithoutAPictureHideTheirWidget) {
  struct Case {
    const char* what;
    void (*change)(ResultRecord*);
    int widget;
    int teamMode, roomKind;
  };
  const Case cases[] = {
      {"rank 0", [](ResultRecord* r) { r->rank = 0; }, zyvResultCInfo::kTitle, 1, 1},
      {"level 32", [](ResultRecord* r) { r->level = 32; }, zyvResultCInfo::kLevelMark, 1, 1},
      {"level -1", [](ResultRecord* r) { r->level = -1; }, zyvResultCInfo::kLevelMark, 1, 1},
      {"avatar 16",
       [](ResultRecord* r) {
         r->avatarValue = 16;
         r->avatarIconFlag = 1;
       },
       zyvResultCInfo::kAvatarIcon, 1, 1},
      {"avatar without an icon",
       [](ResultRecord* r) {
         r->avatarValue = 1;
         r->avatarIconFlag = 1;
       },
       zyvResultCInfo::kAvatarIcon, 1, 1},
      {"item icon 3", [](ResultRecord* r) { r->itemIcon = 3; }, zyvResultCInfo::kItemIcon, 1, 1},
      {"team value 10", [](ResultRecord* r) { r->teamValue[0] = 10; }, zyvResultCInfo::kTotal, 2, 2},
      {"team 2", [](ResultRecord* r) { r->team = 2; }, zyvResultCInfo::kTotal, 2, 2},
  };
  for (const Case& c : cases) {
    ResultRecord record = Record();
    c.change(&record);
    zyvResultCInfo other;
    other.Init(record, 0, c.teamMode, c.roomKind, 0, 0);
    EXPECT_FALSE(other.GetWidget(c.widget)->IsVisible()) << c.what;
    other.Release();
  }
  ResultRecord shown = Record();
  shown.avatarIconFlag = 1;
  shown.itemIcon = 2;
  row.Init(shown, 0, 1, 1, 0, 0);
  EXPECT_TRUE(W(zyvResultCInfo::kAvatarIcon)->IsVisible());
  EXPECT_TRUE(SameRect(SourceOf(W(zyvResultCInfo::kAvatarIcon)), __KZRECT{916, 70, 952, 105}));
  EXPECT_TRUE(SameRect(SourceOf(W(zyvResultCInfo::kItemIcon)), __KZRECT{952, 106, 988, 141}));
  EXPECT_TRUE(SameRect(SourceOf(W(zyvResultCInfo::kTitle)), __KZRECT{780, 0, 810, 30})) << "rank 2";
}

TEST_F(ResultRows, ALevelUpBlinksEverySixTenthsOnceTheCountIsDone) {
  row.Init(Record(), 0, 1, 1, 1, 0);
  row.Update(2.5f);
  row.Update(5.5f);
  ASSERT_EQ(row.GetPhase(), 2);
  EXPECT_FALSE(W(zyvResultCInfo::kLevelUp)->IsVisible());
  const struct {
    float dt;
    bool shown;
  } blink[] = {{0.2f, true}, {0.2f, false}, {0.3f, false}, {0.1f, true}};
  for (const auto& step : blink) {
    row.Update(step.dt);
    EXPECT_EQ(W(zyvResultCInfo::kLevelUp)->IsVisible() != 0, step.shown);
  }
}

TEST(ResultTitles, TeamPlayTitlesFollowTheWinningTeam) {
  EXPECT_EQ(ResultTitleKind(1, 4, 0, 0), 4);
  EXPECT_EQ(ResultTitleKind(2, 1, 1, 1), 7);
  EXPECT_EQ(ResultTitleKind(2, 1, 0, 1), 8);
  EXPECT_EQ(ResultTitleKind(2, 1, 0, 2), 9);
}

}  // namespace
