// The base of the special-attack objects: a list of mesh effects, an optional set of
// translucent "ghost" copies of the owner's figure, and the owner it belongs to. The
// special-attack manager keeps one object per player and drives it through the slots
// below; the hammer is the one kind there is.
#pragma once

#include <vector>

#include "shell/zyvactor.h"

class WorldQuery;
class zyvMeshEffect;
class zyvPC;

// The ghost parts, in the order BuildTransformParts makes them.
enum SaGhostPart : int {
  SA_GHOST_BODY = 0,
  SA_GHOST_HAND = 1,
  SA_GHOST_AVATAR = 2,
  SA_GHOST_HELMET = 3,
  SA_GHOST_COUNT = 4,
};

class zyvSAObj : public zyvActor {
 public:
  zyvSAObj() = default;
  // Slot 1: both lists are freed (Release first when they may hold loaded effects).
  ~zyvSAObj() override;

  int IsKindOf(const ClassInfo* target) const override;  // slot 0
  zyvActor* Create() override;                           // slot 2: every effect's Create
  // Slot 3: forgets the owner, releases and deletes every effect and ghost part.
  int Release() override;
  int Update(float seconds) override;  // slot 5: every effect
  // Slot 17: every visible effect.
  virtual int Render(float seconds);
  // Slot 18: a copy of every effect of `source`, each with its own mesh and motion.
  virtual void CloneMesh(zyvSAObj* source);
  // Slot 19: the four ghost parts from the owner's current models, following the owner,
  // translucent and hidden.
  virtual void BuildTransformParts();
  // Slot 20: every effect turned, then placed.
  virtual void SetPose(float px, float py, float pz, float rx, float ry, float rz);
  // Slot 21: nothing for the base.
  virtual void AttachToPlayer(zyvPC* pc);
  // Slot 22: the state stored.
  virtual void SetState(int state);

  // The effect at `index`, or null when there is none.
  zyvMeshEffect* Effect(size_t index) const;

  std::vector<zyvMeshEffect*> m_vecEffects;  // owned
  std::vector<zyvMeshEffect*> m_vecParts;    // owned: the ghost parts, empty until built
  WorldQuery* m_pWorld = nullptr;
  zyvPC* m_pOwner = nullptr;  // not owned
  INT m_nOwnerId = 0;
  INT m_bOwnerLocal = 0;
  INT m_nState = 0;
  INT m_bActive = 0;
  INT m_bInUse = 0;
  float m_fTime = 0.0f;

 protected:
  // A new effect holding a copy of `actor`'s mesh (and with `with_motion` its motion),
  // each its own so it moves and animates alone; an actor without a mesh (or none)
  // gives an empty effect. Null when it cannot be allocated.
  static zyvMeshEffect* CopyFigure(const zyvActor* actor, int with_motion);
  static void FreeEffects(std::vector<zyvMeshEffect*>* effects);
};
