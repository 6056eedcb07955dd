#include "hud/zyvgameui.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "hud/hudwidgets.h"
#include "hud/zyvgauge.h"
#include "match/zyvtarget.h"
#include "shell/gamerandom.h"

namespace {

constexpr float kDepth = 1.0f;
constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;
constexpr D3DCOLOR kRed = 0xFFFF0000u;
constexpr D3DCOLOR kBlack = 0xFF000000u;
constexpr int kPlain = 0, kShadow = 1, kOutline = 2;
// Names in a colour darker than this (the first team's blue) are outlined light: a dark
// outline would leave them unreadable on the arena's dark floor and blue sky.
constexpr DWORD kDarkTextLuminance = 64;
constexpr int kInputAlpha = 150;
constexpr float kSpecialFrame = 0.1f;  // one level of the used animation
constexpr int kSpecialUsedFrames = 8;
constexpr float kFullSignFrame = 0.15f;
constexpr float kDashFrameRate = 20.0f;
constexpr float kIceFrame = 0.2f;
constexpr float kCaretOn = 0.5f, kCaretPeriod = 1.0f;
constexpr float kHurryUpRestX = 256.0f;

const __KZRECT kNoCell = {0, 0, 0, 0};

zyvUIComponent* Picture(const char* archive, const char* file, const HudBox& box, const __KZRECT& cell, bool shown) {
  zyvUIComponent* picture = MakeHudPicture(archive, file, box.x, box.y, box.width, box.height, kDepth, &cell);
  ShowHud(picture, shown);
  return picture;
}

zyvUIComponent* UiPicture(const HudBox& box, const __KZRECT& cell, bool shown) {
  return Picture(kHudUiArchive, kHudUiPicture, box, cell, shown);
}

// A hidden text control in `font`, `colour` and `effect`, aligned by `format`.
zyvUIComponent* Text(const HudBox& box, FontResource* font, D3DCOLOR colour, int effect, DWORD format) {
  zyvUIComponent* text = MakeHudText(box.x, box.y, box.width, box.height, kDepth, font, colour, format);
  text->SetFont(font, colour, effect, 0);
  ShowHud(text, false);
  return text;
}

zyvUICNumbers* Digits(const HudBox& box, const __KZRECT& cell, float spacing, float step, DWORD count) {
  auto* digits = new zyvUICNumbers();
  digits->CreateFrame(box.x, box.y, box.width, box.height, kDepth, kHudUiArchive, kHudUiPicture, &cell, 1);
  digits->m_bBlend = 1;
  digits->m_bVisible = 1;
  digits->Create(spacing, static_cast<float>(cell.left), static_cast<float>(cell.top),
                 static_cast<float>(cell.right - cell.left), static_cast<float>(cell.bottom - cell.top), step, count);
  return digits;
}

void SetCell(zyvUIComponent* control, const __KZRECT& cell) {
  if (control != nullptr) control->SetTextureRect(cell);
}

bool IsEmptyCell(const __KZRECT& cell) {
  return cell.left == 0 && cell.top == 0 && cell.right == 0 && cell.bottom == 0;
}

void RenderShown(zyvUIComponent* control, float seconds) {
  if (HudShown(control)) control->Render(seconds);
}

// Moves a text line's font and text into `to`, which is shown; `from` is hidden and
// emptied.
void MoveLine(zyvUIComponent* from, zyvUIComponent* to) {
  to->m_pFont = from->m_pFont;
  SetHudText(to, from->m_strText);
  ShowHud(to, true);
  ShowHud(from, false);
  SetHudText(from, "");
}

struct Step {
  float until;
  float x;
  int shown;  // -1 keeps the visibility
};
// The hurry-up banner's fixed places after the slide in.
const Step kHurryUpSteps[] = {{0.6f, 253, 1}, {0.7f, 259, 1}, {0.9f, 256, 0},
                              {1.1f, 256, 1}, {1.3f, 256, 0}, {1.5f, 256, 1}};
// The time-out banner's bounces after the drop.
const Step kTimeOutSteps[] = {{0.35f, 285, -1}, {0.45f, 295, -1}, {0.55f, 288, -1}, {0.65f, 292, -1}};

}  // namespace

int HurryUpFrame(float t, float* x, int* shown) {
  if (t <= 0.5f) {
    *x = (1.0f - 2.0f * t) * 768.0f + kHurryUpRestX;
    *shown = 1;
    return 1;
  }
  for (const Step& step : kHurryUpSteps)
    if (t <= step.until) {
      *x = step.x;
      *shown = step.shown;
      return 1;
    }
  if (t <= 2.0f) {
    *x = (2.0f - t) * 1536.0f - 520.0f;
    return 1;
  }
  *shown = 0;
  return 0;
}

float TimeOutY(float t) {
  if (t <= 0.25f) return 4.0f * t * 375.0f - 185.0f;
  for (const Step& step : kTimeOutSteps)
    if (t <= step.until) return step.x;
  return 290.0f;
}

void MatchHud::Create() {
  m_pPortraitFrame = UiPicture({0, 628, 147, 140}, {0, 139, 147, 279}, true);
  m_pSpecialFill = UiPicture({0, 628, 147, 140}, {0, 279, 147, 419}, false);
  m_pSpecialFull = UiPicture({27, 649, 100, 100}, HudFullSignCell(0), false);
  CreateArmWidgets();
  m_pRespawnPanel = Picture(kHudUiArchive, kHudRespawnPicture, {256, 332, 512, 142}, {0, 0, 512, 142}, false);
  m_pRespawnBar = new zyvUIProgress();
  const __KZRECT bar_cell = {0, 159, 470, 183};
  m_pRespawnBar->CreateFrame(277, 429, 470, 24, kDepth, kHudUiArchive, kHudRespawnPicture, &bar_cell, 1);
  m_pRespawnBar->m_bBlend = 1;
  m_pRespawnBar->SetLength(470);
  m_pRespawnBar->SetDirection(0);
  m_pGameTip = Picture(kHudUiArchive, kHudGameTipPicture, {256, 155, 512, 120}, HudTipCell(0), false);
  m_pPushTip = Picture(kHudUiArchive, kHudPushTipPicture, {256, 155, 512, 120}, HudTipCell(0), false);
  m_pIceWarning = Picture(kHudIceArchive, kHudIcePicture, {384, 150, 256, 128}, HudIceCell(0), false);
  CreateFeedAndChat();
  CreateBanners();
  m_pScoreFx = new zyvScoreFx();
  m_pScoreFx->Load();
  m_pStateFx = new StateFx();
  m_pStateFx->Load();
  m_pCounterIcon = UiPicture({926, 634, 39, 37}, {888, 0, 927, 37}, true);
  m_pCounterDigits = Digits({967, 640, 28, 31}, {380, 86, 408, 117}, 20, 28, 2);
  for (int i = 0; i < 3; ++i)
    m_pPointDigit[i] = Picture(kHudUiArchive, kHudPointPicture, {437.0f + 50.0f * static_cast<float>(i), 384, 56, 68},
                               {0, 64, 56, 128}, false);
  m_pDashScreen = Picture(kHudDashArchive, kHudDashPicture, {0, 0, 1024, 768}, HudDashCell(0), false);
  CreateRankList();
  KeepLoaded();
}

std::vector<zyvUIComponent*> MatchHud::Widgets() const {
  std::vector<zyvUIComponent*> widgets = {
      m_pPortraitFrame, m_pSpecialFill, m_pSpecialFull, m_pArmPanel,    m_pAmmoDigits,    m_pInfiniteSign,
      m_pRespawnPanel,  m_pRespawnBar,  m_pGameTip,     m_pPushTip,     m_pIceWarning,    m_pHurryUp,
      m_pTimeOut,       m_pReloadSign,  m_pInputLine,   m_pCounterIcon, m_pCounterDigits, m_pDashScreen};
  for (int i = 0; i < HUD_ARM_SLOTS; ++i)
    widgets.insert(widgets.end(), {m_pSlotFrame[i], m_pSlotIcon[i], m_pSlotBadge[i]});
  for (int i = 0; i < HUD_FEED_ROWS; ++i)
    widgets.insert(widgets.end(), {m_pFeedLeft[i], m_pFeedRight[i], m_pFeedIcon[i], m_pChatLine[i]});
  widgets.insert(widgets.end(), std::begin(m_pPointDigit), std::end(m_pPointDigit));
  for (int i = 0; i < HUD_RANK_ROWS; ++i) widgets.insert(widgets.end(), {m_pRankIcon[i], m_pRankText[i]});
  return widgets;
}

// The board's values the match changes; the arms, players and room kind given before
// Create and the arms' cells the local character gives are not among them.
const LoadedMembers<MatchHud>& MatchHud::LoadedMembersOfBoard() {
  static const LoadedMembers<MatchHud> members = {
      {&MatchHud::m_nCounter, &MatchHud::m_bSpecialUsed, &MatchHud::m_nArmLoadRounds, &MatchHud::m_nArmUnlimited,
       &MatchHud::m_nArmSlot, &MatchHud::m_nArmRounds, &MatchHud::m_nLastTip, &MatchHud::m_nIceFrame,
       &MatchHud::m_bIceFlag},
      {},
      {&MatchHud::m_fReloadValue, &MatchHud::m_fArmValue, &MatchHud::m_fSpecialTime, &MatchHud::m_fFeedTime,
       &MatchHud::m_fHurryUpTime, &MatchHud::m_fTimeOutTime, &MatchHud::m_fCaretTime, &MatchHud::m_fChatTime,
       &MatchHud::m_fDashTime, &MatchHud::m_fIceTime},
      {}};
  return members;
}

void MatchHud::KeepLoaded() {
  m_LoadedValues.Keep(*this, LoadedMembersOfBoard());
  m_LoadedLooks.clear();
  for (zyvUIComponent* control : Widgets()) {
    if (control == nullptr) continue;
    __KZRECT texture{};
    control->GetTextureRect(&texture);
    m_LoadedLooks.push_back({control, control->m_fX, control->m_fY, control->m_fWidth, control->m_fHeight,
                             control->m_bVisible, control->m_nAlpha, texture, control->m_pFont, control->m_strText,
                             control->m_dwTextColor, control->m_dwEffectColor, control->m_nTextEffect,
                             control->m_dwFontFlags});
  }
}

void MatchHud::ResetToLoaded() {
  for (const WidgetLook& look : m_LoadedLooks) {
    zyvUIComponent* control = look.control;
    control->m_bVisible = look.visible;
    control->m_nAlpha = look.alpha;
    control->m_fX = look.x;
    control->m_fY = look.y;
    control->SetSize(look.width, look.height);
    control->SetTextureRect(look.texture);
    control->m_pFont = look.font;
    control->m_dwTextColor = look.text_colour;
    control->m_dwEffectColor = look.effect_colour;
    control->m_nTextEffect = look.text_effect;
    control->m_dwFontFlags = look.font_flags;
    control->SetWrappedText(look.text.text, 0);
  }
  if (m_pScoreFx != nullptr) m_pScoreFx->Hide();
  if (m_pStateFx != nullptr) m_pStateFx->Hide();
  m_LoadedValues.Restore(this, LoadedMembersOfBoard());
  for (INT& icon : m_nFeedIcon) icon = 0;
}

int MatchHud::ArmCount() const { return std::clamp<int>(m_nArmSlots, 1, UserProfile::kArmCount); }

int MatchHud::ArmSlotCount() const { return std::min(ArmCount(), HUD_ARM_SLOTS); }

int MatchHud::RankRowCount() const {
  if (m_nPlayers < 0) return 0;
  return m_nPlayers > HUD_RANK_ROWS ? HUD_RANK_ROWS : m_nPlayers;
}

void MatchHud::CreateArmWidgets() {
  for (int i = 0; i < ArmSlotCount(); ++i) {
    const HudArmSlotLayout& slot = HudArmSlot(i);
    m_pSlotFrame[i] = UiPicture(slot.frame, slot.frameCell, true);
    m_pSlotIcon[i] = Picture(kHudUiArchive, kHudWeaponPicture, slot.icon, kNoCell, true);
    m_pSlotBadge[i] = UiPicture(slot.badge, slot.badgeCell, true);
  }
  m_pArmPanel = UiPicture({800, 641, 128, 48}, {380, 0, 508, 48}, true);
  m_pAmmoDigits = Digits({815, 645, 34, 34}, {620, 136, 654, 170}, 30, 34, 3);
  m_pInfiniteSign = UiPicture({829, 642, 70, 44}, {520, 0, 590, 44}, true);
}

void MatchHud::CreateFeedAndChat() {
  __KZRECT icon_cell{};
  HudKillIconCell(0, &icon_cell);
  for (int i = 0; i < HUD_FEED_ROWS; ++i) {
    const float row = static_cast<float>(i);
    m_pFeedLeft[i] = Text({15, 50 + 50 * row, 100, 50}, m_pFontA, kWhite, kOutline, kHudRight);
    m_pFeedRight[i] = Text({175, 50 + 50 * row, 50, 100}, m_pFontA, kRed, kPlain, kHudLeft);
    m_pFeedIcon[i] = Picture(kHudUiArchive, kHudBroadcastPicture, {120, 50 + 50 * row, 50, 50}, icon_cell, true);
    m_nFeedIcon[i] = 0;
    m_pChatLine[i] = Text({10, 500 + 24 * row, 700, 24}, m_pFontB, kWhite, kShadow, kHudLeft);
  }
}

void MatchHud::CreateBanners() {
  m_pHurryUp = Picture(kHudUiArchive, kHudHurryUpPicture, {1024, 279, 512, 256}, {0, 0, 512, 256}, false);
  m_pTimeOut = Picture(kHudUiArchive, kHudTimeOutPicture, {256, 0, 512, 256}, {0, 0, 512, 256}, false);
  m_pReloadSign = Picture(kHudUiArchive, kHudReloadPicture, {448, 361, 128, 45}, {0, 0, 127, 44}, false);
  // The input line: its text over a stretched corner of the picture, half transparent.
  m_pInputLine = Picture(kHudSceneArchive, kHudInputPicture, {337, 740, 350, 24}, kNoCell, false);
  m_pInputLine->m_nAlpha = kInputAlpha;
  m_pInputLine->SetFont(m_pFontB, kWhite, kOutline, 0);
  m_pInputLine->SetTextFormat(kHudLeft);
}

void MatchHud::CreateRankList() {
  for (int i = 0; i < RankRowCount(); ++i) {
    const HudRankRowLayout row = HudRankRow(i);
    m_pRankIcon[i] = UiPicture(row.icon, row.iconCell, false);
    m_pRankText[i] = Text(row.text, m_pFontA, kWhite, kOutline, kHudLeft);
  }
}

void MatchHud::Release() {
  zyvUIComponent** singles[] = {&m_pPortraitFrame, &m_pSpecialFill, &m_pSpecialFull, &m_pArmPanel,    &m_pInfiniteSign,
                                &m_pRespawnPanel,  &m_pGameTip,     &m_pPushTip,     &m_pIceWarning,  &m_pHurryUp,
                                &m_pTimeOut,       &m_pReloadSign,  &m_pInputLine,   &m_pCounterIcon, &m_pDashScreen};
  for (zyvUIComponent** control : singles) UIDestroy(control);
  UIDestroy(&m_pAmmoDigits);
  UIDestroy(&m_pCounterDigits);
  UIDestroy(&m_pRespawnBar);
  for (int i = 0; i < HUD_ARM_SLOTS; ++i) {
    UIDestroy(&m_pSlotFrame[i]);
    UIDestroy(&m_pSlotIcon[i]);
    UIDestroy(&m_pSlotBadge[i]);
  }
  for (int i = 0; i < HUD_FEED_ROWS; ++i) {
    UIDestroy(&m_pFeedLeft[i]);
    UIDestroy(&m_pFeedRight[i]);
    UIDestroy(&m_pFeedIcon[i]);
    UIDestroy(&m_pChatLine[i]);
  }
  for (zyvUIComponent*& point : m_pPointDigit) UIDestroy(&point);
  for (int i = 0; i < HUD_RANK_ROWS; ++i) {
    UIDestroy(&m_pRankIcon[i]);
    UIDestroy(&m_pRankText[i]);
  }
  UIDestroy(&m_pScoreFx);
  UIDestroy(&m_pStateFx);
}

// Arms.

void MatchHud::SetSlotRect(INT index, INT cell) {
  __KZRECT rect{};
  if (index < 0 || index >= UserProfile::kArmCount || !HudWeaponCell(cell + 1, &rect)) return;
  m_SlotCells[index] = rect;
}

void MatchHud::ShowArmInSlot(int slot, int arm) {
  const __KZRECT& cell = m_SlotCells[arm];
  // An arm without a weapon cell shows no icon rather than a stretched texel.
  SetCell(m_pSlotIcon[slot], cell);
  ShowHud(m_pSlotIcon[slot], !IsEmptyCell(cell));
  // The picture holds badges for the first four arms only: a fifth arm shows none.
  if (arm < HUD_ARM_SLOTS) SetCell(m_pSlotBadge[slot], HudArmSlot(arm).badgeCell);
  ShowHud(m_pSlotBadge[slot], arm < HUD_ARM_SLOTS);
}

void MatchHud::ShowRounds(INT rounds, INT unlimited) {
  ShowHud(m_pInfiniteSign, unlimited == -1);
  ShowHud(m_pAmmoDigits, unlimited != -1);
  if (unlimited != -1 && m_pAmmoDigits != nullptr) m_pAmmoDigits->SetNumber(static_cast<DWORD>(rounds));
}

void MatchHud::SetArmSlot(INT load_rounds, INT unlimited, INT index, float value, INT rounds) {
  if (index < 0 || index >= UserProfile::kArmCount) return;
  m_fArmValue = value;
  m_nArmLoadRounds = load_rounds;
  m_nArmSlot = index;
  m_nArmRounds = rounds;
  m_nArmUnlimited = unlimited;
  ShowArmInSlot(0, index);
  ShowRounds(rounds, unlimited);
  // The side slots show the arms after the selected one, all of the player's in turn, as
  // far as there are slots.
  for (int k = 1; k < ArmSlotCount(); ++k) ShowArmInSlot(k, (index + k) % ArmCount());
}

void MatchHud::SetArmTimer(INT rounds, INT unlimited, float interval) {
  m_nArmRounds = rounds;
  m_nArmUnlimited = unlimited;
  if (m_pAimTarget != nullptr) m_pAimTarget->SetTimer(interval);
  ShowRounds(rounds, unlimited);
}

// The special gauge.

void MatchHud::SetSpecialGauge(INT value, INT reset) {
  if (reset == 1 && HudShown(m_pSpecialFull)) {
    m_bSpecialUsed = 1;
    m_fSpecialTime = 0.0f;
    ShowHud(m_pSpecialFull, false);
    return;
  }
  const unsigned level = static_cast<unsigned>(value) / HUD_SPECIAL_POINTS;
  __KZRECT cell{};
  HudSpecialCell(level >= HUD_SPECIAL_LEVELS ? HUD_SPECIAL_LEVELS : static_cast<int>(level), &cell);
  if (level > 0) SetCell(m_pSpecialFill, cell);
  ShowHud(m_pSpecialFill, level > 0);
  if (level >= HUD_SPECIAL_LEVELS) ShowHud(m_pSpecialFull, true);
}

void MatchHud::UpdateSpecialGauge(float seconds) {
  __KZRECT cell{};
  if (m_bSpecialUsed) {
    m_fSpecialTime += seconds;
    const int frame = static_cast<int>(std::floor(m_fSpecialTime / kSpecialFrame));
    if (frame >= kSpecialUsedFrames) {
      HudSpecialCell(1, &cell);
      SetCell(m_pSpecialFill, cell);
      ShowHud(m_pSpecialFill, false);
      m_bSpecialUsed = 0;
    } else if (HudSpecialCell(HUD_SPECIAL_LEVELS - 1 - frame, &cell)) {
      SetCell(m_pSpecialFill, cell);
    }
  } else if (HudShown(m_pSpecialFull)) {
    m_fSpecialTime += seconds;
    int frame = 0;
    while (frame < 3 && m_fSpecialTime > kFullSignFrame * static_cast<float>(frame + 1)) ++frame;
    if (frame == 3) {
      m_fSpecialTime = 0.0f;  // this update keeps the frame
    } else {
      SetCell(m_pSpecialFull, HudFullSignCell(frame));
    }
  }
}

// Words and messages.

void MatchHud::ShowHitWord(INT word) {
  if (m_pScoreFx != nullptr) m_pScoreFx->Show(static_cast<unsigned>(word));
}

void MatchHud::ShowStateWord(INT word) {
  // A picture the state word does not hold is refused there, as the score pop-up's is.
  if (m_pStateFx != nullptr) m_pStateFx->Show(word);
}

void MatchHud::OnScoreGained(INT) {}

void MatchHud::SetHpMax(INT maximum) {
  if (m_pHpGauge != nullptr) m_pHpGauge->SetMax(static_cast<float>(maximum));
}

void MatchHud::SetBoosterMax(INT maximum) {
  if (m_pBpGauge != nullptr) m_pBpGauge->SetMax(static_cast<float>(maximum));
}

void MatchHud::SetCounter(INT value) {
  if (value == m_nCounter || m_pCounterDigits == nullptr) return;
  m_pCounterDigits->SetNumber(static_cast<DWORD>(value));
  m_nCounter = value;
}

void MatchHud::WriteKillLine(int row, const WideString& first, const WideString& second, INT icon) {
  SetHudText(m_pFeedLeft[row], first);
  SetHudText(m_pFeedRight[row], second);
  m_nFeedIcon[row] = icon;
  __KZRECT cell{};
  if (HudKillIconCell(icon, &cell)) SetCell(m_pFeedIcon[row], cell);
  ShowHud(m_pFeedLeft[row], true);
  ShowHud(m_pFeedRight[row], true);
  ShowHud(m_pFeedIcon[row], true);
}

void MatchHud::MoveKillLineUp(int row) {
  if (!HudShown(m_pFeedLeft[row])) return;
  WriteKillLine(row - 1, m_pFeedLeft[row]->m_strText, m_pFeedRight[row]->m_strText, m_nFeedIcon[row]);
  ShowHud(m_pFeedLeft[row], false);
  ShowHud(m_pFeedRight[row], false);
  ShowHud(m_pFeedIcon[row], false);
  m_nFeedIcon[row] = 0;
}

void MatchHud::ScrollKillFeed() {
  for (int row = 1; row < HUD_FEED_ROWS; ++row) MoveKillLineUp(row);
}

void MatchHud::AddKillLine(const char* first, const char* second, INT icon) {
  if (m_pFeedLeft[0] == nullptr) return;
  int row = 0;
  while (row < HUD_FEED_ROWS - 1 && HudShown(m_pFeedLeft[row])) ++row;
  if (row == HUD_FEED_ROWS - 1 && HudShown(m_pFeedLeft[row])) ScrollKillFeed();
  WriteKillLine(row, WideString(first != nullptr ? first : ""), WideString(second != nullptr ? second : ""), icon);
  m_fFeedTime = 0.0f;
}

void MatchHud::ScrollChat() {
  for (int line = 1; line < HUD_FEED_ROWS; ++line)
    if (HudShown(m_pChatLine[line])) MoveLine(m_pChatLine[line], m_pChatLine[line - 1]);
}

void MatchHud::AddChatLine(const char* text, FontResource* font) {
  if (m_pChatLine[0] == nullptr) return;
  int line = 0;
  while (line < HUD_FEED_ROWS && HudShown(m_pChatLine[line])) ++line;
  if (line == HUD_FEED_ROWS) {
    ScrollChat();
    line = HUD_FEED_ROWS - 1;
  }
  m_pChatLine[line]->m_pFont = font != nullptr ? font : m_pFontB;
  SetHudText(m_pChatLine[line], text != nullptr ? text : "");
  ShowHud(m_pChatLine[line], true);
  m_fChatTime = 0.0f;
}

void MatchHud::ShowChatEntry(const char* text, FontResource* font) {
  if (m_pInputLine == nullptr) return;
  m_pInputLine->SetFont(font != nullptr ? font : m_pFontB, kWhite, kShadow, 0);
  SetHudText(m_pInputLine, text != nullptr ? text : "");
}

void MatchHud::ClearTextLine(INT show) {
  m_fCaretTime = 0.0f;
  ShowHud(m_pInputLine, show != 0);
  SetHudText(m_pInputLine, "");
}

// Panels and overlays.

void MatchHud::ShowPanel(INT show) {
  ShowHud(m_pHurryUp, show != 0);
  m_fHurryUpTime = show ? 0.0f : -1.0f;
}

void MatchHud::ShowNotice(INT show) {
  if (!show) {
    ShowHud(m_pTimeOut, false);
    m_fTimeOutTime = -1.0f;
  } else if (m_pTimeOut != nullptr && !HudShown(m_pTimeOut)) {
    ShowHud(m_pTimeOut, true);
    m_fTimeOutTime = 0.0f;
  }
}

void MatchHud::PickRandomTip() {
  const int count = HudTipCount(m_nRoomKind);
  if (count == 0) return;
  int tip = GameRandom() % count;
  while (tip == m_nLastTip) tip = GameRandom() % count;
  m_nLastTip = tip;
  SetCell(m_nRoomKind == HUD_ROOM_PUSH ? m_pPushTip : m_pGameTip, HudTipCell(tip));
}

void MatchHud::ShowModeWidgets(INT show, float progress) {
  if (!show) {
    ShowHud(m_pGameTip, false);
    ShowHud(m_pPushTip, false);
  } else if (HudTipCount(m_nRoomKind) != 0) {
    ShowHud(m_pGameTip, m_nRoomKind != HUD_ROOM_PUSH);
    ShowHud(m_pPushTip, m_nRoomKind == HUD_ROOM_PUSH);
  }
  ShowHud(m_pRespawnPanel, show != 0);
  ShowHud(m_pRespawnBar, show != 0);
  if (m_pRespawnBar != nullptr) m_pRespawnBar->SetValue(progress, 1);
}

void MatchHud::ShowPiece(INT show) {
  ShowHud(m_pDashScreen, show != 0);
  if (show) m_fDashTime = 0.0f;
}

void MatchHud::SetSlotsVisible(INT show) {
  for (int i = 0; i < RankRowCount(); ++i) {
    ShowHud(m_pRankIcon[i], show != 0);
    ShowHud(m_pRankText[i], show != 0);
  }
}

D3DCOLOR RankOutlineColour(D3DCOLOR text) {
  const DWORD luminance = (299 * (text >> 16 & 0xFF) + 587 * (text >> 8 & 0xFF) + 114 * (text & 0xFF)) / 1000;
  return luminance < kDarkTextLuminance ? kWhite : kBlack;
}

void MatchHud::FillRankRow(int row, const char* text, DWORD colour) {
  zyvUIComponent* line = m_pRankText[row];
  const D3DCOLOR ink = colour == 0 ? kWhite : colour;
  line->SetFont(line->m_pFont, ink, line->m_nTextEffect, line->m_dwFontFlags);
  line->m_dwEffectColor = RankOutlineColour(ink);
  SetHudText(line, text);
}

void MatchHud::SetPlayerList(INT, const char* const texts[], const DWORD colours[]) {
  for (int i = 0; i < RankRowCount(); ++i) {
    if (m_pRankText[i] == nullptr) continue;
    SetHudText(m_pRankText[i], "");
    if (texts[i] != nullptr && texts[i][0] != 0) FillRankRow(i, texts[i], colours[i]);
    ShowHud(m_pRankIcon[i], false);
    ShowHud(m_pRankText[i], false);
  }
}

void MatchHud::SetLoadingList(INT show, const char* const texts[], const DWORD colours[]) {
  for (int i = 0; i < RankRowCount(); ++i) {
    if (m_pRankText[i] == nullptr) continue;
    const bool has_text = texts[i] != nullptr && texts[i][0] != 0;
    if (has_text) FillRankRow(i, texts[i], colours[i]);
    ShowHud(m_pRankText[i], has_text && show != 0);
  }
}

void MatchHud::ResetCounter(INT flag) {
  m_fIceTime = 0.0f;
  m_nIceFrame = 0;
  m_bIceFlag = flag;
}

// The frame.

void MatchHud::UpdateBanners(float seconds) {
  if (m_fHurryUpTime >= 0.0f && m_pHurryUp != nullptr) {
    m_fHurryUpTime += seconds;
    float x = m_pHurryUp->m_fX;
    int shown = m_pHurryUp->m_bVisible;
    if (!HurryUpFrame(m_fHurryUpTime, &x, &shown)) m_fHurryUpTime = -1.0f;
    m_pHurryUp->SetPosition(x, m_pHurryUp->m_fY);
    ShowHud(m_pHurryUp, shown != 0);
  }
  if (m_fTimeOutTime >= 0.0f && m_pTimeOut != nullptr) {
    m_fTimeOutTime += seconds;
    m_pTimeOut->SetPosition(m_pTimeOut->m_fX, TimeOutY(m_fTimeOutTime));
  }
}

void MatchHud::UpdateIceWarning(float seconds) {
  if (!HudShown(m_pIceWarning)) return;
  m_fIceTime += seconds;
  if (m_fIceTime > kIceFrame) {
    m_nIceFrame = 1 - m_nIceFrame;
    m_fIceTime = 0.0f;
  }
  SetCell(m_pIceWarning, HudIceCell(m_nIceFrame));
}

void MatchHud::Update(float seconds) {
  if (m_pPortraitFrame != nullptr) m_pPortraitFrame->Update(seconds);
  UpdateSpecialGauge(seconds);
  m_fFeedTime += seconds;
  if (m_fFeedTime >= HUD_FEED_SECONDS) {
    if (m_pFeedLeft[0] != nullptr) {
      ShowHud(m_pFeedLeft[0], false);
      ShowHud(m_pFeedRight[0], false);
      ShowHud(m_pFeedIcon[0], false);
      ScrollKillFeed();
    }
    m_fFeedTime = 0.0f;
  }
  m_fChatTime += seconds;
  if (m_fChatTime >= HUD_FEED_SECONDS) {
    if (m_pChatLine[0] != nullptr) {
      ShowHud(m_pChatLine[0], false);
      SetHudText(m_pChatLine[0], "");
      ScrollChat();
    }
    m_fChatTime = 0.0f;
  }
  if (m_pScoreFx != nullptr) m_pScoreFx->Update(seconds);
  if (m_pStateFx != nullptr) m_pStateFx->Update(seconds);
  if (HudShown(m_pDashScreen)) {
    SetCell(m_pDashScreen, HudDashCell(static_cast<int>(std::floor(m_fDashTime * kDashFrameRate)) % 2));
    m_fDashTime += seconds;
  }
  UpdateBanners(seconds);
  UpdateIceWarning(seconds);
}

void MatchHud::Render(float seconds) {
  for (int row = 0; row < HUD_FEED_ROWS; ++row) {
    if (HudShown(m_pFeedLeft[row])) {
      m_pFeedLeft[row]->Render(seconds);
      RenderShown(m_pFeedRight[row], seconds);
      RenderShown(m_pFeedIcon[row], seconds);
    }
    RenderShown(m_pChatLine[row], seconds);
  }
  if (HudShown(m_pInputLine)) {
    m_fCaretTime += seconds;
    m_pInputLine->m_bCaret = m_fCaretTime <= kCaretOn ? 1 : 0;
    if (m_fCaretTime > kCaretPeriod) m_fCaretTime = 0.0f;
    m_pInputLine->Render(seconds);
  }
  for (zyvUIComponent* point : m_pPointDigit) RenderShown(point, seconds);
  RenderShown(m_pDashScreen, seconds);
  RenderShown(m_pPortraitFrame, seconds);
  RenderShown(m_pSpecialFill, seconds);
  for (int i = 0; i < ArmSlotCount(); ++i) {
    RenderShown(m_pSlotFrame[i], seconds);
    RenderShown(m_pSlotIcon[i], seconds);
    RenderShown(m_pSlotBadge[i], seconds);
  }
  RenderShown(m_pArmPanel, seconds);
  RenderShown(m_nArmUnlimited == -1 ? m_pInfiniteSign : m_pAmmoDigits, seconds);
  RenderShown(m_pRespawnPanel, seconds);
  RenderShown(m_pRespawnBar, seconds);
  RenderShown(m_pGameTip, seconds);
  RenderShown(m_pPushTip, seconds);
  for (int i = 0; i < RankRowCount(); ++i) {
    RenderShown(m_pRankIcon[i], seconds);
    RenderShown(m_pRankText[i], seconds);
  }
  if (m_nRoomKind == HUD_ROOM_NORMAL) {
    RenderShown(m_pCounterIcon, seconds);
    RenderShown(m_pCounterDigits, seconds);
  }
  if (m_pScoreFx != nullptr) m_pScoreFx->Render(seconds);
  if (m_pStateFx != nullptr) m_pStateFx->Render(seconds);
  for (zyvUIComponent* overlay : {m_pHurryUp, m_pTimeOut, m_pReloadSign, m_pSpecialFull, m_pIceWarning})
    RenderShown(overlay, seconds);
}
