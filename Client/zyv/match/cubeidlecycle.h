// The idle texture animations of the special cubes: a loop of texture slots, each
// shown for its own time.
#pragma once

#include "kzdef.h"

struct CubeIdleStep {
  INT slot;
  float hold;  // seconds before the next step
};

struct CubeIdleCycle {
  const CubeIdleStep* steps;
  INT count;
};

// One frame of `seconds`: the timer grows, and once it passes the current step's hold
// the cycle moves on (the timer restarts). Returns the slot to show when it changed,
// else -1.
INT StepCubeIdleCycle(const CubeIdleCycle& cycle, INT* position, float* timer, float seconds);
