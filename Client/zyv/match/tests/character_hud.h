// A HUD board whose calls from the match's rules (words, counters, the kill feed, the
// gauges' maxima) do nothing: a character's tests watch only the character's calls.
#pragma once

#include "match/matchlink.h"

class CharacterHud : public MatchHudBoard {
 public:
  void ShowHitWord(INT) override {}
  void ShowStateWord(INT) override {}
  void OnScoreGained(INT) override {}
  void SetCounter(INT) override {}
  void AddKillLine(const char*, const char*, INT) override {}
  void SetHpMax(INT) override {}
  void SetBoosterMax(INT) override {}
};
