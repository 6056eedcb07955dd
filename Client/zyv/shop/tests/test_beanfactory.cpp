// The bean factory on the screens' bench: its controls at load, the process reports and
// the local countdown, loading beans, the mechro panel from the table to the set-up and
// the removal, the continue messages acted on whatever event ends their frame, hostile
// tables, the frame rules and the input order of the pop-ups.
#include <cmath>

#include "factory_bench.h"
#include "frontend/zyvmessenger.h"
#include "fx/zyvmesheffect.h"
#include "net/msgfactory.h"
#include "net/msglogin.h"
#include "net/msgmessenger.h"
#include "shell/uicbutton.h"
#include "testsupport/edge_codes.h"

namespace {

using Factory = FactoryBench;

// Attribute numbers as the packets carry them. The panel lists them in another order: HP is row 0,
// Booster row 1 and Speed row 2, so a row offset is not an attribute number.
const int kHp = 3, kBooster = 2, kSpeed = 1;

// Makes the scene directly instead of through Open, which would run a frame and bring up the limit
// notice. Every control is compared with the list, so one that is wrongly visible fails as well as
// one that is missing.
TEST_F(Factory, ItOpensWithItsControlsAndWithoutAProcessStartAndBeansAreOff) {
  screen = static_cast<BeanFactoryScene*>(CreateBeanFactoryScene());
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->ownedWidgets.size(), static_cast<size_t>(F::kControlCount));
  const std::vector<size_t> shown = {F::kBackground,   F::kMachineView, F::kBeanView,    F::kBottomPanel,
                                     F::kChooseButton, F::kChooseLook,  F::kStartButton, F::kBeanButton};
  for (size_t i = 0; i < F::kControlCount; ++i) {
    const bool expected = std::find(shown.begin(), shown.end(), i) != shown.end();
    EXPECT_EQ(screen->Shown(i), expected) << "control " << i;
  }
  EXPECT_EQ(screen->Button(F::kStartButton)->m_nState, kButtonDisabled);
  EXPECT_EQ(screen->Button(F::kBeanButton)->m_nState, kButtonDisabled);
  EXPECT_EQ(screen->View(F::kMachineView)->m_vModels.size(), 1u);
  EXPECT_EQ(screen->View(F::kBeanView)->m_vModels.size(), 4u);
  EXPECT_EQ(screen->View(F::kArmView)->m_vModels.size(), 1u);
  EXPECT_NE(screen->Messenger(), nullptr);
  EXPECT_EQ(Strips(), "00:00 000");
}

// The messenger is a required part: when its maker returns null, the whole scene creation gives
// null instead of a screen without a messenger.
TEST_F(Factory, WithoutItsMessengerTheFactoryIsNotMade) {
  SetMessengerMaker([]() -> BaseModule* { return nullptr; });
  EXPECT_EQ(CreateBeanFactoryScene(), nullptr);
}

// The limit is the player's level plus the upgrades per mechro less one, here 3 + 5 - 1 = 7.
// TakeMessage closes the box, so the two frames after it would reveal a notice that opens again.
TEST_F(Factory, TheLimitNoticeShowsOncePerVisit) {
  screen = static_cast<BeanFactoryScene*>(CreateBeanFactoryScene());
  ASSERT_NE(screen, nullptr);
  Frame();
  EXPECT_EQ(TakeMessage(),
            u"You can currently upgrade\neach of your mechros 7 times.\nYou can increase your upgrade\nlimit by one "
            u"with every\nlevel you gain.")
      << "level 3 + 5 per mechro - 1";
  Frame();
  Frame();
  EXPECT_EQ(TakeMessage(), u"");
}

// Wrapped to the message box's width with the game's main font (the measure of every
// wrapped text), the notice keeps its own five lines: each fits the box, none is broken
// inside a word.
TEST_F(Factory, TheLimitNoticeKeepsItsLinesInTheMessageBox) {
  // The font has to be set before the scene is made and its first frame wraps the notice. At the
  // end it is taken out of the UI before it is released, so the UI does not keep a pointer to it.
  FontResource* main_font = nullptr;
  ASSERT_EQ(FontResource::Create(&main_font), 1);
  ASSERT_EQ(main_font->SetParams(u"Verdana", 13, 600, 0), 1);
  SetUIMainFont(main_font);
  screen = static_cast<BeanFactoryScene*>(CreateBeanFactoryScene());
  ASSERT_NE(screen, nullptr);
  Frame();
  EXPECT_EQ(screen->messageText->m_fWidth, 265.0f);
  EXPECT_EQ(TakeMessage(),
            u"You can currently upgrade\neach of your mechros 7 times.\nYou can increase your upgrade\nlimit by one "
            u"with every\nlevel you gain.");
  SetUIMainFont(nullptr);
  main_font->Release();
}

// Each process report as the screen shows it.
TEST_F(Factory, ProcessReportsAsShown) {
  // The mark stands at 408 + 203 * (elapsed + beans) / total: with 600 s in total, 300 left and
  // 100 beans that is 400/600 of the bar. It is not held to the bar's end, as 500 beans give
  // 800/600. The strips keep only their last digits, so 125 minutes show as 25 and 1200 beans as
  // 200. The percentage is cut, not rounded: 1500 of 9000 is 16. While running, the beans needed
  // are the remaining seconds less the beans, never below 0.
  const struct {
    const char* name;
    int beans, total, remaining, mode;
    std::string strips;
    const char16_t* percent;
    bool markShown;
    float markX;
    bool running;
    bool startShown;
    int beansNeeded;
    const char16_t* message;
  } rows[] = {
      {"running", 100, 600, 300, 0, "05:00 100", u"50%", true, 408 + 203 * 400.0f / 600, true, false, 200, u""},
      {"running without a total", 100, 0, 300, 0, "05:00 100", u"0%", false, 0, true, false, 200, u""},
      {"beans above the time", 500, 600, 300, 0, "05:00 500", u"50%", true, 408 + 203 * 800.0f / 600, true, false, 0,
       u""},
      {"125 minutes, 1200 beans", 1200, 9000, 7500, 0, "25:00 200", u"16%", true, 408 + 203 * 2700.0f / 9000, true,
       false, 6300, u""},
      {"paused", 50, 600, 100, 1, "01:40 050", u"83%", false, 0, false, true, 0, u"Upgrade paused."},
      {"out of beans", 0, 600, 100, 0, "01:40 000", u"83%", false, 0, false, false, 100, u"You have no beans."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The session's process record outlives the screen, and a new screen restores what it finds
    // there. Without this reset a row would open with the process of the row before it.
    client_->Factory().Records().factoryState = FactoryState{};
    Open();
    Receive(MSG_UPGRADE_STATE, Report(12003, kHp, row.beans, row.total, row.remaining, row.mode));
    EXPECT_EQ(Strips(), row.strips);
    EXPECT_EQ(TextOf(screen->Control(F::kPercent)), row.percent);
    EXPECT_EQ(screen->Shown(F::kBeanMark), row.markShown);
    if (row.markShown) {
      EXPECT_NEAR(screen->Control(F::kBeanMark)->m_fX, row.markX, 0.01f);
    }
    EXPECT_EQ(screen->m_bRunning != 0, row.running);
    EXPECT_EQ(screen->Shown(F::kStartButton), row.startShown);
    // Start and pause share one place, so exactly one of them is visible. A process that is out of
    // beans but not paused still shows pause, although it is not running.
    EXPECT_EQ(screen->Shown(F::kPauseButton), !row.startShown);
    EXPECT_EQ(screen->m_nBeansNeeded, row.beansNeeded);
    EXPECT_EQ(TextOf(screen->Control(F::kAttributeName)), u"HP");
    EXPECT_EQ(TakeMessage(), row.message);
    // Each row makes its own screen. The pointer is cleared after the release because TearDown
    // releases whatever it still holds.
    screen->Release();
    screen = nullptr;
  }
}

// A report with no seconds left means the upgrade is done, whatever beans remain. The record's
// mechro goes to 0, which marks that no process is held, and only the choose button can be used
// again.
TEST_F(Factory, AFinishedReportCelebratesAndClearsTheProcess) {
  Open();
  Receive(MSG_UPGRADE_STATE, Report(12003, kHp, 10, 600, 0, 0));
  EXPECT_EQ(TakeMessage(), u"Upgrade finished!");
  EXPECT_EQ(TextOf(screen->Control(F::kPercent)), u"100%");
  EXPECT_EQ(client_->Factory().Records().factoryState.mechro, 0);
  EXPECT_EQ(screen->m_bRunning, 0);
  EXPECT_EQ(screen->Button(F::kStartButton)->m_nState, kButtonDisabled);
  EXPECT_EQ(screen->Button(F::kBeanButton)->m_nState, kButtonDisabled);
  EXPECT_EQ(screen->Button(F::kChooseButton)->m_nState, kButtonNormal);
}

// The countdown between reports; frames of a second or more are not counted.
TEST_F(Factory, TheCountdownTicksStopsAndTellsTheServer) {
  // Each counted second takes one second and one bean. The report's own frame adds 0.1 s, so two
  // frames of 0.6 s make 1.3 s and a single tick: 05:00 100 becomes 04:59 099. In the second row
  // only 0.1 + 0.6 s count, which is less than a tick. Running out of beans and running out of
  // time each send their own end request, so the last row expects two.
  const struct {
    const char* name;
    int beans, remaining;
    std::vector<float> frames;
    std::string strips;
    bool stillRunning;
    size_t timerEnds;
  } rows[] = {
      {"a second", 100, 300, {0.6f, 0.6f}, "04:59 099", true, 0},
      {"long frames count nothing", 100, 300, {1.0f, 1.5f, 0.6f}, "05:00 100", true, 0},
      {"the last bean", 1, 60, {0.6f, 0.6f}, "00:00 000", false, 1},
      {"time runs out with beans left", 5, 1, {0.6f, 0.6f}, "00:00 004", false, 1},
      {"both at once", 1, 1, {0.6f, 0.6f}, "00:00 000", false, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    client_->Factory().Records().factoryState = FactoryState{};
    Open();
    Receive(MSG_UPGRADE_STATE, Report(12003, kHp, row.beans, 600, row.remaining, 0));
    ASSERT_EQ(screen->m_bRunning, 1);
    for (float dt : row.frames) Frame(dt);
    // A stopped countdown gets 1.8 s more, enough for another tick. The strips and the number of
    // end requests must not change in that time.
    for (int k = 0; k < 3 && !row.stillRunning; ++k) Frame(0.6f);
    EXPECT_EQ(Strips(), row.strips);
    EXPECT_EQ(screen->m_bRunning != 0, row.stillRunning);
    EXPECT_LE(client_->Factory().Records().factoryState.beansRequired, row.remaining) << "never wraps below 0";
    size_t ends = 0;
    // 9403 is the request sent when the countdown ends; other factory requests are not counted.
    for (const FramedPacket& p : FactoryRequests()) ends += p.id == 9403;
    EXPECT_EQ(ends, row.timerEnds);
    screen->Release();
    screen = nullptr;
  }
}

TEST_F(Factory, APausedReportStopsTheCountdown) {
  Open();
  Receive(MSG_UPGRADE_STATE, Report(12003, kHp, 100, 600, 300, 0));
  Receive(MSG_UPGRADE_STATE, Report(12003, kHp, 100, 600, 300, 1));
  for (int k = 0; k < 4; ++k) Frame(0.6f);
  EXPECT_EQ(screen->m_bRunning, 0);
  EXPECT_EQ(Strips(), "05:00 100");
  EXPECT_TRUE(FactoryRequests().empty());
}

TEST_F(Factory, AFrameOfASecondOrMoreDoesNotMoveTheScreenClock) {
  Open();
  const float before = screen->screenClock;
  Frame(1.0f);
  Frame(3.0f);
  EXPECT_EQ(screen->screenClock, before);
  Frame(0.25f);
  EXPECT_FLOAT_EQ(screen->screenClock, before + 0.25f);
}

// Beans typed into a process the client holds: cut to what it needs, refused when too many
// or none.
TEST_F(Factory, LoadingBeansIntoAProcess) {
  // The process holds 50 beans for 100 remaining seconds, so it needs 50 more. The player owns
  // 10000, so 9999 is cut by the need and not by the purse. From "123456" the first four
  // characters make 1234, which is again cut to 50. A paused process is sent 9401, a running one
  // 9404.
  const struct {
    const char* name;
    int mode;
    const char16_t* typed;
    int sentId;  // 0 none
    int sentBeans;
    const char16_t* message;
  } rows[] = {
      {"9999 into a paused process that needs 50", 1, u"9999", 9401, 50, u"Beans added."},
      {"20 into a running one", 0, u"20", 9404, 20, u"Beans added."},
      {"a negative count", 1, u"-5", 0, 0, u"Add beans first."},
      {"nothing typed", 1, u"", 0, 0, u"Type how many beans."},
      {"no number", 1, u"abc", 0, 0, u"Type how many beans."},
      {"only the first four characters", 0, u"123456", 9404, 50, u"Beans added."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    client_->Factory().Records().factoryState = FactoryState{};
    Open();
    Receive(MSG_UPGRADE_STATE, Report(12003, kHp, 50, 600, 100, row.mode));
    // The paused rows have already opened a box with their own message. It is closed here so that
    // the message read later comes from loading the beans.
    TakeMessage();
    // The result is dropped on purpose: the call marks all requests so far as seen, so the later
    // one returns only what the loading sent.
    FactoryRequests();
    screen->ShowBeanInput(1);
    ASSERT_TRUE(screen->Shown(F::kBeanPanel));
    LoadBeans(row.typed);
    // The panel closes after a refusal too; the player has to open it again to type another
    // number.
    EXPECT_FALSE(screen->Shown(F::kBeanPanel));
    EXPECT_EQ(TakeMessage(), row.message);
    const std::vector<FramedPacket> sent = FactoryRequests();
    if (row.sentId == 0) {
      EXPECT_TRUE(sent.empty());
    } else {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].id, row.sentId);
      // The payload is the mechro code in 4 bytes, the attribute in 1 and the count in 2, with the
      // count already cut to the need.
      EXPECT_EQ(sent[0].payload, Cat({Le(12003, 4), Le(kHp, 1), Le(row.sentBeans, 2)}));
    }
    screen->Release();
    screen = nullptr;
  }
}

// The process needs 50, so 31 is within the need and only the player's 30 beans stand against it.
// The count is refused as a whole, not cut to 30, and nothing is sent.
TEST_F(Factory, BeansAboveThePlayersCountAreRefused) {
  client_->Session().ownRecord.user.beans = 30;
  Open();
  Receive(MSG_UPGRADE_STATE, Report(12003, kHp, 50, 600, 100, 1));
  TakeMessage();
  screen->ShowBeanInput(1);
  LoadBeans(u"31");
  EXPECT_EQ(TakeMessage(), u"Add beans first.");
  EXPECT_TRUE(FactoryRequests().empty());
}

// Adds to the bench the way into the mechro panel: a click on choose, the 9421 request, the table
// as the answer. Tests built on it start with the panel open and with no unread requests.
class BeanFactoryPanel : public FactoryBench {
 protected:
  // The choose button asks for the table; the answer opens the panel.
  void OpenPanel(const Bytes& table) {
    Open();
    // Drops the requests of the opening, so the count below covers the click alone.
    FactoryRequests();
    Click(F::kChooseButton);
    const std::vector<FramedPacket> sent = FactoryRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 9421);
    Receive(MSG_UPGRADE_TABLE, table);
    ASSERT_TRUE(screen->Shown(F::kMechroPanel));
  }
  // Both ends are included: seven attribute rows in panel order, then the total as the eighth
  // text.
  std::vector<std::u16string> RowLevels() const {
    std::vector<std::u16string> levels;
    for (size_t i = F::kFirstLevel; i <= F::kTotalLevel; ++i) levels.push_back(TextOf(screen->Control(i)));
    return levels;
  }
};

// Follows one upgrade through all its stages: table, pick, quote, set-up, beans, start. The 30
// quoted beans less the 5 already loaded leave 25 to add. Until the start is pressed the set-up
// lives only on the screen, and loading beans into it sends nothing.
TEST_F(BeanFactoryPanel, FromTheTableToAStartedUpgrade) {
  // 12003 holds HP at level 1 with 5 beans loaded; Booster at level 2.
  OpenPanel(Table({TableEntry(12003, {{kHp, 1, 5, 0, 0}, {kBooster, 2, 0, 0, 0}})}));
  EXPECT_EQ(TextOf(screen->Control(F::kUpgradeLimit)), u"7");
  EXPECT_EQ(TextOf(screen->Control(F::kRemovalsLeft)), u"2");
  EXPECT_TRUE(screen->Shown(F::kFirstEntryView));
  EXPECT_FALSE(screen->Shown(F::kFirstEntryView + 1));
  // A press alone picks an entry or a row; no release is needed. The total of 3 is HP 1 plus
  // Booster 2.
  Press(F::kFirstEntryArea);
  EXPECT_EQ(screen->m_nPickedCode, 12003);
  EXPECT_EQ(RowLevels(), (std::vector<std::u16string>{u"1", u"2", u"0", u"0", u"0", u"0", u"0", u"3"}));
  EXPECT_TRUE(screen->Shown(F::kPickedView));
  Press(F::kFirstRow);  // HP
  EXPECT_EQ(screen->m_nPickedAttribute, kHp);
  EXPECT_TRUE(screen->Shown(F::kAttributeMark));
  // OpenPanel has already read the table request, so the one left is the quote request from the
  // row press.
  std::vector<FramedPacket> sent = FactoryRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].payload, Cat({Le(12003, 4), Le(2, 1), Le(kHp, 1)})) << "level 1 done: level 2 is quoted";
  Receive(MSG_UPGRADE_STEP_RESULT, Quote(30));
  EXPECT_EQ(screen->m_nLoadedBeans, 5);
  EXPECT_EQ(screen->m_nBeansNeeded, 25);
  EXPECT_EQ(TextOf(screen->Control(F::kQuoteText)), u"HP up by one level.");

  // The OK moves the pick into the set-up and closes the panel. The bean panel stays closed
  // because the step already holds 5 beans.
  Click(F::kPanelOk);
  EXPECT_FALSE(screen->Shown(F::kMechroPanel));
  EXPECT_EQ(screen->m_nSetupCode, 12003);
  EXPECT_EQ(screen->m_nSetupAttribute, kHp);
  EXPECT_EQ(screen->m_bSetupPending, 1);
  EXPECT_EQ(screen->m_bStartBlink, 1) << "the step holds beans already";
  EXPECT_FALSE(screen->Shown(F::kBeanPanel));
  EXPECT_EQ(Strips(), "00:00 005");
  EXPECT_EQ(TextOf(screen->Control(F::kAttributeName)), u"HP");
  // In a set-up the text stays at 25 pcs. for both loads, since loading does not lower the need.
  // The strip does add up: 5 + 10 + 10 = 25.
  for (int load = 0; load < 2; ++load) {
    Click(F::kBeanButton);
    ASSERT_TRUE(screen->Shown(F::kBeanPanel));
    EXPECT_EQ(TextOf(screen->Control(F::kBeansNeededText)), u"25 pcs.");
    LoadBeans(u"10");
  }
  EXPECT_EQ(Strips(), "00:00 025");
  EXPECT_EQ(TakeMessage(), u"");
  Click(F::kStartButton);
  sent = FactoryRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 9401);
  // The start sends the strip's 25 beans, which include the 5 the step held from the table.
  EXPECT_EQ(sent[0].payload, Cat({Le(12003, 4), Le(kHp, 1), Le(25, 2)}));
  EXPECT_EQ(screen->m_bSetupPending, 0);
}

// An attribute without a step in the table counts as level 0, so level 1 is quoted. With no beans
// loaded the OK goes straight to the bean panel, and cancelling that leaves nothing to start with.
TEST_F(BeanFactoryPanel, ASetupWithoutBeansOpensTheBeanPanel) {
  OpenPanel(Table({TableEntry(12003, {})}));
  Press(F::kFirstEntryArea);
  Press(F::kFirstRow + 2);  // Speed
  EXPECT_EQ(FactoryRequests()[0].payload, Cat({Le(12003, 4), Le(1, 1), Le(kSpeed, 1)})) << "no step: level 1";
  Receive(MSG_UPGRADE_STEP_RESULT, Quote(40));
  Click(F::kPanelOk);
  EXPECT_TRUE(screen->Shown(F::kBeanPanel));
  EXPECT_EQ(screen->m_bStartBlink, 0);
  Click(F::kBeanCancel);
  EXPECT_EQ(TakeMessage(), u"More beans are needed.");
  EXPECT_EQ(screen->Button(F::kStartButton)->m_nState, kButtonDisabled);
}

TEST_F(BeanFactoryPanel, TheOkChecksTheLimits) {
  // Levels 4 and 3, then a level-0 step and a level-10 step behind it.
  const Bytes table =
      Table({TableEntry(12003, {{kHp, 4, 0, 0, 0}, {kBooster, 3, 0, 0, 0}, {kSpeed, 0, 0, 0, 0}, {5, 10, 0, 0, 0}}),
             TableEntry(12004, {{kHp, 10, 0, 0, 0}})});
  // The limit is reached at equality: 7 levels against 3 + 5 - 1 = 7 are refused, against 4 + 5 -
  // 1 = 8 accepted. The last row raises the limit to 17, so that only the rule for level 10 can
  // refuse it.
  const struct {
    const char* name;
    int level, perMechro;  // limit = level + per mechro - 1
    int entry, row;
    const char16_t* message;
  } rows[] = {
      {"levels 7 at limit 7", 3, 5, 0, 2, u"Mechro upgraded to current maximum."},
      {"levels 7 under limit 8", 4, 5, 0, 2, u""},
      {"the level-10 step behind a level-0 step is not seen", 4, 5, 0, 4, u""},
      {"level 10", 9, 9, 1, 0, u"Mechro already level 10 in this stat."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    client_->Session().ownRecord.user.status = row.level;
    client_->Session().ownRecord.user.upgradesPerMechro = row.perMechro;
    OpenPanel(table);
    Press(F::kFirstEntryArea + row.entry);
    Press(F::kFirstRow + row.row);
    Click(F::kPanelOk);
    EXPECT_EQ(TakeMessage(), row.message);
    // The panel stays open exactly when a message was given, so the player can pick again after a
    // refusal.
    EXPECT_EQ(screen->Shown(F::kMechroPanel), row.message[0] != 0);
    screen->Release();
    screen = nullptr;
  }
}

// Walks through the refusals in an order where each step relies on the state left by the one
// before. The equipped mechro is refused without becoming the pick, which is why the picked code
// is still 0 afterwards.
TEST_F(BeanFactoryPanel, PicksAndRefusals) {
  OpenPanel(Table({TableEntry(12001, {}), TableEntry(12003, {{kHp, 1, 0, 0, 0}}), TableEntry(12004, {})}));
  EXPECT_TRUE(screen->m_pEquippedMark->m_bVisible) << "12001 is equipped";
  Click(F::kPanelOk);
  EXPECT_EQ(TakeMessage(), u"Choose what to upgrade.");
  Press(F::kFirstRow);
  EXPECT_EQ(TakeMessage(), u"Choose a robot first.");
  Press(F::kFirstEntryArea);
  EXPECT_EQ(TakeMessage(), u"That cannot be upgraded now.");
  EXPECT_EQ(screen->m_nPickedCode, 0);
  Press(F::kFirstEntryArea + 1);
  Press(F::kFirstRow + 1);
  // The attribute survives a change of mechro while its mark disappears, so the next check works
  // with Booster on 12004, which has no steps.
  Press(F::kFirstEntryArea + 2);
  EXPECT_EQ(screen->m_nPickedAttribute, kBooster) << "another mechro keeps the attribute";
  EXPECT_FALSE(screen->Shown(F::kAttributeMark)) << "but hides its mark";
  Click(F::kPanelRemove);
  EXPECT_EQ(TakeMessage(), u"Attribute to remove must be upgraded.");
  // The pick is still one that cannot be removed, yet the message changes: the number of removals
  // left is checked before the attribute's level.
  client_->Session().ownRecord.user.upgradeRemovals = 0;
  Click(F::kPanelRemove);
  EXPECT_EQ(TakeMessage(), u"You do not have any upgrade removals.");
  Click(F::kPanelClose);
  EXPECT_FALSE(screen->Shown(F::kMechroPanel));
  EXPECT_EQ(screen->m_bMechroChosen, 1);
}

// The arrival flag is cleared even though the panel does not open; left set, it would present the
// same empty table again on a later frame.
TEST_F(BeanFactoryPanel, AnEmptyTableKeepsThePanelClosed) {
  Open();
  Receive(MSG_UPGRADE_TABLE, Table({}));
  EXPECT_EQ(TakeMessage(), u"That item cannot be upgraded.");
  EXPECT_FALSE(screen->Shown(F::kMechroPanel));
  EXPECT_EQ(client_->Factory().Records().upgradeTableArrived, 0);
}

TEST_F(BeanFactoryPanel, PagesOfFourEntries) {
  const struct {
    int records;
    // The last number repeats the page before it, because a click on next at the last page changes
    // nothing. Nine entries give pages of 4, 4 and 1, then the page of 1 once more.
    std::vector<int> pageEntries;  // shown entries per page, as next is clicked
  } rows[] = {{4, {4, 4}}, {5, {4, 1, 1}}, {9, {4, 4, 1, 1}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.records);
    std::vector<Bytes> entries;
    for (int i = 0; i < row.records; ++i) entries.push_back(TableEntry(12002 + i, {}));
    OpenPanel(Table(entries));
    for (size_t page = 0; page < row.pageEntries.size(); ++page) {
      int shown = 0;
      for (int k = 0; k < 4; ++k) shown += screen->Shown(F::kFirstEntryArea + k);
      EXPECT_EQ(shown, row.pageEntries[page]) << "page " << page;
      Click(F::kNextPage);
    }
    // The list holds one repeated page, so the last page index is its size less two: 2 for nine
    // entries, shown as page 3. For four entries it is 0, and previous has to stay there too.
    const int last = static_cast<int>(row.pageEntries.size()) - 2;
    EXPECT_EQ(screen->m_nPage, std::max(0, last));
    EXPECT_EQ(TextOf(screen->Control(F::kPageNumber)), Wide(std::to_string(screen->m_nPage + 1)));
    Click(F::kPreviousPage);
    EXPECT_EQ(screen->m_nPage, std::max(0, last - 1));
    screen->Release();
    screen = nullptr;
  }
}

// The screen changes its levels only when the answer comes. Booster falls from 3 to 2, so the
// total becomes 2 + 2 = 4, and the removals left are taken from the answer, not counted down
// locally.
TEST_F(BeanFactoryPanel, ARemovalIsAskedSentAndShown) {
  OpenPanel(Table({TableEntry(12003, {{kHp, 2, 0, 0, 0}, {kBooster, 3, 0, 0, 0}})}));
  Press(F::kFirstEntryArea);
  Press(F::kFirstRow + 1);
  // Drops the quote request of the row press, so only the removal is counted below.
  FactoryRequests();
  Click(F::kPanelRemove);
  ASSERT_TRUE(screen->Shown(F::kRemoval));
  // The question acts on the release alone; no press on the button comes before it.
  Release(F::kRemovalConfirm);
  EXPECT_FALSE(screen->Shown(F::kRemoval));
  const std::vector<FramedPacket> sent = FactoryRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 8302);
  EXPECT_EQ(sent[0].payload, Cat({Le(4242, 4), Le(12003, 4), Le(kBooster, 1), Le(0, 8)}));
  Receive(MSG_UPGRADE_REMOVE, Removal(12003, kBooster, 2, 1));
  EXPECT_EQ(TextOf(screen->Control(F::kRemovalsLeft)), u"1");
  EXPECT_EQ(TextOf(screen->Control(F::kFirstLevel + 1)), u"2");
  EXPECT_EQ(TextOf(screen->Control(F::kTotalLevel)), u"4");
  // Both the stored answer and its arrival flag are cleared once shown, so a later frame does not
  // apply the same removal again.
  EXPECT_EQ(client_->Factory().Records().upgradeResult[0] + client_->Factory().Records().upgradeResult[1] +
                client_->Factory().Records().upgradeResult[2],
            0);
  EXPECT_EQ(client_->Factory().Records().upgradeRemoveArrived, 0);
}

// The table, the quote and the removal answer go on within a drain: a heartbeat behind
// them ends the frame with its own code, and the panel still follows.
TEST_F(BeanFactoryPanel, ContinueMessagesFollowedByAHeartbeatStillReachThePanel) {
  Open();
  // Inject is used instead of Receive, which would run a frame between the two messages; they have
  // to be drained in the same frame.
  Inject(NET_GAME, MSG_UPGRADE_TABLE, Table({TableEntry(12003, {{kHp, 2, 0, 0, 0}})}));
  Inject(NET_GAME, MSG_HEARTBEAT, Le(0, 4));
  Frame();
  ASSERT_TRUE(screen->Shown(F::kMechroPanel));
  Press(F::kFirstEntryArea);
  Press(F::kFirstRow);
  Inject(NET_GAME, MSG_UPGRADE_STEP_RESULT, Quote(30));
  Inject(NET_GAME, MSG_HEARTBEAT, Le(0, 4));
  Frame();
  EXPECT_EQ(screen->m_nBeansNeeded, 30);
  EXPECT_TRUE(screen->Shown(F::kQuoteText));
  Inject(NET_GAME, MSG_UPGRADE_REMOVE, Removal(12003, kHp, 1, 0));
  Inject(NET_GAME, MSG_HEARTBEAT, Le(0, 4));
  Frame();
  EXPECT_EQ(TextOf(screen->Control(F::kFirstLevel)), u"1");
  EXPECT_EQ(TextOf(screen->Control(F::kRemovalsLeft)), u"0");
}

// The count byte and the length of the message are both false here. Neither may lead the panel
// past the entries the client really stored.
TEST_F(BeanFactoryPanel, HostileTables) {
  // A count of 255 with 20 entries sent: the client keeps 18, the panel pages over them.
  std::vector<Bytes> entries;
  for (int i = 0; i < 20; ++i) entries.push_back(TableEntry(12002 + i, {{9, 7, 0, 0, 0}, {kHp, 1, 0, 0, 0}}));
  OpenPanel(Table(entries, 255));
  EXPECT_EQ(screen->m_nRecordCount, 18);
  // The 18 kept entries fill four pages of 4 and leave 2 on the fifth, so six clicks stop at page
  // index 4 with two entries shown.
  for (int page = 0; page < 6; ++page) Click(F::kNextPage);
  EXPECT_EQ(screen->m_nPage, 4);
  EXPECT_TRUE(screen->Shown(F::kFirstEntryArea + 1));
  EXPECT_FALSE(screen->Shown(F::kFirstEntryArea + 2));
  // The second entry of page 4 is number 4 * 4 + 1 = 17, and its code is 12002 + 17 = 12019.
  Press(F::kFirstEntryArea + 1);
  EXPECT_EQ(screen->m_nPickedCode, 12019);
  // The total still counts the unknown attribute: its level 7 plus HP 1 make 8, although the rows
  // show only the 1.
  EXPECT_EQ(RowLevels(), (std::vector<std::u16string>{u"1", u"0", u"0", u"0", u"0", u"0", u"0", u"8"}))
      << "attribute 9 is in no row";
  screen->Release();
  screen = nullptr;

  // A table cut inside its second entry.
  Bytes cut = Table({TableEntry(12003, {{kHp, 2, 0, 0, 0}}), TableEntry(12004, {{kHp, 3, 0, 0, 0}})});
  // Leaves the count byte, one whole entry and 20 bytes of the second: its 12-byte head and 8 of
  // the 9 bytes of its first step. The whole entry must still be read correctly.
  cut.resize(1 + 192 + 20);
  OpenPanel(cut);
  Press(F::kFirstEntryArea);
  EXPECT_EQ(TextOf(screen->Control(F::kFirstLevel)), u"2");
  Frame();
}

// Table entries of edge codes while the equipped robot's code is INT_MIN (its mechro
// number wraps to 2^31 - 12000): no entry is the equipped mechro, so each is picked.
TEST_F(BeanFactoryPanel, EdgeCodesInTheTableAgainstAnEquippedEdgeCode) {
  // The equipment is processed before the screen is made, so the screen meets the edge code from
  // its first frame.
  Inject(NET_GAME, MSG_MY_EQUIPMENT, WornEquipment(4242, INT_MIN, 0, 0, 61));
  client_->ProcessMessages();
  Open();
  const std::vector<INT> codes = EdgeItemCodes();
  // Four codes at a time fill exactly one page, so every code can be pressed without turning
  // pages.
  for (size_t first = 0; first < codes.size(); first += 4) {
    std::vector<Bytes> entries;
    for (size_t i = first; i < codes.size() && i < first + 4; ++i) entries.push_back(TableEntry(codes[i], {}));
    Click(F::kChooseButton);
    Receive(MSG_UPGRADE_TABLE, Table(entries));
    ASSERT_TRUE(screen->Shown(F::kMechroPanel));
    for (size_t k = 0; k < entries.size(); ++k) {
      SCOPED_TRACE(codes[first + k]);
      Press(F::kFirstEntryArea + k);
      EXPECT_EQ(screen->m_nPickedCode, codes[first + k]);
      // An empty message shows that the entry was not refused as the equipped mechro.
      EXPECT_EQ(TakeMessage(), u"");
    }
    Click(F::kPanelClose);
  }
}

// Here the process is already in the session when the screen is made, unlike the reports that
// reach an open screen. The outcomes differ in places: a process out of beans says "Upgrade
// paused." on entry, and a running one has no percentage text yet.
TEST_F(Factory, EnteringRestoresTheProcess) {
  const struct {
    const char* name;
    int beans, remaining, mode;
    bool running;
    bool startShown;
    const char16_t* percent;
    const char16_t* message;
    bool processKept;
  } rows[] = {
      {"finished", 10, 0, 0, false, true, u"100%", u"Upgrade finished!", false},
      {"paused", 50, 100, 1, false, true, u"83%", u"Upgrade paused.", true},
      {"out of beans", 0, 100, 0, false, false, u"83%", u"Upgrade paused.", true},
      {"running", 50, 100, 0, true, false, u"", u"", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    client_->Factory().Records().factoryState =
        FactoryState{12003, kBooster, row.beans, 600, row.remaining, 0, static_cast<BYTE>(row.mode)};
    Open();
    // The process's own message waits behind the limit notice and appears once the command for
    // closing the box arrives.
    screen->OnCommand(F::kMessageCommand, 1);  // the limit notice is closed
    EXPECT_EQ(screen->m_bRunning != 0, row.running);
    EXPECT_EQ(screen->Shown(F::kStartButton), row.startShown);
    EXPECT_EQ(screen->m_bMechroChosen, 1);
    EXPECT_EQ(TextOf(screen->Control(F::kAttributeName)), u"Booster");
    EXPECT_EQ(TextOf(screen->Control(F::kPercent)), row.percent);
    EXPECT_EQ(TakeMessage(), row.message);
    // Only the finished process is removed from the record; the others stay, so the next visit
    // restores them again.
    EXPECT_EQ(client_->Factory().Records().factoryState.mechro != 0, row.processKept);
    EXPECT_NE(screen->m_pEggro->Model(), nullptr) << "the preview is dressed";
    screen->Release();
    screen = nullptr;
  }
}

// A process report (MSG_UPGRADE_STATE) of an edge code, finished, paused or running: the
// screen restores it with the robot of a code of the mechro table, and none for another.
TEST_F(Factory, EdgeCodesOfTheProcessDressThePreview) {
  const struct {
    INT code;
    // The codes lie on and beyond the edges of the 49 mechros from 12001: 12001 and 12049 are
    // dressed, 12050 and the INT limits are not.
    int remaining, mode;  // finished (0, 0), paused (100, 1), running (100, 0)
  } rows[] = {{INT_MIN, 0, 0}, {12001, 0, 0},     {INT_MIN + 1, 100, 1},
              {12050, 100, 1}, {INT_MAX, 100, 0}, {12049, 100, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.code) + " mode " + std::to_string(row.mode));
    client_->Factory().Records().factoryState = FactoryState{};
    // The report is processed before Open, so it goes through the restoring on entry and not
    // through the open screen's own handling.
    Inject(NET_GAME, MSG_UPGRADE_STATE, Report(row.code, kBooster, 50, 600, row.remaining, row.mode));
    client_->ProcessMessages();
    ASSERT_EQ(client_->Factory().Records().factoryState.mechro, row.code);
    Open();
    EXPECT_EQ(screen->m_pEggro->Model() != nullptr, PlaceInRange(row.code, 12001, 49) >= 0);
    screen->Release();
    screen = nullptr;
  }
}

// The result code is placed in the session and the event raised by hand, so no packet is involved.
// Only 22 takes the preview away, and a code without a text, such as 5, changes nothing on the
// screen.
TEST_F(Factory, RefusalsByResultCode) {
  const struct {
    int code;
    const char16_t* message;
    bool previewKept;
  } rows[] = {{22, u"No upgrades left today.", false},
              {23, u"Upgrade running.", true},
              {24, u"Take the robot off first.", true},
              {5, u"", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    client_->Factory().Records().factoryState = FactoryState{12003, kHp, 0, 600, 100, 0, 1};
    Open();
    // Closes a box left from the opening, so the text read below can only come from the refusal.
    TakeMessage();
    client_->Session().resultCode = row.code;
    screen->OnNetEvent(MSG_RESULT);
    EXPECT_EQ(screen->dialogOpen ? TextOf(screen->messageText) : u"", row.message);
    EXPECT_EQ(screen->m_pEggro->Model() != nullptr, row.previewKept);
    screen->HideMessage();
    screen->Release();
    screen = nullptr;
  }
}

// A press or release goes to the bean panel before the removal question and the mechro
// panel; a move to the removal question first.
TEST_F(BeanFactoryPanel, ThePopupsTakeThePointerInTheirOrder) {
  OpenPanel(Table({TableEntry(12003, {{kHp, 2, 0, 0, 0}})}));
  Press(F::kFirstEntryArea);
  Press(F::kFirstRow);
  Click(F::kPanelRemove);
  ASSERT_TRUE(screen->Shown(F::kRemoval));
  screen->ShowBeanInput(1);
  Release(F::kRemovalConfirm);
  EXPECT_TRUE(screen->Shown(F::kRemoval)) << "the bean panel takes the release";
  Move(F::kRemovalConfirm);
  EXPECT_EQ(screen->Button(F::kRemovalConfirm)->m_nState, kButtonHover) << "the removal question takes the move";
  // The move inside this click still goes to the removal question; the press and the release reach
  // the bean panel and close it.
  Click(F::kBeanCancel);
  EXPECT_FALSE(screen->Shown(F::kBeanPanel));
  TakeMessage();
  Click(F::kPanelClose);
  EXPECT_TRUE(screen->Shown(F::kMechroPanel)) << "the removal question takes the click";
  Release(F::kRemovalCancel);
  EXPECT_FALSE(screen->Shown(F::kRemoval));
  EXPECT_TRUE(screen->Shown(F::kMechroPanel));
  // The table request was read in OpenPanel. A second request here would mean that a release got
  // through to the removal's confirm button.
  EXPECT_TRUE(FactoryRequests().size() == 1u) << "only the quote";
}

TEST_F(Factory, TooltipsFollowTheMainButtons) {
  // A running process is set up because the pause button and the bean mark are visible only then.
  client_->Factory().Records().factoryState = FactoryState{12003, kHp, 100, 600, 300, 0, 0};
  Open();
  const struct {
    size_t button;
    float x, y;
  } rows[] = {{F::kChooseButton, 350, 500}, {F::kBeanButton, 770, 510}, {F::kPauseButton, 550, 530}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.button);
    EXPECT_EQ(Move(row.button), 1);
    EXPECT_TRUE(screen->Shown(F::kTipFrame));
    EXPECT_EQ(screen->Control(F::kTipFrame)->m_fX, row.x);
    EXPECT_EQ(screen->Control(F::kTipFrame)->m_fY, row.y);
  }
  Move(F::kBeanMark);
  // The tip is placed from the mark's own position and not from a fixed point, so the expected
  // value is taken from the control.
  EXPECT_NEAR(screen->Control(F::kTipFrame)->m_fX, std::floor(screen->Control(F::kBeanMark)->m_fX) + 10, 1.0f);
  EXPECT_EQ(TextOf(screen->Control(F::kTipText)), u"Beans in the machine.");
  Send(WM_MOUSEMOVE, 5, 5);
  EXPECT_FALSE(screen->Shown(F::kTipFrame));
}

// After the report's 0.1 s, frame k stands at 0.1 + 0.125 * k. Frames 10 (1.35 s) to 15 (1.975 s)
// fall in the window, which makes six. The 100 beans outlast the 2.6 s, so the machine does not
// stop by itself.
TEST_F(Factory, TheRunningMachineSparksInItsWindows) {
  Open();
  Receive(MSG_UPGRADE_STATE, Report(12003, kHp, 100, 600, 300, 0));
  ASSERT_EQ(screen->m_bRunning, 1);
  EXPECT_TRUE(screen->Shown(F::kArmView));
  int sparkFrames = 0;
  for (int frame = 0; frame < 20; ++frame) {
    Frame(0.125f);
    sparkFrames += screen->Shown(F::kPreviewSpark);
  }
  EXPECT_EQ(sparkFrames, 6) << "1.3 < t < 2.0 at 0.1 s (the report's frame) plus frames of 1/8 s";
  Click(F::kPauseButton);
  EXPECT_EQ(TakeMessage(), u"Upgrade paused.");
  // The sparks and the arm are checked after one more frame, so the pause has had an update in
  // which to hide them.
  Frame(0.1f);
  EXPECT_FALSE(screen->Shown(F::kFirstSpark));
  EXPECT_FALSE(screen->Shown(F::kArmView));
  const std::vector<FramedPacket> sent = FactoryRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 9402);
  // A pause names only the mechro and the attribute; unlike a start it carries no bean count.
  EXPECT_EQ(sent[0].payload, Cat({Le(12003, 4), Le(kHp, 1)}));
}

}  // namespace
