// One row of the result table: the player's title, level mark and name, and the match
// figures that count up from zero over five seconds after a two-second pause; a row
// whose player gained a level then blinks its level-up picture.
#pragma once

#include <vector>

#include "hud/resultrecord.h"
#include "screen/basemodule.h"

class zyvResultCInfo {
 public:
  // The widgets in creation order.
  enum Widget {
    kTitle,
    kLevelMark,
    kName,
    kExperience,
    kBonus1,
    kMoney,
    kBonus2,
    kBasePoints,
    kKillPoints,
    kTotal,
    kLevelUp,
    kAvatarIcon,
    kItemIcon,
    kWidgetCount
  };
  static constexpr int kSlotCount = 6;
  static constexpr int kCountSound = 270;

  zyvResultCInfo();
  ~zyvResultCInfo();
  zyvResultCInfo(const zyvResultCInfo&) = delete;
  zyvResultCInfo& operator=(const zyvResultCInfo&) = delete;

  // Fills the values and builds the widgets at row slot `slot` (0..5).
  void Init(const ResultRecord& record, int slot, int teamMode, int roomKind, int levelUp, int isLocal);
  void Release();
  void Update(float dt);
  void Render(float dt);

  // The row's slot origin in the 1024 by 768 layout.
  static float SlotX() { return 279; }
  static float SlotY(int slot) { return 232.0f + 56.0f * slot; }

  zyvUIComponent* GetWidget(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_vecWidgets.size() ? m_vecWidgets[index] : nullptr;
  }
  int GetPhase() const { return m_nPhase; }

  ScreenHost* m_pApp;
  FontResource* m_hFont;
  int m_nTeamMode;
  int m_nRoomKind;
  int m_nTitleKind;
  int m_nExpGained;
  int m_nBonus1;
  int m_nMoneyGained;
  int m_nBonus2;
  int m_nBasePoints;
  int m_nKillPoints;
  int m_nTotal;
  int m_bLevelUp;
  int m_nAvatarIconFlag;
  int m_nItemIcon;
  std::vector<zyvUIComponent*> m_vecWidgets;
  int m_nPhase;
  float m_fTime;
  int m_bLocal;

 private:
  void BuildWidgets(int slot, int team, int teamValue, int level, int avatarValue, const char* name);
  // The figures `seconds` into the five-second count.
  void ShowFigures(float seconds);
  bool PushRoom() const { return m_nRoomKind == 2; }
};

// The title a player's result earns: the rank in individual play; in team play 7 for
// the winning team, 9 when neither team won (winning value 2), else 8.
int ResultTitleKind(int teamMode, int rank, int team, int winningTeam);
