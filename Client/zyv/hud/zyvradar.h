// The radar: a 256 by 256 disc in the top right corner showing the other players as
// dots around the local player, turned with the local player's heading; team mates
// blue, everyone else red. Switched on and off by the player character; each switch on
// plays its sound and fades the disc in over one second.
#pragma once

#include <cstddef>

#include "match/matchworld.h"
#include "shell/primitiveresource.h"
#include "shell/zyvobject.h"

#define RADAR_POINTS 8
#define RADAR_SIZE 256
#define RADAR_DOT_SIZE 32
#define RADAR_SOUND 234

// The dot of a player at (x, z) seen from (center_x, center_z) facing `yaw`, in the
// disc `disc` showing `range` world units around the centre: its rectangle, and 1 when
// the player lies strictly within the range.
int RadarDotRect(float center_x, float center_z, float yaw, float x, float z, float range, const __KZRECT& disc,
                 __KZRECT* out);

class zyvRadar : public zyvObject, public MatchRadar {
 public:
  zyvRadar();
  ~zyvRadar() override = default;  // the owner calls Release first

  // The disc in the top right corner of the client area, the red dots, the sound.
  void Init();
  void SetActive(INT on) override;
  // Dot `index` turns blue unless `skip` is set.
  void SetPointBlue(int index, int skip);
  // The number of dots from the match's remote characters: at most eight.
  void SetPointCount(size_t remote_characters);
  void Update(float seconds);
  void UpdatePoints();
  void Render(float seconds);
  void Release();

  // The disc's alpha as drawn, 0 to 255.
  int DrawAlpha() const;

  INT m_bActive = 0;
  float m_fAlpha = 0.0f;
  INT m_bPointVisible[RADAR_POINTS] = {};
  UINT m_nPointCount = 0;
  float m_fRange = 48.0f;
  float m_fCenterX = 0.0f, m_fCenterZ = 0.0f;
  float m_fYaw = 0.0f;
  struct {
    float x, z;
  } m_vPoints[RADAR_POINTS] = {};
  __KZRECT m_rcDisc{};
  PrimitiveResource* m_pDisc = nullptr;             // owned
  PrimitiveResource* m_pPoints[RADAR_POINTS] = {};  // owned
  // Where each dot's rectangle was last written (valid when its flag is set): a dot
  // that has not moved on the disc is not written again.
  __KZRECT m_rcPlaced[RADAR_POINTS] = {};
  INT m_bPlaced[RADAR_POINTS] = {};
};
