// The freeze of a player character: the character stands in a block of ice chosen by
// its body; when the freeze ends the ice breaks apart and a flat ring of frost sweeps
// out, and the effect ends by itself once the breaking has played through.
#pragma once

#include "fx/zyvmesheffect.h"
#include "fx/zyvspritefx.h"

#define FREEZE_HOLD 0   // mode: frozen in the block
#define FREEZE_BREAK 1  // mode: the block breaks
#define FREEZE_SOUND_HOLD 239
#define FREEZE_SOUND_BREAK 240

// The frost ring: one sprite facing the camera that grows to seven times its size and
// fades with a quarter cosine over half a second.
class IceLineFx : public zyvSpriteFx {
 public:
  IceLineFx();
  ~IceLineFx() override = default;

  // The ring's one sprite, made from this emitter's settings.
  void AddSprite();
};

class zyvFreezeFx : public zyvActor {
 public:
  ~zyvFreezeFx() override;  // owners call Release first

  int IsKindOf(const ClassInfo* target) const override;
  zyvActor* Create() override;                           // slot 2
  int Release() override;                                // slot 3
  int Update(float seconds) override;                    // slot 5
  void SetPosition(float x, float y, float z) override;  // slot 11
  virtual int Render(float seconds);                     // slot 17

  // Mode 0 shows the block of body `variant` (0 normal, 1 and 2 the transformed
  // bodies) at p turned by r; mode 1 breaks it there.
  void Start(float px, float py, float pz, float rx, float ry, float rz, int mode, int variant);
  // The owner's scale, handed on to the ice, the broken ice and the ring.
  void SetBaseScale(float x, float y, float z);
  void SetCamera(CameraController* camera);

  zyvMeshEffect* m_pIce = nullptr;        // owned
  zyvMeshEffect* m_pBrokenIce = nullptr;  // owned
  IceLineFx* m_pFrostRing = nullptr;      // owned
  INT m_nMode = 0;
  INT m_nVariant = 0;  // body of the block loaded now
  INT m_bActive = 0;

 private:
  void DeleteParts();
  // Loads the block of `variant`; variants without a block of their own keep the one
  // loaded last.
  void LoadBlock(int variant);
  static void Place(zyvMeshEffect* part, float px, float py, float pz, float rx, float ry, float rz);
};
