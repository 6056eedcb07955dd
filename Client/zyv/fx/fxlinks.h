// What the effects need of the match, which they cannot include: the match registers
// these while the objects they reach exist, and clears them after.
#pragma once

// Counts hits on the match's aim target.
class AimHitCounter {
 public:
  virtual void CountHit() = 0;

 protected:
  ~AimHitCounter() = default;
};

// Registers the aim target's hit counter while a match with an aim target runs; null
// clears it. Without one, nothing is counted.
void SetAimHitCounter(AimHitCounter* counter);
AimHitCounter* GetAimHitCounter();
