// The fist-shaped projectile a player character fires. It flies straight from its
// launch point; on the shooter's own client it tests its path against the world, hits
// the first object in the way, tells the other clients (message 8043) and shows the hit
// effects; elsewhere it flies untested until that message stops it. Its owner keeps a
// pool of arms and drives them directly.
#pragma once

#include <array>

#include "fx/zyvmesheffect.h"
#include "fx/zyvstaticspritefx.h"
#include "match/zyvcubeobj.h"
#include "shell/zyvactor.h"

class CameraController;
class EffectMeshStore;
class RocketArmLink;
class WorldQuery;

#define ROCKET_ARM_KINDS 10
#define ROCKET_ARM_DA_SETS 6
#define ROCKET_ARM_FX_SETS 15
#define ROCKET_ARM_HIT_SOUND 62
// Every arm flies this far, whatever range it is given: the other clients fly theirs
// the same way.
#define ROCKET_ARM_FLIGHT 100.0f

// The bullet mesh of a kind; kinds outside 0 to 9 take kind 0's.
const char* RocketArmMesh(int kind);

class zyvRocketArm : public zyvActor, public CubeRocketArm {
 public:
  zyvRocketArm();
  ~zyvRocketArm() override;  // slot 1

  int IsKindOf(const ClassInfo* target) const override;  // slot 0
  // Slot 13: kept for the bullet's frame scale; the arm itself has no model.
  void SetScale(float x, float y, float z) override;
  int Update(float seconds) override;  // slot 5
  int Render(float seconds);

  void Setup(int kind, int weapon);
  // Takes the bullet of a new kind, loading it the first time; the weapon is taken in
  // any case.
  void Reset(int kind, int weapon);
  // At rest as Setup(kind, weapon) left it: no flight, its hit effects over, and the
  // bullets of other kinds gone.
  void ResetToLoaded(int kind, int weapon);
  void SetFlight(float speed, float range, int basic_shot);
  void SetHitRay(float x, float y, float z, float dx, float dy, float dz);
  void SetCamera(CameraController* camera);
  void Launch(float x, float y, float z, float rx, float ry, float rz);
  // Message 8043 for this arm: the object of `key` and `id` was hit at (x, y, z).
  void ApplyHit(INT key, INT id, float x, float y, float z);
  void Close();
  void ShowHitEffect(zyvActor* target, const __KZVECTOR& point, const __KZVECTOR& rotation);

  // What the cubes ask of a rocket arm: only a basic shot pushes them.
  INT IsBasicShot() const override { return m_bBasicShot; }
  INT IsFlying() const override { return m_bIdle ? 0 : 1; }
  zyvActor* ArmOwner() const override { return m_pOwner; }

  // The places of the fifteen sprite sets, in table order.
  std::array<zyvStaticSpriteFX_EX**, ROCKET_ARM_FX_SETS> FxSets();

  zyvMeshEffect* m_pBullet = nullptr;  // the kind's, one of m_apBullets
  // The bullets the arm has loaded, by kind (kinds outside 0 to 9 take kind 0's place):
  // a kind flown again takes its bullet back rather than loading it anew. Owned.
  zyvMeshEffect* m_apBullets[ROCKET_ARM_KINDS] = {};
  INT m_bNoBroadcast = 0;
  float m_fSpin = 0.0f;
  INT m_nArmIndex = 0;
  INT m_bIdle = 1;
  Vec3 m_vLastPos;
  Vec3 m_vLastRot;
  Vec3 m_vPos;
  Vec3 m_vRot;
  Vec3 m_vStep;
  float m_fFlown = 0.0f;
  zyvStaticSpriteFX_EX* m_pFxHit = nullptr;
  zyvStaticSpriteFX_EX* m_pFxHitSmall = nullptr;
  zyvStaticSpriteFX_EX* m_pFxBlast = nullptr;
  zyvStaticSpriteFX_EX* m_pFxShield = nullptr;
  zyvStaticSpriteFX_EX* m_pFxTextHit = nullptr;
  zyvStaticSpriteFX_EX* m_pFxTextDa[ROCKET_ARM_DA_SETS] = {};
  zyvStaticSpriteFX_EX* m_pFxTextBoom = nullptr;
  zyvStaticSpriteFX_EX* m_pFxTextCold = nullptr;
  zyvStaticSpriteFX_EX* m_pFxTextPang = nullptr;
  zyvStaticSpriteFX_EX* m_pFxTextHot = nullptr;
  WorldQuery* m_pWorld = nullptr;  // the owner's; not owned
  // The owner's match: who is local, how a struck player looks, which object a reported
  // hit names, where a hit goes. Without one the arm flies as another player's does,
  // struck players count as bare and a reported hit strikes nothing.
  RocketArmLink* m_pLink = nullptr;
  // Where the bullets' meshes are cloned from, each kind's read once for all the owner's
  // arms; without it each bullet reads its archive. Not owned.
  EffectMeshStore* m_pBulletMeshes = nullptr;
  float m_fSpeed = 0.0f;
  float m_fRange = 0.0f;
  INT m_bBasicShot = 0;
  Vec3 m_vRayPos;
  Vec3 m_vRayDir;
  INT m_nKind = 0;
  INT m_nWeapon = 0;
  INT m_nDaIndex = 0;
  // Every sprite of every set had finished at the last update or reset: the sets are left
  // alone until the arm starts one again.
  INT m_bFxIdle = 0;

 private:
  // A new bullet of the kind's mesh, or null when memory is short.
  zyvMeshEffect* LoadBullet(int kind) const;
  // Makes the kind's bullet the one flown.
  void TakeBullet(int kind);
  // Frees every bullet but `kept`.
  void DropBullets(const zyvMeshEffect* kept);
  void LoadSprites();
  // 1 when the segment of this frame met something (the arm is then idle).
  int TestHit(float seconds);
  void Fly(float seconds);
  void EndFlight();
  // Steps every set; 1 while a sprite of one still runs (or there is no set to ask).
  int UpdateFxSets(float seconds);
  // Starts `first` and then `second` (either may be null); sound 62 at `first`'s place.
  void StartPair(zyvStaticSpriteFX_EX* first, zyvStaticSpriteFX_EX* second, const __KZVECTOR& point,
                 const __KZVECTOR& rotation);
  void ShowPlayerHit(const __KZVECTOR& point, const __KZVECTOR& rotation);
  bool IsLocal() const;
};
