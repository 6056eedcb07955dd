// The flash in front of a player character's rocket arm: two or four flat meshes that
// pop up, swell and fade within 0.4 s, in one of six variants picked by the equipped
// weapon (or the hero body). The owner writes the kind, the weapon class index and the
// aim-counter flag directly.
#pragma once

#include <vector>

#include "fx/zyvmesheffect.h"

class TextureResource;

enum PunchVariant {
  PUNCH_NORMAL,
  PUNCH_FOUR_SHOT,
  PUNCH_POWER,
  PUNCH_ICE,
  PUNCH_SNIPER,
  PUNCH_HERO,
};

// The variant a kind selects: 1, 4, 6 four-shot; 2, 9 power; 3 ice; 5 sniper; 100 hero;
// anything else normal.
PunchVariant PunchVariantOfKind(int kind);

#define PUNCH_KIND_HERO 100
#define PUNCH_WEAPON_CLASS_LARGE 5
#define PUNCH_FLASH_TIME 0.4f

class zyvPunchEffect : public zyvActor {
 public:
  ~zyvPunchEffect() override;

  // Slot 2: loads the seventeen parts and the two pictures from
  // ".\Effects\PunchEffect.zga" and hides them.
  zyvActor* Create() override;
  // Slot 3: releases and deletes the parts, drops the pictures.
  int Release() override;
  // Slot 5.
  int Update(float seconds) override;
  // Slot 17: the current variant's parts, without depth writes, culling clockwise faces.
  virtual int Render(float seconds);

  // Hides every part, then shows the current variant's parts when `flag` is set.
  void SetActive(int flag);
  // Starts a flash at the arm's launch point (px, py, pz), turned by (rx, ry, rz), at
  // the model's scale; `target` is what the arm aims at (null: nothing).
  void Fire(float px, float py, float pz, float rx, float ry, float rz, float sx, float sy, float sz, void* target);

  // The current variant's parts, in drawing order.
  std::vector<zyvMeshEffect*> VariantParts() const;
  PunchVariant Variant() const { return PunchVariantOfKind(m_nKind); }

  INT m_bActive = 0;
  zyvMeshEffect* m_apNormal[4] = {};
  TextureResource* m_apNormalTexture[2] = {};
  zyvMeshEffect* m_apIce[4] = {};
  zyvMeshEffect* m_apPower[2] = {};
  zyvMeshEffect* m_pFourShot = nullptr;
  zyvMeshEffect* m_pSniper = nullptr;
  zyvMeshEffect* m_apHero[4] = {};
  INT m_nWeaponClass = 0;
  INT m_nKind = 0;
  float m_fTimer = 0.0f;
  Vec3 m_vFireScale;
  INT m_bAimCounter = 0;

 private:
  std::vector<zyvMeshEffect*> AllParts() const;
  void ScalePart(zyvMeshEffect* part, float factor);
  void StepVariant(float t);
  void FreeParts();
};

// The flash over both forearms when a character changes its arm: two meshes hung on
// the forearms' frames for one second, the right one shrinking, the left one swelling
// and shrinking on a cosine.
#define ARM_CHANGE_TIME 1.0f

class ArmChangeFx : public zyvActor {
 public:
  ~ArmChangeFx() override;

  // Slot 2: loads both parts from ".\Effects\wchange.zga".
  zyvActor* Create() override;
  int Release() override;
  int Update(float seconds) override;
  virtual int Render(float seconds);

  // Relaunches both parts on `character`'s forearms and runs for one second.
  void Start(zyvActor* character);

  INT m_bActive = 0;
  zyvMeshEffect* m_apPart[2] = {};   // right, left
  zyvActor* m_pCharacter = nullptr;  // not owned
  float m_fClock = 0.0f;

 private:
  void FreeParts();
};
