// The 2D HUD board of a match: the selected arm with its rounds, the special gauge,
// the kill feed, the chat lines and the chat input line, the hurry-up and time-out
// banners, the respawn panel with a random tip, the rank list, the counter, the dash
// overlay, the score pop-up and the state word. The game screen's loader creates it
// and the match world's pointer reaches it; the owner calls Update, then Render, once a
// frame, and Release before deleting it. Everything runs on the main thread.
#pragma once

#include <vector>

#include "fx/zyvstatefx.h"
#include "hud/gameuilayout.h"
#include "hud/zyvscorefx.h"
#include "match/loadedvalues.h"
#include "match/matchlink.h"
#include "net/playerrecords.h"
#include "shell/uicnumbers.h"
#include "shell/uicomponent.h"
#include "shell/uiprogress.h"
#include "shell/zyvobject.h"

class AimTarget;
class Gauge;

// Room kinds as the board tells them apart.
#define HUD_ROOM_NORMAL 1
#define HUD_ROOM_PUSH 2

#define HUD_FEED_SECONDS 5.0f  // a kill line or chat line leaves after this long
#define HUD_SPECIAL_POINTS 50  // gauge points per level

// The outline of a rank-list name in `text`: black, white around dark colours.
D3DCOLOR RankOutlineColour(D3DCOLOR text);
// The hurry-up banner's left edge and visibility `t` seconds into its slide; `shown`
// keeps its value where the banner keeps its visibility. 0 once the slide is over.
int HurryUpFrame(float t, float* x, int* shown);
// The time-out banner's top edge `t` seconds into its drop.
float TimeOutY(float t);

class MatchHud : public zyvObject, public MatchHudBoard {
 public:
  MatchHud() = default;
  ~MatchHud() override = default;  // the owner calls Release first

  // Builds the widgets; the creator sets the fonts, m_nArmSlots and m_nPlayers first.
  void Create();
  void Release();
  // The board as Create left it: every widget's place, size, picture cell, text and
  // visibility, the word pop-ups stopped, and the counter, arm, gauge, feed, banner and
  // overlay values back; the widgets themselves stay.
  void ResetToLoaded();
  // Every widget the board made, the digits and the bar among them (null where Create
  // made none).
  std::vector<zyvUIComponent*> Widgets() const;
  void Update(float seconds);
  void Render(float seconds);

  // Arms.
  void SetSlotRect(INT index, INT cell) override;
  void SetArmSlot(INT load_rounds, INT unlimited, INT index, float value, INT rounds) override;
  void SetArmTimer(INT rounds, INT unlimited, float interval) override;

  // The special gauge at `value` points; reset 1 while the full sign is shown plays
  // the used animation.
  void SetSpecialGauge(INT value, INT reset) override;

  // Words and messages.
  void ShowHitWord(INT word) override;
  void ShowStateWord(INT word) override;
  void AddKillLine(const char* first, const char* second, INT icon) override;
  void OnScoreGained(INT difference) override;
  void SetCounter(INT value) override;
  // The maxima go to the gauges the game screen handed the board (none without them).
  void SetHpMax(INT maximum) override;
  void SetBoosterMax(INT maximum) override;
  // A chat line in `font` (font B when null).
  void AddChatLine(const char* text, FontResource* font);
  // The input line's text as typed so far, in `font` (font B when null).
  void ShowChatEntry(const char* text, FontResource* font);
  // Empties the input line and shows or hides it.
  void ClearTextLine(INT show);

  // Panels and overlays.
  void ShowPanel(INT show);   // the hurry-up banner
  void ShowNotice(INT show);  // the time-out banner
  void PickRandomTip() override;
  void ShowModeWidgets(INT show, float progress) override;
  void ShowPiece(INT show) override;  // the dash overlay
  void SetSlotsVisible(INT show) override;
  // The rank list's names in their colours (0 is white), all rows hidden.
  void SetPlayerList(INT show, const char* const texts[], const DWORD colours[]);
  // The members' loading progress: rows with a text shown with `show`, empty rows hidden.
  void SetLoadingList(INT show, const char* const texts[], const DWORD colours[]);
  void ResetCounter(INT flag) override;

  // The game screen's hit points' and booster's gauges, not owned; null without them.
  Gauge* m_pHpGauge = nullptr;
  Gauge* m_pBpGauge = nullptr;
  // Widgets, owned; null until Create.
  zyvUIComponent* m_pPortraitFrame = nullptr;
  zyvUIComponent* m_pSpecialFill = nullptr;
  zyvUIComponent* m_pSpecialFull = nullptr;
  zyvUIComponent* m_pSlotFrame[HUD_ARM_SLOTS] = {};
  zyvUIComponent* m_pSlotIcon[HUD_ARM_SLOTS] = {};
  zyvUIComponent* m_pSlotBadge[HUD_ARM_SLOTS] = {};
  zyvUIComponent* m_pArmPanel = nullptr;
  zyvUICNumbers* m_pAmmoDigits = nullptr;
  zyvUIComponent* m_pInfiniteSign = nullptr;
  zyvUIComponent* m_pRespawnPanel = nullptr;
  zyvUIProgress* m_pRespawnBar = nullptr;
  zyvUIComponent* m_pGameTip = nullptr;
  zyvUIComponent* m_pPushTip = nullptr;
  zyvUIComponent* m_pIceWarning = nullptr;
  zyvUIComponent* m_pFeedLeft[HUD_FEED_ROWS] = {};
  zyvUIComponent* m_pFeedRight[HUD_FEED_ROWS] = {};
  zyvUIComponent* m_pFeedIcon[HUD_FEED_ROWS] = {};
  zyvUIComponent* m_pChatLine[HUD_FEED_ROWS] = {};
  zyvUIComponent* m_pHurryUp = nullptr;
  zyvUIComponent* m_pTimeOut = nullptr;
  zyvUIComponent* m_pReloadSign = nullptr;
  zyvUIComponent* m_pInputLine = nullptr;
  zyvScoreFx* m_pScoreFx = nullptr;
  StateFx* m_pStateFx = nullptr;
  zyvUIComponent* m_pCounterIcon = nullptr;
  zyvUICNumbers* m_pCounterDigits = nullptr;
  zyvUIComponent* m_pPointDigit[3] = {};
  zyvUIComponent* m_pDashScreen = nullptr;
  zyvUIComponent* m_pRankIcon[HUD_RANK_ROWS] = {};
  zyvUIComponent* m_pRankText[HUD_RANK_ROWS] = {};

  INT m_nCounter = 0;
  float m_fSpecialTime = 0.0f;
  INT m_bSpecialUsed = 0;
  FontResource* m_pFontA = nullptr;   // set by the creator
  AimTarget* m_pAimTarget = nullptr;  // the match's, set by the creator; its reload clock follows the arm's
  FontResource* m_pFontB = nullptr;
  INT m_nArmLoadRounds = 10;
  INT m_nArmUnlimited = -1;
  INT m_nArmSlot = 1;
  INT m_nArmRounds = 10;
  float m_fFeedTime = 0.0f;
  float m_fHurryUpTime = -1.0f;
  float m_fTimeOutTime = -1.0f;
  float m_fCaretTime = 0.0f;
  float m_fChatTime = 0.0f;
  INT m_nFeedIcon[HUD_FEED_ROWS] = {};
  INT m_nArmSlots = 1;  // the player's arms, set before Create; the board shows at most four
  __KZRECT m_SlotCells[UserProfile::kArmCount] = {};
  INT m_nRoomKind = HUD_ROOM_NORMAL;
  float m_fDashTime = 0.0f;
  INT m_nPlayers = 0;  // rank rows, set before Create and when the members change
  INT m_nLastTip = -1;
  float m_fIceTime = 0.0f;
  INT m_nIceFrame = 0;
  INT m_bIceFlag = 0;

 private:
  void CreateArmWidgets();
  void CreateFeedAndChat();
  void CreateBanners();
  void CreateRankList();
  // The arms the side slots cycle through: the player's, at least the one every character has.
  int ArmCount() const;
  // The slots on the board: one per arm, up to the board's four.
  int ArmSlotCount() const;
  int RankRowCount() const;
  // Slot `slot` shows arm `arm`: its weapon cell (none: no icon) and its badge.
  void ShowArmInSlot(int slot, int arm);
  void ShowRounds(INT rounds, INT unlimited);
  void UpdateSpecialGauge(float seconds);
  void WriteKillLine(int row, const WideString& first, const WideString& second, INT icon);
  void MoveKillLineUp(int row);
  void ScrollKillFeed();
  void ScrollChat();
  void UpdateBanners(float seconds);
  void UpdateIceWarning(float seconds);
  void FillRankRow(int row, const char* text, DWORD colour);
  // The widgets' looks and the board's values as Create leaves them, for ResetToLoaded.
  void KeepLoaded();
  // The board's values the match changes.
  static const LoadedMembers<MatchHud>& LoadedMembersOfBoard();

  // A widget's look as Create left it.
  struct WidgetLook {
    zyvUIComponent* control;
    float x, y, width, height;
    INT visible;
    INT alpha;
    __KZRECT texture;
    FontResource* font;
    WideString text;
    DWORD text_colour;
    DWORD effect_colour;
    INT text_effect;
    DWORD font_flags;
  };
  std::vector<WidgetLook> m_LoadedLooks;
  LoadedValues<MatchHud> m_LoadedValues;
};
