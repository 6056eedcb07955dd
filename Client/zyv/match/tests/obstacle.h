// A flat obstacle across the z axis at z = `m_fZ` for the tests that shoot: it answers
// rays (the pick and the rocket arm's hit test) and records what hits it.
#pragma once

#include <vector>

#include "shell/zyvactor.h"

struct RecordedHit {
  zyvActor* hitter;
  __KZVECTOR position;
  __KZVECTOR vector;
};

// A flat obstacle across the arm's path at z = `m_fZ`, recording what hits it.
template <class Base>
class Obstacle : public Base {
 public:
  zyvActor* RayHit(VYRIPICKRAY*, float, float, float oz, float, float, float dz, float* nearest, zyvActor* skip,
                   __KZVECTOR*) override {
    if (this == skip || dz == 0.0f) return nullptr;
    const float t = (m_fZ - oz) / dz;
    if (t < 0.0f || t >= *nearest) return nullptr;
    *nearest = t;
    return this;
  }
  void OnHit(zyvActor* hitter, __KZVECTOR* position, const __KZVECTOR* vector) override {
    hits.push_back({hitter, *position, *vector});
  }

  float m_fZ = -1000.0f;
  std::vector<RecordedHit> hits;
};
