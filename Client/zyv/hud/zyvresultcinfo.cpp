#include "hud/zyvresultcinfo.h"

#include <cstdio>

#include "hud/hudwidgets.h"
#include "shell/leveltables.h"
#include "shell/soundmanager.h"

namespace {

const float kWaitSeconds = 2.0f;
const float kCountSeconds = 5.0f;
const float kBlinkShown = 0.3f;
const float kBlinkPeriod = 0.6f;

const __KZRECT kNoRect = {0, 0, 0, 0};

bool TitleRect(int kind, __KZRECT* out) {
  if (kind >= 1 && kind <= 6) {
    const LONG left = 750 + 30 * (kind - 1);
    *out = {left, 0, left + 30, 30};
    return true;
  }
  static const __KZRECT kTeamTitles[3] = {{750, 30, 814, 68}, {814, 30, 878, 68}, {878, 30, 942, 68}};
  if (kind >= 7 && kind <= 9) {
    *out = kTeamTitles[kind - 7];
    return true;
  }
  return false;
}

// The team-value digit of a push room: team 0 or 1, digit 0..9.
bool DigitRect(int team, int digit, __KZRECT* out) {
  static const LONG kEdges[11] = {0, 56, 112, 168, 224, 280, 336, 389, 448, 504, 560};
  if (team < 0 || team > 1 || digit < 0 || digit > 9) return false;
  const LONG top = team == 0 ? 860 : 924;
  *out = {kEdges[digit], top, kEdges[digit + 1], top + 64};
  return true;
}

// By avatar value - 1; an empty rectangle has no icon.
bool AvatarIconRect(int avatarValue, __KZRECT* out) {
  static const LONG kTops[15] = {0, 0, 70, 106, 0, 0, 0, 142, 178, 214, 250, 286, 322, 0, 358};
  if (avatarValue < 1 || avatarValue > 15 || kTops[avatarValue - 1] == 0) return false;
  const LONG top = kTops[avatarValue - 1];
  *out = {916, top, 952, top + (avatarValue == 15 ? 36 : 35)};
  return true;
}

bool ItemIconRect(int value, __KZRECT* out) {
  if (value < 1 || value > 2) return false;
  *out = value == 1 ? __KZRECT{952, 70, 988, 105} : __KZRECT{952, 106, 988, 141};
  return true;
}

zyvUIComponent* Picture(float x, float y, float width, float height, const __KZRECT* source, bool shown) {
  zyvUIComponent* picture = MakeHudPicture(kResultArchive, kResultButtons, x, y, width, height, 1.0f, source);
  ShowHud(picture, shown);
  return picture;
}

void SetNumber(zyvUIComponent* widget, const char* format, unsigned value) {
  char text[32];
  snprintf(text, sizeof(text), format, static_cast<int>(value));
  SetHudText(widget, text);
}

}  // namespace

int ResultTitleKind(int teamMode, int rank, int team, int winningTeam) {
  if (teamMode != 2) return rank;
  if (team == winningTeam) return 7;
  return winningTeam == 2 ? 9 : 8;
}

zyvResultCInfo::zyvResultCInfo()
    : m_pApp(nullptr),
      m_hFont(nullptr),
      m_nTeamMode(0),
      m_nRoomKind(0),
      m_nTitleKind(0),
      m_nExpGained(0),
      m_nBonus1(0),
      m_nMoneyGained(0),
      m_nBonus2(0),
      m_nBasePoints(0),
      m_nKillPoints(0),
      m_nTotal(0),
      m_bLevelUp(0),
      m_nAvatarIconFlag(0),
      m_nItemIcon(0),
      m_nPhase(0),
      m_fTime(0),
      m_bLocal(0) {}

zyvResultCInfo::~zyvResultCInfo() = default;

void zyvResultCInfo::Init(const ResultRecord& record, int slot, int teamMode, int roomKind, int levelUp, int isLocal) {
  m_pApp = GetScreenHost();
  m_hFont = m_pApp != nullptr ? m_pApp->MainFont() : nullptr;
  m_nTeamMode = teamMode;
  m_nRoomKind = roomKind;
  m_bLevelUp = levelUp;
  m_bLocal = isLocal;
  m_nBasePoints = record.score - 4 * record.killsGained;
  m_nKillPoints = 4 * record.killsGained;
  m_nTitleKind = ResultTitleKind(teamMode, record.rank, record.team, record.winningTeam);
  m_nTotal = record.score;
  if (teamMode == 2) m_nTotal = record.team == 0 || record.team == 1 ? record.teamValue[record.team] : 0;
  m_nExpGained = record.expGained;
  m_nMoneyGained = record.moneyGained;
  m_nBonus1 = record.bonus1;
  m_nBonus2 = record.bonus2;
  m_nAvatarIconFlag = record.avatarIconFlag;
  m_nItemIcon = record.itemIcon;
  BuildWidgets(slot, record.team, m_nTotal, record.level, record.avatarValue, record.name);
  if (m_bLocal && g_pSoundManager != nullptr) g_pSoundManager->Load(kCountSound, 0, 0, 0);
}

void zyvResultCInfo::BuildWidgets(int slot, int team, int teamValue, int level, int avatarValue, const char* name) {
  const float x = SlotX(), y = SlotY(slot);
  const bool team_mode = m_nTeamMode == 2;
  // Team rows show their team's figures once, in the middle row of the team's box.
  const bool team_lead = slot == 0 || slot == 3;
  const float figure_y = team_mode ? SlotY(slot + 1) : y;
  auto text = [&](float dx, float dy, float width, D3DCOLOR color) {
    zyvUIComponent* widget = MakeHudText(x + dx, dy, width, 30, 1.0f, m_hFont, color, kHudCentred);
    widget->SetFont(m_hFont, color, 0, 0x10);
    return widget;
  };

  __KZRECT source = kNoRect;
  const bool has_title = TitleRect(m_nTitleKind, &source);
  m_vecWidgets.push_back(team_mode ? Picture(x + 6, y + 8, 64, 38, &source, has_title)
                                   : Picture(x + 20, y + 12, 30, 30, &source, has_title));
  const bool has_mark = RankMarkRect(level, &source);
  zyvUIComponent* mark = MakeHudPicture(kCommonsArchive, kRankMarkPicture, x + 80, y + 12, 30, 30, 1.0f, &source);
  ShowHud(mark, has_mark);
  m_vecWidgets.push_back(mark);
  m_vecWidgets.push_back(text(105, y + 12, 70, kHudWhite));
  SetHudText(m_vecWidgets.back(), name);
  m_vecWidgets.push_back(text(195, y + 12, 50, kHudWhite));
  m_vecWidgets.push_back(text(250, y + 12, 30, kHudYellow));
  ShowHud(m_vecWidgets.back(), m_nBonus1 != 0);
  m_vecWidgets.push_back(text(305, y + 12, 50, kHudWhite));
  m_vecWidgets.push_back(text(360, y + 12, 30, kHudYellow));
  ShowHud(m_vecWidgets.back(), m_nBonus2 != 0);

  m_vecWidgets.push_back(text(415, figure_y + 12, 30, kHudWhite));
  ShowHud(m_vecWidgets.back(), !PushRoom() && (!team_mode || team_lead));
  m_vecWidgets.push_back(text(465, y + 12, 30, kHudWhite));
  ShowHud(m_vecWidgets.back(), !(team_mode && PushRoom()));
  if (team_mode && PushRoom()) {
    const bool has_digit = DigitRect(team, teamValue, &source);
    m_vecWidgets.push_back(Picture(x + 465, figure_y - 10, 56, 64, &source, has_digit && team_lead));
  } else {
    m_vecWidgets.push_back(text(525, figure_y + 12, 50, kHudYellow));
    ShowHud(m_vecWidgets.back(), !PushRoom() && (!team_mode || team_lead));
  }

  source = {942, 30, 1006, 53};
  m_vecWidgets.push_back(Picture(x + 10, y + 30, 64, 23, &source, false));
  const bool has_avatar = AvatarIconRect(avatarValue, &source);
  m_vecWidgets.push_back(
      Picture(x + 626, y + 7, 36, 35, has_avatar ? &source : &kNoRect, has_avatar && m_nAvatarIconFlag == 1));
  const bool has_item = ItemIconRect(m_nItemIcon, &source);
  m_vecWidgets.push_back(Picture(x + 666, y + 7, 36, 35, has_item ? &source : &kNoRect, has_item));
}

void zyvResultCInfo::Release() {
  for (zyvUIComponent*& widget : m_vecWidgets) UIDestroy(&widget);
  m_vecWidgets.clear();
}

void zyvResultCInfo::ShowFigures(float seconds) {
  auto part = [seconds](int value) {
    // The value counts as unsigned 32-bit; the part is cut towards zero.
    return static_cast<unsigned>(static_cast<double>(static_cast<unsigned>(value)) / kCountSeconds * seconds);
  };
  SetNumber(GetWidget(kExperience), "%03d", part(m_nExpGained));
  SetNumber(GetWidget(kBonus1), "+%03d", part(m_nBonus1));
  SetNumber(GetWidget(kMoney), "%03d", part(m_nMoneyGained));
  SetNumber(GetWidget(kBonus2), "+%03d", part(m_nBonus2));
  if (PushRoom()) return;
  SetNumber(GetWidget(kBasePoints), "%03d", part(m_nBasePoints));
  SetNumber(GetWidget(kKillPoints), "%03d", part(m_nKillPoints));
  SetNumber(GetWidget(kTotal), "%03d", part(m_nTotal));
}

void zyvResultCInfo::Update(float dt) {
  m_fTime += dt;
  if (m_nPhase == 0 && m_fTime > kWaitSeconds) {
    m_fTime = 0;
    m_nPhase = 1;
    if (m_bLocal && g_pSoundManager != nullptr) g_pSoundManager->Play(kCountSound, nullptr, nullptr, 0);
  }
  if (m_nPhase == 1) {
    if (m_fTime <= kCountSeconds) {
      ShowFigures(m_fTime);
    } else {
      if (m_bLocal && g_pSoundManager != nullptr) g_pSoundManager->Stop(kCountSound);
      m_fTime = 0;
      m_nPhase = 2;
      ShowFigures(kCountSeconds);
    }
  } else if (m_nPhase == 2 && m_bLevelUp) {
    if (m_fTime <= kBlinkShown) {
      ShowHud(GetWidget(kLevelUp), true);
    } else if (m_fTime <= kBlinkPeriod) {
      ShowHud(GetWidget(kLevelUp), false);
    } else {
      m_fTime = 0;
    }
  }
  for (zyvUIComponent* widget : m_vecWidgets) widget->Update(dt);
}

void zyvResultCInfo::Render(float dt) {
  for (zyvUIComponent* widget : m_vecWidgets) widget->Render(dt);
}
