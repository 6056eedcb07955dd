#include "match/cubeidlecycle.h"

INT StepCubeIdleCycle(const CubeIdleCycle& cycle, INT* position, float* timer, float seconds) {
  if (cycle.count <= 0) return -1;
  if (*position < 0 || *position >= cycle.count) *position = 0;
  *timer += seconds;
  if (*timer <= cycle.steps[*position].hold) return -1;
  *timer = 0.0f;
  *position = (*position + 1) % cycle.count;
  return cycle.steps[*position].slot;
}
