// One item lying in the arena: a question box, a bean or a gold bean spinning a quarter
// turn a second under its glow. The server places it and removes it; the first player
// standing on it (or cube running over it) takes it, after which it keeps spinning until
// the server's removal arrives.
#pragma once

#include "shell/zyvactor.h"

class MatchSender;

class zyvItemEffect;

// World types of the messages that place and hand out items (the item kind plus one).
constexpr INT kItemTypeBean = 8;
constexpr INT kItemTypeGoldBean = 9;
// 1 for the world types that never lie in the arena (5, 6 and 7).
bool IsItemTypeWithoutObject(INT type);

class zyvItemObj : public zyvActor {
 public:
  ~zyvItemObj() override;

  int IsKindOf(const ClassInfo* target) const override;  // slot 0
  // Slot 3: the glow goes, then the actor's per-life state.
  int Release() override;
  // Slot 5: a quarter turn a second, then the glow.
  int Update(float seconds) override;
  // Slot 17.
  virtual int Render(float seconds);

  // Takes the world type and, when a glow template is given, a glow of its own that
  // follows the item.
  void Setup(INT type, const zyvItemEffect* light);
  // The pick-up by `by` (the local player, or a sliding or falling cube): the item is
  // disabled and the server is told who took it.
  void OnPickUp(zyvActor* by, const __KZVECTOR& position, const __KZVECTOR& vector);
  // 1 when (x, y, z) stands inside the item's pick-up box.
  bool Holds(float x, float y, float z) const;

  INT m_nType = 0;
  INT m_nItemId = 0;
  zyvItemEffect* m_pGlow = nullptr;  // owned
  INT m_bDisabled = 0;               // taken: no second pick-up
  // Where the pick-up is told; its manager's, null without one.
  MatchSender* m_pSender = nullptr;
};
