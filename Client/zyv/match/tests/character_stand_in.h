// A scene object standing in for a player character where the match's scene objects
// (cubes, rocket arms) meet one: registered as zyvPC and a match character with its id
// and a size state the test sets; every other call of the match does nothing.
#pragma once

#include "match/matchlink.h"
#include "testsupport/stand_ins.h"

template <class Base = PlayerLike>
class CharacterStandIn : public Base, public MatchCharacter {
 public:
  explicit CharacterStandIn(INT id) : MatchCharacter(id) {}

  INT GetSizeState() const override { return size_; }

  // The scene object's placement serves the match's calls too.
  void SetPosition(float x, float y, float z) override { Base::SetPosition(x, y, z); }
  void SetRotation(float x, float heading, float z) override { Base::SetRotation(x, heading, z); }
  using Base::SetScale;

  INT IsLeft() const override { return 0; }
  void SetLeft(INT) override {}
  INT GetTeam() const override { return 0; }
  void GetPose(PoseRecord*) const override {}
  void ApplyRemoteMove(BYTE, BYTE, BYTE, BYTE, float, float, float) override {}
  void Fire(float, float, float) override {}
  void SetAimPitch(float) override {}
  void FireRocketArm(const float[6], INT) override {}
  void ApplyRocketArmHit(INT, BYTE, WORD, float, float, float) override {}
  void ApplyItem(INT) override {}
  void EndItem(INT) override {}
  void ChangeArm(INT, INT) override {}
  void SelectArmFromSlot() override {}
  void SetRadarAlert(INT) override {}
  void SetScale(INT, INT) override {}
  void SetHp(INT) override {}
  void PlayCriticalSound() override {}
  void PlayHitVoice() override {}
  void PlayHitVoiceAlt() override {}
  void SetCubeDisguise(INT) override {}
  void SetFreeze(INT) override {}
  void SetShield(INT, INT) override {}
  void SetTransform(INT, INT) override {}
  void SetChicken(INT) override {}
  void SetBurning(INT) override {}
  void SetZoomView(INT) override {}
  void AddAmmo(INT) override {}
  void SetSpecialAttackState(INT) override {}
  INT IsInSpecialAttack() const override { return 0; }
  void SetSpecialGauge(INT) override {}
  void RequestState(INT, INT) override {}
  void Contact(MatchCharacter*, const float[3]) override {}
  void Flatten() override {}
  void ClearContactFlag() override {}
  void ClearAttachedFlag() override {}
  void SetAbilityFactor(float) override {}
  void SetHpBase(float) override {}
  INT GetOwnCounter() const override { return 0; }
  void SetOwnCounter(INT) override {}
  INT GetOtherCounter() const override { return 0; }
  void SetOtherCounter(INT) override {}

  INT size_ = PLAYER_SIZE_NORMAL;
};
