// A flat shadow: the actor's model pressed onto the ground plane along a far light and
// drawn in black, and the render-state presets such shadows are drawn with.
#pragma once

#include "shell/zyvactor.h"

class TextureResource;

// The light the shadow falls from: a direction (w = 0), high above and to the side.
extern const float kPlanarShadowLight[4];
// Height of the plane the shadow lies on, just above the ground so it wins over it.
constexpr float kPlanarShadowHeight = 0.02f;

// The matrix that presses a point onto the plane through (x, kPlanarShadowHeight, z)
// with the normal (0, 1, 0) along kPlanarShadowLight; returns `out`.
__KZMATRIX* PlanarShadowMatrix(__KZMATRIX* out, float x, float z);

// The blend presets: the source and destination blend factors of preset `preset`
// (0 to PLANAR_SHADOW_BLEND_PRESETS - 1); false for any other number.
#define PLANAR_SHADOW_BLEND_PRESETS 9
bool PlanarShadowBlendPair(int preset, DWORD* source, DWORD* destination);

class PlanarShadowFx : public zyvActor {
 public:
  ~PlanarShadowFx() override;

  // Slot 2: loads the black picture ".\Effects\black.png" from ".\Effects\fx.zga", then
  // the actor's Create.
  zyvActor* Create() override;
  // Slot 3: gives up the picture, then the actor's Release.
  int Release() override;
  // Slot 4: the model flattened onto the plane under its node's position, in black;
  // nothing while the model has no visible frame. Draw the model itself first: the
  // shadow takes the frames' matrices of that draw.
  int Draw(float seconds, VYRVMHDRAWCALLBACK callback) override;
  // Slot 5: places the model again at the actor's position and rotation.
  int Update(float seconds) override;

  // The presets: each sets the device's render state(s) directly.
  static void TurnZWrite(int on);
  static void TurnZBuffer(int on);
  // On: counter-clockwise faces are culled; off: none.
  static void TurnCulling(int on);
  static void TurnAlphaTest(int on);
  static void SetAlphaReference(DWORD reference);
  // 0 for a preset number outside the table (the states are left as they are).
  static int SetBlendPreset(int preset);
  // On: linear fog from 60 to 120, density 0.66, in the fog colour set before.
  static void TurnFog(int on);

  TextureResource* m_pBlack = nullptr;
};
