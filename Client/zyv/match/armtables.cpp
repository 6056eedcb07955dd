/*
 * Answers timing questions about arms from two constant tables, keeping no state between calls.
 * The timing functions look up the arm type's volley rule; a type without one gets its interval
 * back unchanged, no extra shots and a due time of FLT_MAX.
 */
#include "match/armtables.h"

#include <cfloat>

namespace {

// Indexed by weapon number minus 1, so the order matters: weapon 1 reads entry 0 and gets type 4.
const int kArmTypeOfWeapon[] = {4, 2, 5, 7, 4, 6, 3, 1, 3, 5, 8, 1};
const int kListedWeapons = static_cast<int>(sizeof(kArmTypeOfWeapon) / sizeof(kArmTypeOfWeapon[0]));

// nShots has to stay below fDivisor, or the last volley shot would fall due at or after the full
// interval.
struct VolleyRule {
  int nArmType;
  int nShots;
  float fDivisor;     // the interval is split in this many parts
  float fExtraDelay;  // the volley's length added to the interval before the next shot
  float fChangeWait;  // the wait an arm change adds on top of the interval
};

const VolleyRule kVolleyRules[] = {
    {ARM_TYPE_TWIN, 2, 3.3f, 0.45f, 4.5f},
    {ARM_TYPE_FOUR_SHOT, 3, 4.4f, 0.48f, 4.8f},
};

const VolleyRule* FindVolleyRule(int arm_type) {
  for (const VolleyRule& rule : kVolleyRules) {
    if (rule.nArmType == arm_type) return &rule;
  }
  return nullptr;
}

}  // namespace

int IsWeaponNumber(int weapon) { return weapon >= ARM_FIRST_WEAPON && weapon <= ARM_LAST_WEAPON ? 1 : 0; }

int ArmTypeOfWeapon(int k) { return k >= 0 && k < kListedWeapons ? kArmTypeOfWeapon[k] : ARM_TYPE_DEFAULT; }

float ArmShotDelay(float interval, int arm_type) {
  const VolleyRule* rule = FindVolleyRule(arm_type);
  return rule != nullptr ? interval + rule->fExtraDelay : interval;
}

float ArmReadyInterval(float interval, int arm_type, int volley, int extra_shot) {
  const VolleyRule* rule = FindVolleyRule(arm_type);
  // The delay still applies at volley == nShots; only a count above it ends the volley.
  if (rule == nullptr || extra_shot != 0 || volley > rule->nShots) return interval;
  return interval + rule->fExtraDelay;
}

float ArmChangeShotTimer(float interval, int arm_type) {
  const VolleyRule* rule = FindVolleyRule(arm_type);
  return rule != nullptr ? interval + rule->fChangeWait : interval;
}

int ArmVolleyShots(int arm_type) {
  const VolleyRule* rule = FindVolleyRule(arm_type);
  return rule != nullptr ? rule->nShots : 0;
}

float ArmVolleyDue(int arm_type, int volley, float interval) {
  const VolleyRule* rule = FindVolleyRule(arm_type);
  if (rule == nullptr || volley < 0 || volley >= rule->nShots) return FLT_MAX;
  // Twin arm at interval 0.66: shots 0 and 1 fall due at 0.2 and 0.4 s, before ArmShotDelay's 1.11
  // s.
  return static_cast<float>(volley + 1) * interval / rule->fDivisor;
}
