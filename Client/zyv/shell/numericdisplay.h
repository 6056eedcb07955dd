// The ready-made groups of controls that show the match's numbers at the top of the
// screen: the clock (normal and large), the points and the push counts.
#pragma once

#include "shell/uicnumbers.h"
#include "shell/zyvobject.h"

enum NumericKind { kNumericClock = 0, kNumericPoints = 1, kNumericPushCount = 2, kNumericLargeClock = 3 };
enum MatchGameKind { kGameNormal = 1, kGamePush = 2 };

// The clock's minutes and seconds for `seconds` elapsed; a time left below zero
// shows 00:00.
void NumericClockTime(int seconds, int time_limit, int count_up, DWORD* minutes, DWORD* second_part);

class NumericDisplay : public zyvObject {
 public:
  NumericDisplay();
  ~NumericDisplay() override;

  void Create(int kind, int count_up);
  void Release();
  void Render(float seconds);
  void SetTime(int seconds);
  void SetPoints(DWORD points);
  void SetPushCount(DWORD count);
  void PlaceCounter(int side);

  INT m_nKind = kNumericClock;
  zyvUICNumbers* m_pMinutes = nullptr;
  zyvUICNumbers* m_pSeconds = nullptr;
  zyvUIComponent* m_pColon = nullptr;
  zyvUIComponent* m_pPointIcon = nullptr;
  zyvUICNumbers* m_pPoints = nullptr;
  zyvUIComponent* m_pPointSign = nullptr;
  zyvUICNumbers* m_pPointGoal = nullptr;
  zyvUIComponent* m_pPushIcon = nullptr;
  zyvUICNumbers* m_pPushCount = nullptr;
  zyvUIComponent* m_pPushSign = nullptr;
  zyvUICNumbers* m_pPushGoal = nullptr;
  zyvUIComponent* m_pPushBadge = nullptr;
  zyvUIComponent* m_pCounterPanel = nullptr;
  INT m_nTimeLimit = 0;
  INT m_bCountUp = 0;
  INT m_bTeamMode = 0;
  INT m_nGameKind = 0;
  INT m_nGoal = 7;

 private:
  bool Clock() const { return m_nKind == kNumericClock || m_nKind == kNumericLargeClock; }
  bool ShowsPushCount() const { return m_bTeamMode || m_nGameKind == kGamePush; }
  void CreateClock();
  void CreatePoints();
  void CreatePushCount();
};
