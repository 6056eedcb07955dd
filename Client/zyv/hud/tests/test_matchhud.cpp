// The match's HUD board on the kit's pictures: the kill feed and chat lines scrolling,
// the special gauge's levels and animations, the arm slots, the banners, the random
// tip, the respawn panel, the rank list and the words.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "hud/hudwidgets.h"
#include "hud/zyvgameui.h"
#include "shell/gamerandom.h"
#include "testsupport/engine_scene.h"
#include "testsupport/hud_fingerprint.h"
#include "testsupport/hud_test_support.h"

namespace {

class MatchHudTest : public EngineSceneTest {
 protected:
  void TearDown() override {
    hud.Release();
    SetGameRandomSource(nullptr);
    EngineSceneTest::TearDown();
  }
  void Build(int arms, int players) {
    hud.m_nArmSlots = arms;
    hud.m_nPlayers = players;
    hud.Create();
  }
  // Runs the board's update for `seconds` in steps of `step`.
  void Run(float seconds, float step) {
    for (float t = 0; t + step / 2 <= seconds; t += step) hud.Update(step);
  }
  std::vector<std::u16string> FeedLines() const {
    std::vector<std::u16string> lines;
    for (int row = 0; row < HUD_FEED_ROWS; ++row)
      if (HudShown(hud.m_pFeedLeft[row]))
        lines.push_back(TextOf(hud.m_pFeedLeft[row]) + u">" + TextOf(hud.m_pFeedRight[row]));
    return lines;
  }
  std::vector<std::u16string> ChatLines() const {
    std::vector<std::u16string> lines;
    for (zyvUIComponent* line : hud.m_pChatLine)
      if (HudShown(line)) lines.push_back(TextOf(line));
    return lines;
  }
  static __KZRECT Special(int level) {
    __KZRECT cell{};
    HudSpecialCell(level, &cell);
    return cell;
  }
  static __KZRECT Weapon(int number) {
    __KZRECT cell{};
    HudWeaponCell(number, &cell);
    return cell;
  }

  MatchHud hud;
};

using Lines = std::vector<std::u16string>;

TEST_F(MatchHudTest, AFourthKillLinePushesOutTheFirstAndLinesLeaveEveryFiveSeconds) {
  Build(1, 2);
  hud.AddKillLine("Ann", "Bob", 1);
  hud.AddKillLine("Cid", "Dee", 2);
  hud.AddKillLine("Eve", "Fay", 3);
  EXPECT_EQ(FeedLines(), (Lines{u"Ann>Bob", u"Cid>Dee", u"Eve>Fay"}));
  Run(4.0f, 1.0f);
  hud.AddKillLine("Gus", "Hal", 4);
  EXPECT_EQ(FeedLines(), (Lines{u"Cid>Dee", u"Eve>Fay", u"Gus>Hal"}));
  EXPECT_EQ(hud.m_nFeedIcon[0], 2);
  EXPECT_EQ(hud.m_nFeedIcon[2], 4);
  __KZRECT icon{};
  HudKillIconCell(4, &icon);
  EXPECT_TRUE(SameRect(SourceOf(hud.m_pFeedIcon[2]), icon));
  // The new line restarted the clock: nothing leaves before five more seconds.
  Run(4.0f, 1.0f);
  EXPECT_EQ(FeedLines().size(), 3u);
  Run(1.0f, 1.0f);
  EXPECT_EQ(FeedLines(), (Lines{u"Eve>Fay", u"Gus>Hal"}));
  EXPECT_EQ(hud.m_nFeedIcon[2], 0);
  EXPECT_FALSE(HudShown(hud.m_pFeedIcon[2]));
  Run(5.0f, 1.0f);
  EXPECT_EQ(FeedLines(), (Lines{u"Gus>Hal"}));
  EXPECT_EQ(hud.m_nFeedIcon[0], 4);
  Run(5.0f, 1.0f);
  EXPECT_TRUE(FeedLines().empty());
}

TEST_F(MatchHudTest, ChatLinesScrollWithTheirOwnFonts) {
  FontResource* fonts[2] = {};
  ASSERT_TRUE(FontResource::Create(&fonts[0]));
  ASSERT_TRUE(FontResource::Create(&fonts[1]));
  hud.m_pFontB = fonts[1];
  Build(1, 2);
  hud.AddChatLine("one", fonts[0]);
  hud.AddChatLine("two", nullptr);
  hud.AddChatLine("three", fonts[0]);
  hud.AddChatLine("four", nullptr);
  EXPECT_EQ(ChatLines(), (Lines{u"two", u"three", u"four"}));
  EXPECT_EQ(hud.m_pChatLine[0]->m_pFont, fonts[1]);
  EXPECT_EQ(hud.m_pChatLine[1]->m_pFont, fonts[0]);
  EXPECT_EQ(hud.m_pChatLine[2]->m_pFont, fonts[1]);
  Run(5.0f, 1.0f);
  EXPECT_EQ(ChatLines(), (Lines{u"three", u"four"}));
  EXPECT_EQ(hud.m_pChatLine[0]->m_pFont, fonts[0]);
  EXPECT_EQ(TextOf(hud.m_pChatLine[2]), u"");
  Run(10.0f, 1.0f);
  EXPECT_TRUE(ChatLines().empty());

  hud.ClearTextLine(1);
  hud.ShowChatEntry("hello", nullptr);
  EXPECT_TRUE(HudShown(hud.m_pInputLine));
  EXPECT_EQ(TextOf(hud.m_pInputLine), u"hello");
  hud.ClearTextLine(0);
  EXPECT_FALSE(HudShown(hud.m_pInputLine));
  EXPECT_EQ(TextOf(hud.m_pInputLine), u"");
  hud.Release();
  for (FontResource* font : fonts) font->Release();
}

TEST_F(MatchHudTest, TheSpecialGaugeShowsLevelsAndTheFullSign) {
  Build(1, 2);
  const struct {
    int value;
    int level;  // 0: the fill hidden
    bool full;
  } cases[] = {{49, 0, false}, {50, 1, false}, {120, 2, false}, {499, 9, false}, {500, 10, true}, {100000, 10, true}};
  for (const auto& c : cases) {
    hud.SetSpecialGauge(c.value, 0);
    EXPECT_EQ(HudShown(hud.m_pSpecialFill), c.level > 0) << c.value;
    if (c.level > 0) {
      EXPECT_TRUE(SameRect(SourceOf(hud.m_pSpecialFill), Special(c.level))) << c.value;
    }
    EXPECT_EQ(HudShown(hud.m_pSpecialFull), c.full) << c.value;
  }
}

TEST_F(MatchHudTest, TheFullSignBlinksAndTheUsedAnimationRunsDownInTenthsOfASecond) {
  Build(1, 2);
  hud.SetSpecialGauge(500, 0);
  const struct {
    float step;
    int frame;
  } blink[] = {{0.1f, 0}, {0.1f, 1}, {0.15f, 2}, {0.15f, 2}, {0.1f, 0}};
  for (const auto& b : blink) {
    hud.Update(b.step);
    EXPECT_TRUE(SameRect(SourceOf(hud.m_pSpecialFull), HudFullSignCell(b.frame))) << hud.m_fSpecialTime;
  }
  hud.SetSpecialGauge(0, 1);
  EXPECT_EQ(hud.m_bSpecialUsed, 1);
  EXPECT_FALSE(HudShown(hud.m_pSpecialFull));
  hud.Update(0.05f);
  for (int level = 9; level >= 2; --level) {
    EXPECT_TRUE(HudShown(hud.m_pSpecialFill)) << level;
    EXPECT_TRUE(SameRect(SourceOf(hud.m_pSpecialFill), Special(level))) << level;
    hud.Update(0.1f);
  }
  // 0.85 s: over, hidden with the cell of level 1.
  EXPECT_EQ(hud.m_bSpecialUsed, 0);
  EXPECT_FALSE(HudShown(hud.m_pSpecialFill));
  EXPECT_TRUE(SameRect(SourceOf(hud.m_pSpecialFill), Special(1)));

  // Without the full sign, a reset only hides the fill.
  hud.SetSpecialGauge(300, 0);
  hud.SetSpecialGauge(0, 1);
  EXPECT_EQ(hud.m_bSpecialUsed, 0);
  EXPECT_FALSE(HudShown(hud.m_pSpecialFill));
}

TEST_F(MatchHudTest, TheSelectedArmIsLargeAndTheOthersFollowInTurn) {
  Build(3, 2);
  hud.SetSlotRect(0, 0);
  hud.SetSlotRect(1, 4);
  hud.SetSlotRect(2, 19);
  hud.SetArmSlot(12, 0, 2, 0.5f, 7);
  EXPECT_FLOAT_EQ(hud.m_fArmValue, 0.5f);
  EXPECT_EQ(hud.m_nArmSlot, 2);
  EXPECT_EQ(hud.m_nArmLoadRounds, 12);
  const int shown_arm[3] = {2, 0, 1};
  const int weapon_of_arm[3] = {1, 5, 20};
  for (int slot = 0; slot < 3; ++slot) {
    const int arm = shown_arm[slot];
    EXPECT_TRUE(SameRect(SourceOf(hud.m_pSlotIcon[slot]), Weapon(weapon_of_arm[arm]))) << slot;
    EXPECT_TRUE(SameRect(SourceOf(hud.m_pSlotBadge[slot]), HudArmSlot(arm).badgeCell)) << slot;
  }
  EXPECT_TRUE(HudShown(hud.m_pAmmoDigits));
  EXPECT_FALSE(HudShown(hud.m_pInfiniteSign));

  hud.SetArmSlot(10, -1, 0, 1.0f, 10);
  EXPECT_FALSE(HudShown(hud.m_pAmmoDigits));
  EXPECT_TRUE(HudShown(hud.m_pInfiniteSign));
  hud.SetArmTimer(4, 0, 0.3f);
  EXPECT_EQ(hud.m_nArmRounds, 4);
  EXPECT_TRUE(HudShown(hud.m_pAmmoDigits));
  EXPECT_FALSE(HudShown(hud.m_pInfiniteSign));
}

TEST_F(MatchHudTest, ArmsBeyondTheTablesAreCutOrIgnored) {
  Build(6, 2);
  for (int slot = 0; slot < HUD_ARM_SLOTS; ++slot) EXPECT_NE(hud.m_pSlotFrame[slot], nullptr) << slot;
  hud.SetSlotRect(0, 2);
  // An arm index or a weapon cell outside the tables changes nothing.
  const int bad[][2] = {{5, 1}, {-1, 1}, {1, 20}, {1, 39}, {1, -1}};
  for (const auto& b : bad) hud.SetSlotRect(b[0], b[1]);
  for (int arm = 1; arm < UserProfile::kArmCount; ++arm)
    EXPECT_TRUE(SameRect(hud.m_SlotCells[arm], {0, 0, 0, 0})) << arm;
  hud.SetArmSlot(10, 0, 5, 0.2f, 3);
  EXPECT_EQ(hud.m_nArmSlot, 1);
  EXPECT_FLOAT_EQ(hud.m_fArmValue, 1.0f);
  // Arm 1 holds a weapon without a picture (21 and up): its slot shows no icon.
  hud.SetArmSlot(10, 0, 1, 0.2f, 3);
  EXPECT_FALSE(HudShown(hud.m_pSlotIcon[0]));
  hud.SetArmSlot(10, 0, 4, 0.2f, 3);
  EXPECT_TRUE(HudShown(hud.m_pSlotIcon[1]));  // arm 0, weapon 3
  EXPECT_TRUE(SameRect(SourceOf(hud.m_pSlotIcon[1]), Weapon(3)));
  hud.Release();

  Build(1, 2);
  EXPECT_NE(hud.m_pSlotFrame[0], nullptr);
  EXPECT_EQ(hud.m_pSlotFrame[1], nullptr);
}

// Five arms on four slots: the side slots show the arms after the selected one among all
// five, so no arm is ever out of sight for long; the fifth has no badge picture.
TEST_F(MatchHudTest, FiveArmsTakeTurnsOnTheFourSlots) {
  Build(UserProfile::kArmCount, 2);
  for (int arm = 0; arm < UserProfile::kArmCount; ++arm) hud.SetSlotRect(arm, arm);  // arm a: weapon a + 1
  const struct {
    int selected;
    int shown[HUD_ARM_SLOTS];
  } rows[] = {{0, {0, 1, 2, 3}}, {1, {1, 2, 3, 4}}, {3, {3, 4, 0, 1}}, {4, {4, 0, 1, 2}}};
  for (const auto& row : rows) {
    hud.SetArmSlot(10, 0, row.selected, 1.0f, 10);
    for (int slot = 0; slot < HUD_ARM_SLOTS; ++slot) {
      const int arm = row.shown[slot];
      SCOPED_TRACE(testing::Message() << "arm " << row.selected << " selected, slot " << slot);
      EXPECT_TRUE(HudShown(hud.m_pSlotIcon[slot]));
      EXPECT_TRUE(SameRect(SourceOf(hud.m_pSlotIcon[slot]), Weapon(arm + 1)));
      EXPECT_EQ(HudShown(hud.m_pSlotBadge[slot]), arm < HUD_ARM_SLOTS);
      if (arm < HUD_ARM_SLOTS) EXPECT_TRUE(SameRect(SourceOf(hud.m_pSlotBadge[slot]), HudArmSlot(arm).badgeCell));
    }
  }
}

TEST_F(MatchHudTest, BannersRunTheirKeyframesAndTheTimeOutDoesNotRestart) {
  Build(1, 2);
  EXPECT_FLOAT_EQ(hud.m_pHurryUp->m_fX, 1024);
  EXPECT_FALSE(HudShown(hud.m_pHurryUp));
  hud.ShowPanel(1);
  hud.Update(0.25f);
  EXPECT_FLOAT_EQ(hud.m_pHurryUp->m_fX, 640);
  EXPECT_FLOAT_EQ(hud.m_pHurryUp->m_fY, 279);
  hud.Update(0.55f);
  EXPECT_FALSE(HudShown(hud.m_pHurryUp));
  hud.ShowPanel(1);  // restarts the slide
  hud.Update(0.0f);
  EXPECT_FLOAT_EQ(hud.m_pHurryUp->m_fX, 1024);
  hud.Update(2.5f);
  EXPECT_FALSE(HudShown(hud.m_pHurryUp));
  EXPECT_LT(hud.m_fHurryUpTime, 0.0f);

  hud.ShowNotice(1);
  hud.Update(0.3f);
  EXPECT_FLOAT_EQ(hud.m_pTimeOut->m_fY, 285);
  hud.ShowNotice(1);
  hud.Update(0.1f);
  EXPECT_FLOAT_EQ(hud.m_pTimeOut->m_fY, 295);
  EXPECT_FLOAT_EQ(hud.m_pTimeOut->m_fX, 256);
  hud.Update(5.0f);
  EXPECT_FLOAT_EQ(hud.m_pTimeOut->m_fY, 290);
  hud.ShowNotice(0);
  EXPECT_FALSE(HudShown(hud.m_pTimeOut));
  EXPECT_LT(hud.m_fTimeOutTime, 0.0f);
}

int g_draws[8];
int g_draw_index;
int PinnedDraw() { return g_draws[g_draw_index++]; }

TEST_F(MatchHudTest, TheRandomTipNeverRepeatsAndFollowsTheRoomKind) {
  Build(1, 2);
  const int draws[] = {19, 3, 3, 35, 21, 11, 0, 0};  // 16 tips: 3; 3, 3, 3 again, then 5; 8 tips: 3
  std::copy(std::begin(draws), std::end(draws), g_draws);
  g_draw_index = 0;
  SetGameRandomSource(&PinnedDraw);
  hud.PickRandomTip();
  EXPECT_EQ(hud.m_nLastTip, 3);
  EXPECT_TRUE(SameRect(SourceOf(hud.m_pGameTip), HudTipCell(3)));
  hud.PickRandomTip();
  EXPECT_EQ(hud.m_nLastTip, 5);
  EXPECT_EQ(g_draw_index, 5);
  EXPECT_TRUE(SameRect(SourceOf(hud.m_pGameTip), HudTipCell(5)));
  hud.m_nRoomKind = HUD_ROOM_PUSH;
  hud.PickRandomTip();
  EXPECT_EQ(hud.m_nLastTip, 3);
  EXPECT_TRUE(SameRect(SourceOf(hud.m_pPushTip), HudTipCell(3)));
  hud.m_nRoomKind = 3;
  hud.PickRandomTip();
  EXPECT_EQ(hud.m_nLastTip, 3);
  EXPECT_EQ(g_draw_index, 6);
}

TEST_F(MatchHudTest, TheRespawnPanelShowsTheTipOfTheRoomKindAndTheBar) {
  Build(1, 2);
  const struct {
    int kind;
    bool game_tip, push_tip;
  } cases[] = {{0, true, false}, {1, true, false}, {2, false, true}};
  for (const auto& c : cases) {
    hud.m_nRoomKind = c.kind;
    hud.ShowModeWidgets(1, 0.5f);
    EXPECT_EQ(HudShown(hud.m_pGameTip), c.game_tip) << c.kind;
    EXPECT_EQ(HudShown(hud.m_pPushTip), c.push_tip) << c.kind;
    EXPECT_TRUE(HudShown(hud.m_pRespawnPanel));
    EXPECT_TRUE(HudShown(hud.m_pRespawnBar));
    EXPECT_FLOAT_EQ(hud.m_pRespawnBar->m_fWidth, 235);
    EXPECT_TRUE(SameRect(SourceOf(hud.m_pRespawnBar), {0, 159, 235, 183}));
    hud.ShowModeWidgets(0, 1.0f);
    EXPECT_FALSE(HudShown(hud.m_pGameTip) || HudShown(hud.m_pPushTip) || HudShown(hud.m_pRespawnPanel) ||
                 HudShown(hud.m_pRespawnBar));
  }
}

TEST_F(MatchHudTest, TheRankListHoldsEightRows) {
  Build(1, 10);
  for (int row = 0; row < HUD_RANK_ROWS; ++row) ASSERT_NE(hud.m_pRankText[row], nullptr) << row;
  EXPECT_FLOAT_EQ(hud.m_pRankIcon[3]->m_fY, 296);
  const char* names[10] = {"Ann", "", "Cid", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy", "Jon"};
  const DWORD colours[10] = {0, 0xFFFF0000u, 0xFF00FF00u, 0, 0, 0, 0, 0, 0, 0};
  hud.SetPlayerList(1, names, colours);
  EXPECT_EQ(TextOf(hud.m_pRankText[0]), u"Ann");
  EXPECT_EQ(hud.m_pRankText[0]->m_dwTextColor, 0xFFFFFFFFu);
  EXPECT_EQ(hud.m_pRankText[2]->m_dwTextColor, 0xFF00FF00u);
  EXPECT_EQ(hud.m_pRankText[2]->m_dwEffectColor, 0xFF000000u);
  EXPECT_EQ(TextOf(hud.m_pRankText[1]), u"");
  for (int row = 0; row < HUD_RANK_ROWS; ++row) EXPECT_FALSE(HudShown(hud.m_pRankText[row])) << row;
  hud.SetSlotsVisible(1);
  EXPECT_TRUE(HudShown(hud.m_pRankIcon[7]) && HudShown(hud.m_pRankText[7]));

  hud.SetSlotsVisible(0);
  hud.SetLoadingList(1, names, colours);
  EXPECT_TRUE(HudShown(hud.m_pRankText[0]));
  EXPECT_FALSE(HudShown(hud.m_pRankText[1]));
  EXPECT_FALSE(HudShown(hud.m_pRankIcon[0]));
}

TEST_F(MatchHudTest, DarkRankNamesAreOutlinedLight) {
  Build(1, 4);
  const char* names[4] = {"Ann", "Bob", "Cid", "Dee"};
  // The first team's blue, the second team's red, a member of an individual room, green.
  const DWORD colours[4] = {0xFF0000FFu, 0xFFFF0000u, 0, 0xFF00FF00u};
  const DWORD outlines[4] = {0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0xFF000000u};
  hud.SetPlayerList(1, names, colours);
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(hud.m_pRankText[row]->m_dwTextColor, colours[row] == 0 ? 0xFFFFFFFFu : colours[row]) << row;
    EXPECT_EQ(hud.m_pRankText[row]->m_dwEffectColor, outlines[row]) << row;
    EXPECT_EQ(hud.m_pRankText[row]->m_nTextEffect, 2) << row;
  }
  // The loading list's blue lines too.
  hud.SetLoadingList(1, names, colours);
  EXPECT_EQ(hud.m_pRankText[0]->m_dwEffectColor, 0xFFFFFFFFu);
}

TEST_F(MatchHudTest, WordsBeyondTheirPicturesShowNothing) {
  Build(1, 2);
  hud.ShowHitWord(5);
  hud.ShowHitWord(-1);
  EXPECT_EQ(hud.m_pScoreFx->m_bActive, 0);
  hud.ShowHitWord(4);
  EXPECT_EQ(hud.m_pScoreFx->m_bActive, 1);
  hud.ShowStateWord(1);
  EXPECT_EQ(hud.m_pStateFx->m_bShowing, 0);
  hud.ShowStateWord(0);
  EXPECT_EQ(hud.m_pStateFx->m_bShowing, 1);
  hud.SetCounter(42);
  EXPECT_EQ(hud.m_nCounter, 42);
}

TEST_F(MatchHudTest, TheCaretBlinksWithAPeriodOfOneSecond) {
  Build(1, 2);
  hud.ClearTextLine(1);
  const struct {
    float dt;
    int caret;
  } frames[] = {{0.3f, 1}, {0.1f, 1}, {0.3f, 0}, {0.4f, 0}, {0.1f, 1}, {0.6f, 0}};
  for (const auto& f : frames) {
    hud.ShowChatEntry("hi", nullptr);
    hud.Render(f.dt);
    EXPECT_EQ(hud.m_pInputLine->m_bCaret, f.caret) << hud.m_fCaretTime;
    EXPECT_EQ(TextOf(hud.m_pInputLine), u"hi");
  }
}

TEST_F(MatchHudTest, TheDashOverlayAndTheIceWarningSwitchFrames) {
  Build(1, 2);
  hud.ShowPiece(1);
  // The frame is taken before the step: 0.05 s per frame.
  const struct {
    float dt;
    int frame;
  } dash[] = {{0.03f, 0}, {0.03f, 0}, {0.03f, 1}, {0.03f, 1}, {0.03f, 0}};
  for (const auto& d : dash) {
    hud.Update(d.dt);
    EXPECT_TRUE(SameRect(SourceOf(hud.m_pDashScreen), HudDashCell(d.frame))) << hud.m_fDashTime;
  }
  hud.ShowPiece(0);
  EXPECT_FALSE(HudShown(hud.m_pDashScreen));

  hud.ResetCounter(1);
  EXPECT_EQ(hud.m_bIceFlag, 1);
  hud.Update(0.5f);
  EXPECT_EQ(hud.m_nIceFrame, 0);  // hidden: not animated
  ShowHud(hud.m_pIceWarning, true);
  const int ice[] = {0, 1, 1, 0};
  for (int frame : ice) {
    hud.Update(0.15f);
    EXPECT_EQ(hud.m_nIceFrame, frame);
    EXPECT_TRUE(SameRect(SourceOf(hud.m_pIceWarning), HudIceCell(frame)));
  }
}

TEST_F(MatchHudTest, ReleaseLetsEveryWidgetGo) {
  Build(4, 8);
  hud.Release();
  EXPECT_EQ(hud.m_pPortraitFrame, nullptr);
  EXPECT_EQ(hud.m_pSlotIcon[3], nullptr);
  EXPECT_EQ(hud.m_pRankText[7], nullptr);
  EXPECT_EQ(hud.m_pScoreFx, nullptr);
  EXPECT_EQ(hud.m_pStateFx, nullptr);
  EXPECT_EQ(hud.m_pDashScreen, nullptr);
  // A released board takes calls without widgets.
  hud.SetCounter(3);
  hud.AddKillLine("a", "b", 1);
  hud.AddChatLine("c", nullptr);
  hud.Update(6.0f);
  hud.Render(0.016f);
}

}  // namespace

// Whatever the match showed on the board, its reset brings back the board as Create
// left it: every widget's place, size, picture cell, text and visibility and the board's
// values (the fingerprint of the board just made).
TEST_F(MatchHudTest, TheBoardGoesBackToAsMadeWhateverTheMatchShowed) {
  Build(3, 4);
  const auto fingerprint = [this] {
    MatchFingerprint fingerprint;
    AddHudBoard(&fingerprint, hud);
    return fingerprint;
  };
  const MatchFingerprint made = fingerprint();
  const char* const names[] = {"Ann", "Bob", "Cid", "Dee"};
  const DWORD colours[] = {0xFFFF0000, 0, 0xFF00FF00, 0};
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {{"kill lines and chat",
                [&] {
                  hud.AddKillLine("Ann", "Bob", 1);
                  hud.AddKillLine("Cid", "Dee", 2);
                  hud.AddChatLine("hello", nullptr);
                  hud.ShowChatEntry("typing", nullptr);
                }},
               {"the counter and the arms",
                [&] {
                  hud.SetCounter(42);
                  hud.SetSlotRect(1, 4);
                  hud.SetArmSlot(20, 0, 1, 0.5f, 7);
                  hud.SetArmTimer(3, 0, 0.5f);
                }},
               {"a full special gauge, then used",
                [&] {
                  hud.SetSpecialGauge(HUD_SPECIAL_POINTS * 5, 0);
                  hud.SetSpecialGauge(0, 1);
                }},
               {"banners, tips and overlays",
                [&] {
                  hud.ShowPanel(1);
                  hud.ShowNotice(1);
                  hud.ShowPiece(1);
                  hud.ShowModeWidgets(1, 0.4f);
                  hud.PickRandomTip();
                  hud.ResetCounter(1);
                }},
               {"the rank list",
                [&] {
                  hud.SetLoadingList(1, names, colours);
                  hud.SetSlotsVisible(1);
                }},
               {"words", [&] {
                  hud.ShowHitWord(1);
                  hud.ShowStateWord(0);
                }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    Run(0.5f, 0.1f);
    EXPECT_FALSE(fingerprint().Matches(made)) << "the change changed nothing";
    hud.ResetToLoaded();
    EXPECT_TRUE(fingerprint().Matches(made));
    EXPECT_EQ(hud.m_pScoreFx->m_bActive, 0);
    EXPECT_EQ(hud.m_pStateFx->m_bShowing, 0);
  }
}
