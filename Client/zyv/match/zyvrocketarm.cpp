/*
 * Runs one reusable projectile and its hit effects. Setup loads a bullet and the sprite sets,
 * Reset re-arms the same object for another shot, and SetFlight, SetHitRay and Launch send it off.
 * Each Update works out the frame's step, lets the local owner's arm test its ray, then moves the
 * bullet and steps the sprites. Two flags split the work: m_bIdle stops the flight, while
 * m_bFxIdle stops the sprites, so effects play on after the arm has come to rest. A hit arrives
 * either from TestHit or from ApplyHit, and both end in ShowHitEffect.
 */
#include "match/zyvrocketarm.h"

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "fx/meshsprite.h"
#include "match/matchlink.h"
#include "match/rocketarmlink.h"
#include "shell/soundmanager.h"
#include "shell/worldquery.h"
#include "vyrstate.h"

namespace {

const char kBulletArchive[] = ".\\Meshs\\Character\\Bullet_effect.zga";
const char kBulletFolder[] = ".\\Meshs\\Character\\";
const char kDamageArchive[] = ".\\Effects\\DamageFX.zga";
const char kEffectFolder[] = ".\\Effects\\";

// Indexed by kind, so the order is fixed. Kinds 1 to 3 share one mesh, as do 4 and 5, and kinds 8
// and 9 reuse that of kind 0.
const char* const kMeshByKind[ROCKET_ARM_KINDS] = {
    ".\\Meshs\\Character\\Punch_e_default.vmh", ".\\Meshs\\Character\\Punch_e_twin.vmh",
    ".\\Meshs\\Character\\Punch_e_twin.vmh",    ".\\Meshs\\Character\\Punch_e_twin.vmh",
    ".\\Meshs\\Character\\Punch_e_single.vmh",  ".\\Meshs\\Character\\Punch_e_single.vmh",
    ".\\Meshs\\Character\\Punch_e_ice.vmh",     ".\\Meshs\\Character\\Punch_e_Bwing.vmh",
    ".\\Meshs\\Character\\Punch_e_default.vmh", ".\\Meshs\\Character\\Punch_e_default.vmh"};
// The one kind whose bullet turns about its own axis in flight; Fly tests for it.
const int kSpinningKind = 7;

const float kPi = 3.14159265f;
const float kBulletScale = 3.0f;
const float kFloor = -0.5f;
const float kBroadcastShare = 0.75f;  // the hit point the other clients are told

const float kShieldGrown = 3.0f, kShieldShrunk = 1.0f, kShieldNormal = 1.5f;
const float kShieldDelay = 0.15f;

// The same weapons take the m_pFxTextDa sets in ShowPlayerHit, so a change to this list belongs
// there too.
bool IsSmallHitWeapon(int weapon) { return weapon == 1 || weapon == 4 || weapon == 6; }

}  // namespace

const char* RocketArmMesh(int kind) { return kMeshByKind[kind >= 0 && kind < ROCKET_ARM_KINDS ? kind : 0]; }

zyvRocketArm::zyvRocketArm() { SetName("RocketArm"); }

// No pointer is cleared here because the object is ending; sets that were never loaded, or that
// Close has freed, are null, and deleting null does nothing.
zyvRocketArm::~zyvRocketArm() {
  DropBullets(nullptr);
  for (zyvStaticSpriteFX_EX** set : FxSets()) delete *set;
}

int zyvRocketArm::IsKindOf(const ClassInfo* target) const { return classzyvRocketArm.IsA(target); }

// The values are offsets from normal size, not factors: Fly adds 1 to each, so (0, 0, 0) draws the
// bullet unscaled and 0.5 makes it half as large again.
void zyvRocketArm::SetScale(float x, float y, float z) { m_vScale = Vec3(x, y, z); }

// Hands out the addresses of the members rather than their values, so that Close can null them
// through the list. A set left out of it would be neither stepped, drawn, given a camera nor
// freed.
std::array<zyvStaticSpriteFX_EX**, ROCKET_ARM_FX_SETS> zyvRocketArm::FxSets() {
  return {&m_pFxHit,       &m_pFxHitSmall,  &m_pFxBlast,     &m_pFxShield,    &m_pFxTextHit,
          &m_pFxTextDa[0], &m_pFxTextDa[1], &m_pFxTextDa[2], &m_pFxTextDa[3], &m_pFxTextDa[4],
          &m_pFxTextDa[5], &m_pFxTextBoom,  &m_pFxTextCold,  &m_pFxTextPang,  &m_pFxTextHot};
}

zyvMeshEffect* zyvRocketArm::LoadBullet(int kind) const {
  auto* bullet = new (std::nothrow) zyvMeshEffect();
  if (bullet == nullptr) return nullptr;
  bullet->SetName("RightRocketArm");
  const char* mesh = RocketArmMesh(kind);
  // With a store the mesh is cloned from the shared copy; without one this bullet opens the
  // archive for itself and closes it again after loading.
  if (m_pBulletMeshes != nullptr) {
    CloneActorMesh(bullet, m_pBulletMeshes->Mesh(kBulletArchive, mesh, kBulletFolder), mesh);
  } else {
    __KZZGA* archive = nullptr;
    // A failed open is not fatal: the load still runs, with a null archive.
    if (!KZOpenZGA(&archive, kBulletArchive)) archive = nullptr;
    bullet->LoadMesh(archive, mesh, kBulletFolder);
    if (archive != nullptr) KZCloseZGA(archive);
  }
  bullet->Create();
  bullet->SetScale(kBulletScale, kBulletScale, kBulletScale);
  return bullet;
}

void zyvRocketArm::TakeBullet(int kind) {
  // A reference to the slot, so the bullet loaded below is stored for later shots. The range check
  // matches RocketArmMesh: kind 12 takes slot 0 and also mesh 0. A failed load leaves the slot
  // null, and the next call tries again.
  zyvMeshEffect*& held = m_apBullets[kind >= 0 && kind < ROCKET_ARM_KINDS ? kind : 0];
  if (held == nullptr) held = LoadBullet(kind);
  m_pBullet = held;
}

void zyvRocketArm::DropBullets(const zyvMeshEffect* kept) {
  for (zyvMeshEffect*& bullet : m_apBullets) {
    if (bullet == nullptr || bullet == kept) continue;
    bullet->Release();
    delete bullet;
    bullet = nullptr;
  }
  // m_pBullet points into m_apBullets, so it is cleared unless it is the bullet that survived;
  // otherwise it would point at freed memory.
  if (m_pBullet != kept) m_pBullet = nullptr;
}

void zyvRocketArm::LoadSprites() {
  struct Files {
    zyvStaticSpriteFX_EX** set;
    std::vector<const char*> names;
  };
  std::vector<Files> table = {
      {&m_pFxHit, {"Ef_d_ring.vfx", "Ef_d_02.vfx", "Ef_d_00.vfx"}},
      {&m_pFxHitSmall, {"Ef_d_02_02.vfx"}},
      {&m_pFxBlast, {"Ef_d_ring.vfx", "Ef_d_01.vfx", "Ef_d_00.vfx"}},
      {&m_pFxShield, {"Ef_shield.vfx", "Ef_shield.vfx", "Ef_shield.vfx"}},
      {&m_pFxTextHit, {"Ef_txt_hit.vfx"}},
      {&m_pFxTextBoom, {"Ef_txt_boom.vfx"}},
      {&m_pFxTextCold, {"Ef_txt_cold.vfx"}},
      {&m_pFxTextPang, {"Ef_txt_pang.vfx"}},
      {&m_pFxTextHot, {"Ef_txt_hot.vfx"}},
  };
  // The six sets hold the same two files. Having several lets quick successive hits each play in a
  // set of their own.
  for (zyvStaticSpriteFX_EX*& da : m_pFxTextDa) table.push_back({&da, {"Ef_d_02_02.vfx", "Ef_txt_da.vfx"}});
  // New sets have not been checked for running sprites, so the next Update must visit them.
  m_bFxIdle = 0;
  __KZZGA* archive = nullptr;
  if (!KZOpenZGA(&archive, kDamageArchive)) archive = nullptr;
  for (const Files& files : table) {
    // Frees the set of an earlier Setup, so calling Setup again does not leak. If the new set
    // cannot be allocated the member stays null, which the users of the sets check for.
    delete *files.set;
    *files.set = new (std::nothrow) zyvStaticSpriteFX_EX();
    if (*files.set == nullptr) continue;
    for (const char* name : files.names)
      (*files.set)->Add(archive, (std::string(kEffectFolder) + name).c_str(), kEffectFolder, 1);
  }
  if (archive != nullptr) KZCloseZGA(archive);
  // The shield set holds the same sprite three times. The second and third get a start time of
  // 0.15 s, which sets them apart from the first; the indices depend on the three entries in the
  // table above.
  if (m_pFxShield != nullptr) {
    m_pFxShield->SetStartTime(1, kShieldDelay);
    m_pFxShield->SetStartTime(2, kShieldDelay);
  }
}

// The costly start: it rebuilds every sprite set each time. Between shots Reset is enough.
void zyvRocketArm::Setup(int kind, int weapon) {
  m_nKind = kind;
  m_nWeapon = weapon;
  TakeBullet(kind);
  LoadSprites();
  if (g_pSoundManager != nullptr) g_pSoundManager->Load(ROCKET_ARM_HIT_SOUND, 0, 0, 0);
}

void zyvRocketArm::Reset(int kind, int weapon) {
  // The same arm serves the next shot: its hit effects follow that shot's weapon even
  // when the bullet stays the same.
  m_nWeapon = weapon;
  // Setup has to come first: m_nKind begins at 0, so a Reset to kind 0 on a fresh arm would return
  // here without a bullet.
  if (kind == m_nKind) return;
  TakeBullet(kind);
  m_nKind = kind;
}

void zyvRocketArm::ResetToLoaded(int kind, int weapon) {
  Reset(kind, weapon);
  // Must follow Reset, which makes m_pBullet the bullet of the new kind; before it, the wrong one
  // would be kept.
  DropBullets(m_pBullet);
  m_bIdle = 1;
  m_fSpin = 0.0f;
  m_vLastPos = m_vLastRot = m_vPos = m_vRot = m_vStep = Vec3();
  m_fFlown = 0.0f;
  m_fSpeed = m_fRange = 0.0f;
  m_bBasicShot = 0;
  m_vRayPos = m_vRayDir = Vec3();
  m_nDaIndex = 0;
  // Every sprite ends its run; the sets of an arm idle since its last update have ended
  // theirs already.
  if (!m_bFxIdle) {
    for (zyvStaticSpriteFX_EX** set : FxSets())
      if (*set != nullptr) (*set)->FinishAll();
  }
  m_bFxIdle = 1;
}

void zyvRocketArm::SetFlight(float speed, float range, int basic_shot) {
  // Speed is in units per second, since Update and TestHit multiply it by the frame time.
  m_fSpeed = speed;
  m_fRange = range;
  m_bBasicShot = basic_shot;
}

// The hit ray is kept apart from the bullet's position and moves on by itself in TestHit. The
// direction's length counts: a unit vector at speed 20 advances 1 unit in 0.05 s, the same as the
// bullet, while a longer one would run ahead of it.
void zyvRocketArm::SetHitRay(float x, float y, float z, float dx, float dy, float dz) {
  m_vRayPos = Vec3(x, y, z);
  m_vRayDir = Vec3(dx, dy, dz);
}

// Reaches the sets that exist now. Setup replaces them, so the camera has to be given again after
// it.
void zyvRocketArm::SetCamera(CameraController* camera) {
  for (zyvStaticSpriteFX_EX** set : FxSets())
    if (*set != nullptr) (*set)->SetCameraAll(camera);
}

void zyvRocketArm::Launch(float x, float y, float z, float rx, float ry, float rz) {
  m_vPos = Vec3(x, y, z);
  m_vRot = Vec3(rx, ry, rz);
  m_fFlown = 0.0f;
  m_bIdle = 0;
  // The arm is already flying at this point: without a bullet it still moves, tests and ends, but
  // shows nothing on the way.
  if (m_pBullet == nullptr) return;
  m_pBullet->Create();
  // Pitch is negated because Update flies along +z at yaw plus pi. The -z axis under (-rx, ry)
  // points the same way as +z under (rx, ry + pi), so the mesh lines up with its path.
  m_pBullet->SetRotation(-rx, ry, rz);
  m_pBullet->SetScale(kBulletScale, kBulletScale, kBulletScale);
}

bool zyvRocketArm::IsLocal() const { return m_pLink != nullptr && m_pLink->IsLocalPlayer(m_pOwner); }

int zyvRocketArm::TestHit(float seconds) {
  Vec3 segment;
  m_vRayDir.Scale(seconds * m_fSpeed, &segment);
  const float length = segment.Length();
  // Written as a negation so that a NaN length is turned away as well as zero; the division below
  // needs a positive length.
  if (!(length > 0.0f)) return 0;
  Vec3 unit;
  segment.Scale(1.0f / length, &unit);
  // Goes into PickAt as the length of this frame's segment and is read afterwards as the distance
  // to the hit.
  float distance = length;
  zyvActor* target =
      m_pWorld->PickAt(m_vRayPos.x, m_vRayPos.y, m_vRayPos.z, unit.x, unit.y, unit.z, &distance, m_pOwner, 0);
  if (target == nullptr) {
    // A miss moves the ray's start to the segment's end, so the next frame goes on from there and
    // no gap is left between the two.
    m_vRayPos = Vec3(m_vRayPos.x + segment.x, m_vRayPos.y + segment.y, m_vRayPos.z + segment.z);
    return 0;
  }
  // A hit 2 units ahead is told as 1.5 units ahead. The local effect uses this point too, so both
  // sides show it in the same place; the exact point goes to OnHit alone.
  const Vec3 told(m_vRayPos.x + unit.x * distance * kBroadcastShare, m_vRayPos.y + unit.y * distance * kBroadcastShare,
                  m_vRayPos.z + unit.z * distance * kBroadcastShare);
  if (!m_bNoBroadcast && m_pLink != nullptr) {
    MatchCharacter* shooter = AsMatchCharacter(m_pOwner);
    MatchCharacter* player = AsMatchCharacter(target);
    // A player is named by kPlayerNetKey and its player id, other objects by m_nValue0 and
    // m_nValue1. ApplyHit looks its target up by such a pair. The casts keep the low 8 bits of the
    // arm index and the low 16 of the id.
    m_pLink->SendHit(shooter != nullptr ? shooter->GetPlayerId() : 0,
                     player != nullptr ? kPlayerNetKey : target->m_nValue0, static_cast<BYTE>(m_nArmIndex),
                     static_cast<WORD>(player != nullptr ? player->GetPlayerId() : target->m_nValue1), told);
  }
  Vec3 point(m_vRayPos.x + unit.x * distance, m_vRayPos.y + unit.y * distance, m_vRayPos.z + unit.z * distance);
  target->OnHit(this, &point, &m_vRayDir);
  ShowHitEffect(target, told, Vec3(m_vRot.x, m_vRot.y, 0.0f));
  m_bIdle = 1;
  return 1;
}

void zyvRocketArm::Fly(float seconds) {
  m_vPos = Vec3(m_vPos.x + m_vStep.x, m_vPos.y + m_vStep.y, m_vPos.z + m_vStep.z);
  // Half a turn per second; the angle is added to the roll below.
  if (m_nKind == kSpinningKind) m_fSpin += seconds * kPi;
  if (m_pBullet != nullptr) m_pBullet->SetPosition(m_vPos.x, m_vPos.y, m_vPos.z);
  // Has to compare before m_vLastPos is overwritten on the next line, or every frame would count
  // as stuck.
  if (m_vPos.Equals(m_vLastPos)) m_bIdle = 1;  // stuck
  m_vLastPos = m_vPos;
  m_vLastRot = m_vRot;
  if (m_pBullet != nullptr) {
    if (m_nKind == kSpinningKind) m_pBullet->SetRotation(-m_vRot.x, m_vRot.y, m_vRot.z + m_fSpin);
    __VYRVMHMODEL* model = m_pBullet->Model();
    if (model != nullptr && model->frame_count > 0) {
      // Rewritten each frame, so a SetScale during the flight shows at once.
      model->frames[0].local._11 = m_vScale.x + 1.0f;
      model->frames[0].local._22 = m_vScale.y + 1.0f;
      model->frames[0].local._33 = m_vScale.z + 1.0f;
    }
  }
  m_fFlown += m_vStep.Length();
  // At speed 20 the limit of 100 units is reached after about five seconds. m_vLastPos already
  // holds this frame's position here.
  if (m_fFlown > ROCKET_ARM_FLIGHT || m_vLastPos.y < kFloor) EndFlight();
}

void zyvRocketArm::EndFlight() {
  // A flight that meets nothing still ends with the plain hit effect and its sound.
  if (m_pFxHit != nullptr) StartPair(m_pFxHit, nullptr, m_vPos, Vec3(m_vRot.x, m_vRot.y, 0.0f));
  m_bIdle = 1;
}

int zyvRocketArm::Update(float seconds) {
  const Vec3 angles(m_vRot.x, m_vRot.y + kPi, m_vRot.z);
  Matrix turn;
  MatrixRotationYawPitchRoll(&turn, &angles);
  const Vec3 ahead(0.0f, 0.0f, 1.0f);
  Vec3TransformNormal(&m_vStep, &ahead, &turn);
  Vec3Scale(&m_vStep, seconds * m_fSpeed, &m_vStep);
  // Zero speed or a frame of zero seconds gives no step and ends the flight, here without an
  // effect.
  if (m_vStep.Equals(Vec3())) m_bIdle = 1;
  // Tested before Fly so that the bullet is not moved past what it struck. Effects started by the
  // hit are first stepped on the next Update.
  if (!m_bIdle && m_pWorld != nullptr && IsLocal() && TestHit(seconds)) return 1;
  if (!m_bIdle) {
    Fly(seconds);
    if (m_bIdle) return 1;
  }
  // Also reached in flight, so the effects of an earlier hit play on while the arm is under way
  // again.
  if (!m_bFxIdle) m_bFxIdle = UpdateFxSets(seconds) ? 0 : 1;
  return 1;
}

int zyvRocketArm::UpdateFxSets(float seconds) {
  bool any_set = false, running = false;
  for (zyvStaticSpriteFX_EX** set : FxSets()) {
    if (*set == nullptr) continue;
    any_set = true;
    (*set)->UpdateAll(seconds);
    for (const zyvStaticSpriteFX* sprite : (*set)->m_vSprites) running = running || !sprite->m_bFinished;
  }
  // With no set loaded the answer is 1, so m_bFxIdle stays 0 until there are sets to judge by.
  return running || !any_set ? 1 : 0;
}

int zyvRocketArm::Render(float seconds) {
  if (!m_bIdle && m_pBullet != nullptr) m_pBullet->Render(seconds);
  // Finished sprites draw nothing; the sets would only leave depth writes on.
  if (m_bFxIdle) {
    VYRTurnZWrite(1);
    return 1;
  }
  for (zyvStaticSpriteFX_EX** set : FxSets())
    if (*set != nullptr) (*set)->RenderAll(seconds);
  return 1;
}

// The receiving side of a hit: it sends nothing and does not test the ray. The arm comes to rest
// even when there is no world to show the hit in.
void zyvRocketArm::ApplyHit(INT key, INT id, float x, float y, float z) {
  if (m_pWorld != nullptr) {
    zyvActor* target = m_pLink != nullptr ? m_pLink->FindTarget(key, id) : nullptr;
    Vec3 point(x, y, z);
    // A cube's push comes with its own message.
    const bool cube = key >= kFirstCubeNetKey && key <= kLastCubeNetKey;
    // m_vStep is the movement of the last Update, so it gives the flight's direction with a length
    // that depends on that frame's time.
    if (target != nullptr && !cube) target->OnHit(this, &point, &m_vStep);
    ShowHitEffect(target, point, Vec3());
  }
  m_bIdle = 1;
}

void zyvRocketArm::StartPair(zyvStaticSpriteFX_EX* first, zyvStaticSpriteFX_EX* second, const __KZVECTOR& point,
                             const __KZVECTOR& rotation) {
  // Update and Render skip the sets while this flag is 1; a set started without clearing it would
  // stay frozen and unseen.
  m_bFxIdle = 0;
  if (first != nullptr) {
    first->StartAll(point.x, point.y, point.z, rotation.x, rotation.y, rotation.z);
    // Played after StartAll so that the first sprite is already at the hit point. An empty set has
    // no first position to give, and the second set is silent.
    if (g_pSoundManager != nullptr && !first->m_vSprites.empty())
      g_pSoundManager->Play(ROCKET_ARM_HIT_SOUND, first->GetFirstPosition(), nullptr, 0);
  }
  if (second != nullptr) second->StartAll(point.x, point.y, point.z, rotation.x, rotation.y, rotation.z);
}

void zyvRocketArm::ShowPlayerHit(const __KZVECTOR& point, const __KZVECTOR& rotation) {
  switch (m_nWeapon) {
    case 1:
    case 4:
    case 6:
      // Moves on before use and wraps round: the first hit takes set 1, and after set 5 comes (5 +
      // 1) % 6 = 0.
      m_nDaIndex = (m_nDaIndex + 1) % ROCKET_ARM_DA_SETS;
      StartPair(m_pFxTextDa[m_nDaIndex], nullptr, point, rotation);
      return;
    case 2:
    case 9:
      StartPair(m_pFxBlast, m_pFxTextBoom, point, rotation);
      return;
    case 3:
      StartPair(m_pFxHit, m_pFxTextCold, point, rotation);
      return;
    case 5:
      StartPair(m_pFxHit, m_pFxTextPang, point, rotation);
      return;
    case 7:
    case 11:
      StartPair(m_pFxHit, m_pFxTextHot, point, rotation);
      return;
    default:
      StartPair(m_pFxHit, m_pFxTextHit, point, rotation);
      return;
  }
}

void zyvRocketArm::ShowHitEffect(zyvActor* target, const __KZVECTOR& point, const __KZVECTOR& rotation) {
  if (AsMatchCharacter(target) == nullptr) {
    StartPair(IsSmallHitWeapon(m_nWeapon) ? m_pFxHitSmall : m_pFxHit, nullptr, point, rotation);
    return;
  }
  const StruckPlayer look = m_pLink != nullptr ? m_pLink->DescribePlayer(target) : StruckPlayer();
  // A shield replaces the weapon's own effect and word altogether.
  if (!look.bShield) {
    ShowPlayerHit(point, rotation);
    return;
  }
  if (m_pFxShield == nullptr) return;
  // Grown is asked first, so a player reported as both grown and shrunk gets the scale of 3.
  m_pFxShield->SetScaleAll(look.bGrown ? kShieldGrown : look.bShrunk ? kShieldShrunk : kShieldNormal);
  StartPair(m_pFxShield, nullptr, point, rotation);
}

// Leaves every pointer null, so a second Close or the destructor afterwards finds nothing to free.
// Setup is needed before the arm can show anything again.
void zyvRocketArm::Close() {
  DropBullets(nullptr);
  m_bIdle = 1;
  for (zyvStaticSpriteFX_EX** set : FxSets()) {
    delete *set;  // releases its sprites
    *set = nullptr;
  }
}
