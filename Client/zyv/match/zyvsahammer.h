// The giant hammer of the special attack. While its owner aims, a range marker pulses on
// the ground in front of the owner (on the owner's own screen only); the strike swings
// the hammer for 1.1 s, then bursts, shock rings, flying stones, a crack and a widening
// limit ring play at the impact point. Three growing rings are tested against the local
// player, on the victim's client only: the owner's own client never tests its hammer.
#pragma once

#include "match/zyvsaobj.h"

// The archive every hammer comes from, and its eleven effects in load order.
#define SA_HAMMER_ARCHIVE ".\\Effects\\S_attack_hm.zga"
#define SA_TEMPLATE_EFFECTS 11

// The effects of a live hammer (the template's entries 1 and 2 are not copied).
enum SaHammerEffect : int {
  SA_FX_HAMMER = 0,
  SA_FX_BURST = 1,
  SA_FX_BURST_TALL = 2,
  SA_FX_RING = 3,
  SA_FX_RING_SECOND = 4,
  SA_FX_CRACK = 5,
  SA_FX_STONES = 6,
  SA_FX_LIMIT = 7,
  SA_FX_RANGE = 8,
  SA_LIVE_EFFECTS = 9,
};

enum SaHammerPhase : int {
  SA_PHASE_AIMING = 0,
  SA_PHASE_SWING = 1,
  SA_PHASE_IMPACT = 2,
  SA_PHASE_FADING = 3,
};

// The hammer's states as the server sends them.
enum SaState : int {
  SA_STATE_OFF = 0,
  SA_STATE_AIMING = 1,
  SA_STATE_STRIKE = 2,
};

#define SA_STRIKE_SOUND 297
// m_nHitStage once a test has hit: no later test runs for this strike.
#define SA_HIT_DONE 4

// The template's mesh file (and its texture folder) of entry `index`, null outside 0 to 10.
const char* SaTemplateMesh(int index);
const char* SaTemplateFolder(int index);

// The range marker's alpha at `t` seconds of the aiming pulse (0 to 1 s): up to 200 at
// half a second and back.
int SaMarkerAlpha(float t);

class zyvSAHammer : public zyvSAObj {
 public:
  zyvSAHammer() = default;
  ~zyvSAHammer() override = default;

  // Slot 2: the eleven effects of the template, read from the archive.
  zyvActor* Create() override;
  int Update(float seconds) override;  // slot 5: the swing
  int Render(float seconds) override;  // slot 17
  // Slot 18: the template's effects but its entries 1 and 2, copied.
  void CloneMesh(zyvSAObj* source) override;
  // Slot 21: the owner taken, the hammer hung on its right hand.
  void AttachToPlayer(zyvPC* pc) override;
  // Slot 22: 0 off, 1 aiming, 2 strike; other values do nothing.
  void SetState(int state) override;

  INT m_nPhase = SA_PHASE_AIMING;
  float m_fBurstTime = 0.0f;
  float m_fSparkTime = 0.0f;
  float m_fRingTime = 0.0f;
  INT m_nHitStage = 0;

 private:
  void ShowEffect(int index, int visible);
  int IsShown(int index) const;
  void HideAll();
  void SetUpStrike();
  // The point 1.228 units ahead of the owner, as its rotation turns it.
  Vec3 PointAhead() const;
  // How the owner is drawn turned; none without an owner.
  Vec3 OwnerTurn() const;
  void Aim();
  void Swing();
  void RunBurst(float seconds);
  void RunRings(float seconds);
  void RunLimitRing(float seconds);
  void LaunchRing(int index, const __KZVECTOR& at);
  // Hit test `stage` (1 to 3) at most once per strike; the owner's own client skips it.
  void HitTest(int stage);
  void UpdateEffects(float seconds);
};
