// The back item, the goggles and the robot hand with its weapons: part models of the
// egg-robot figure, each one mesh out of an archive by index. The hand holds its body
// and all forty weapons at once and shows one by cloning it, so a weapon change reads
// no file.
#pragma once

#include "avatar/parttables.h"
#include "avatar/zyvcharacter.h"

class BagModel : public zyvCharacter {
 public:
  BagModel() = default;

  // Keeps n and loads back item n; then Create. The bag's mesh is not advanced per
  // frame (slot 5 is the character's, which does nothing).
  void Load(int n);
  // The room screen's form of Load.
  void LoadWithMotion(int n, int unused_a, int unused_b);

  INT m_nIndex = 0;
};

class GoggleModel : public zyvCharacter {
 public:
  GoggleModel() = default;

  // Keeps n and loads goggles n; then Create. Not advanced per frame, as the bag.
  void Load(int n);
  void LoadWithMotion(int n, int unused_a, int unused_b);

  INT m_nIndex = 0;
};

#define HAND_PART_COUNT (WEAPON_COUNT + 1)

class HandModel : public zyvCharacter {
 public:
  HandModel() = default;

  // The screens' form: keeps n; hand-table entry n as the model's own mesh with the
  // caller's motion; the parts stay empty. Then Create.
  void Load(int n, const char* motion_archive, const char* motion_file);
  // The player character's form: hand-table entry n as part 0, the forty weapons as
  // parts 1 to 40, each with motion set `set` (0 N, 1 T, 2 S; others load none); then
  // Create, and the model shows part 0 (n up to 48) or weapon n - 48.
  void LoadWithMotionSet(int n, int set);
  // Shows part k (0 the hand body, 1 to 40 a weapon) as clones of its mesh and motion;
  // a k outside the parts keeps what is shown.
  void SelectWeapon(int k, int unused);

  // Slot 3: every part's Release, then the character's.
  int Release() override;
  // Slot 5: the mesh advances.
  int Update(float seconds) override;

  INT m_nIndex = 0;
  zyvActor m_Parts[HAND_PART_COUNT];

 private:
  // Makes the model's own mesh and motion clones of part k's; empties it when the part
  // has no mesh.
  void ShowPart(int k);
};
