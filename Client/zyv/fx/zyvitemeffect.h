// The item effects of a match: the glow on an item lying in the arena (always facing
// the camera), the flash when a character picks an item up, and the icon that rises
// over a character using an item.
#pragma once

#include <vector>

#include "fx/zyvmesheffect.h"
#include "fx/zyvspritefx.h"

class CameraController;

#define ITEM_USE_PICTURES 8
#define ITEM_PICKUP_SOUND 49

// Loads the animated texture `file` (frames under ".\Effects\") into `holder` and runs
// its Create step; 1 when both succeed.
int LoadAnimTextureResource(TextureResource* holder, __KZZGA* archive, const char* file);

class zyvItemEffect : public zyvMeshEffect {
 public:
  int Update(float seconds) override;
  int Render(float seconds) override;

  // Shows the glow at scale 1 (the names are not used).
  void Show(const char* first, const char* second, const char* third);
  // Puts the glow on its follow target at (ox, oy, oz) from it and starts its looping
  // animation and a run of `life` seconds (0: unlimited).
  void Setup(float ox, float oy, float oz, float life);
  void SetElapsed(float seconds) { m_fElapsed = seconds; }

  float m_fClock = 0.0f;
  CameraController* m_pCameraController = nullptr;  // not owned
};

class zyvItemPickupFx : public zyvSpriteFx {
 public:
  zyvItemPickupFx();

  // Makes the flash sprite, not running, and sets the flash's offset over the parent.
  void SetFiles(const char* mesh_file, const char* texture_file) override;

  // The pick-up sound, and the same at the parent's place when the sound is loaded.
  void PlaySound();
  void PlaySoundAtParent();
};

// The icon's place over a parent at `t` seconds of its path: the height above the
// parent and the icon's scale (0: left as it is). 0 past the path's end.
struct IconPathStep {
  float height;
  float scale;
};
int ItemIconPath(float t, float parent_scale, float life, IconPathStep* step);

class zyvItemUseFx : public zyvSpriteFx {
 public:
  zyvItemUseFx();

  int Release() override;
  int Update(float seconds) override;
  // Makes the icon sprite, not running, and loads the eight pictures.
  void SetFiles(const char* mesh_file, const char* texture_file) override;
  AnimatedSprite* Fire(float px, float py, float pz, float rx, float ry, float rz) override;

  // Shows picture `index` (below 8; any other index shows nothing) from the start of
  // the icon's path.
  void Show(unsigned int index, float px, float py, float pz, float rx, float ry, float rz);

  float m_fClock = 0.0f;
  std::vector<TextureResource*> m_vPictures;  // owned
};
