// The snowfall of the snow maps: four hundred flakes drawn over the screen as small
// squares, falling by their size, drifting sideways in wide and narrow spells, and
// starting again above the screen when they leave it at the bottom.
#pragma once

#include <vector>

#include "shell/primitiveresource.h"
#include "shell/zyvobject.h"

struct SnowFlake {
  PrimitiveResource* quad;  // owned
  float x;                  // screen pixels
  float y;
  float size;
  INT size_counter;
  INT size_threshold;
  INT drift_counter;
  INT drift_threshold;
  INT drift_mode;  // 1 wide, 0 narrow
};

// Whether the snow falls: when forced, or in a room of a non-zero game kind on the
// maps 11 to 13.
bool SnowEnabled(int force, int game_kind, int map_index);
// One frame of `dt` seconds of a flake's size, drift and fall (sizes up to `largest`,
// down to `smallest`); a flake below the screen starts again.
void StepSnowFlake(SnowFlake* flake, float dt, int largest, int smallest);
// A new place and size above the screen.
void RecycleSnowFlake(SnowFlake* flake);

class zyvSnowEffect : public zyvObject {
 public:
  ~zyvSnowEffect() override;

  int IsKindOf(const ClassInfo* target) const override;
  // Makes the flakes when the current room (or `force`) asks for snow.
  void Load(int force);
  void Update(float seconds);
  void Render(float seconds);
  void Release();

  INT m_bEnabled = 0;
  INT m_nFlakeCount = 0;
  INT m_nLargestSize = 8;
  INT m_nSmallestSize = 2;
  std::vector<SnowFlake*> m_vFlakes;
};
