/*
 * Plays two short mesh flashes: a punch flash in one of six variants and a flash hung on a
 * character's forearms. For the punch, Create loads the parts hidden, Fire places and launches the
 * current variant's parts, Update sets their scale from one clock before updating them, and Render
 * draws them. The variant is worked out from m_nKind at each use, so a new kind takes effect at
 * once, even during a flash. ArmChangeFx runs the same cycle through Start, with scale curves that
 * its parts step themselves. Both classes own their parts and must be created before they are
 * started.
 */
#include "fx/zyvpunchef.h"

#include <new>

#include "fx/fxlinks.h"
#include "fx/fxmath.h"
#include "kzzga.h"
#include "shell/resourceobject.h"
#include "vyr.h"

namespace {

constexpr char kArchive[] = ".\\Effects\\PunchEffect.zga";
constexpr char kFolder[] = ".\\Effects\\";
constexpr char kNormalMesh1[] = ".\\Effects\\punch_n_ef01.vmh";
constexpr char kNormalMesh2[] = ".\\Effects\\punch_n_ef02.vmh";
constexpr char kIceMesh1[] = ".\\Effects\\punch_ice_ef01.vmh";
constexpr char kIceMesh2[] = ".\\Effects\\punch_ice_ef02.vmh";
constexpr char kPowerMesh1[] = ".\\Effects\\punch_pow_ef01.vmh";
constexpr char kPowerMesh2[] = ".\\Effects\\punch_pow_ef02.vmh";
constexpr char kFourShotMesh[] = ".\\Effects\\punch_4s_ef01.vmh";
constexpr char kSniperMesh[] = ".\\Effects\\punch_snip_ef.vmh";
constexpr char kHeroMesh1[] = ".\\Effects\\punch_hero_ef01.vmh";
constexpr char kHeroMesh2[] = ".\\Effects\\punch_hero_ef02.vmh";
constexpr char kNormalPicture1[] = ".\\Effects\\punch_n_ef01.png";
constexpr char kNormalPicture2[] = ".\\Effects\\punch_n_ef02.png";

constexpr float kHeroHeight = 2.5f;
constexpr int kAlphaReference = 30;

// A point turned as a row vector: p x R.
Vec3 TurnRow(const __KZVECTOR& p, const __KZMATRIX& r) {
  // Reads the 3x3 part of the matrix alone, so a translation in it would have no effect.
  return Vec3(p.x * r._11 + p.y * r._21 + p.z * r._31, p.x * r._12 + p.y * r._22 + p.z * r._32,
              p.x * r._13 + p.y * r._23 + p.z * r._33);
}

Vec3 Turned(const Vec3& offset, float rx, float ry, float rz) {
  __KZMATRIX rotation;
  MatrixFromEulerAngles(&rotation, rx, ry, rz);
  return TurnRow(offset, rotation);
}

// Null means just that the allocation failed; the result of LoadMesh is not looked at. The caller
// owns the part and must both release and delete it, as the two FreeParts methods do.
zyvMeshEffect* LoadPart(__KZZGA* archive, const char* mesh) {
  auto* part = new (std::nothrow) zyvMeshEffect();
  if (part != nullptr) part->LoadMesh(archive, mesh, kFolder);
  return part;
}

// The holder is given up through its Release alone, with no delete after it, unlike the mesh
// parts.
TextureResource* LoadPicture(__KZZGA* archive, const char* file) {
  auto* holder = new (std::nothrow) TextureResource();
  if (holder != nullptr) holder->Load(archive, file, 0);
  return holder;
}

// Clears the draw switch and nothing else: the part keeps its run, scale and texture, and Update
// still steps it while the flash lasts.
void Hide(zyvMeshEffect* part) {
  if (part != nullptr) part->m_bVisible = 0;
}

// A missing holder binds a null texture instead of leaving the previous one in place.
void Bind(zyvMeshEffect* part, TextureResource* holder) {
  if (part != nullptr) part->SetDiffuseTexture(holder != nullptr ? holder->GetHandle() : nullptr);
}

// One row of the start table; row i belongs to part i of VariantParts.
struct PartLaunch {
  Vec3 point;
  float life;
  int alpha;
  int fade_mode;
};

// Where and how each part of a variant starts, in the order of its parts. Built as the
// result rather than assigned to an empty vector, which GCC's release build mistakes
// for a copy into a null buffer.
std::vector<PartLaunch> PartLaunches(PunchVariant variant, const Vec3& left, const Vec3& right,
                                     const Vec3& high_centre) {
  // The number of rows must equal the number of parts VariantParts returns for the same variant
  // (1, 2, 1, or 4 for ice, hero and normal), because Fire indexes this list by part without
  // checking its length. A part added to one switch needs a row in the other.
  switch (variant) {
    case PUNCH_FOUR_SHOT:
      return {{high_centre, 0.25f, 255, 0}};
    case PUNCH_POWER:
      return {{high_centre, 0.25f, 255, 0}, {high_centre, 0.25f, 255, 1}};
    case PUNCH_SNIPER:
      return {{right, 0.25f, 255, 0}};
    case PUNCH_ICE:
    case PUNCH_HERO:
    case PUNCH_NORMAL:
      break;
  }
  // Ice, hero and normal share these rows. Parts 0 and 1 are the short, fainter left and right
  // pair; parts 2 and 3 are the pair that lasts 0.4 s, up to the end of the flash.
  return {{left, 0.25f, 180, 0}, {right, 0.25f, 180, 0}, {left, 0.4f, 255, 1}, {right, 0.4f, 255, 1}};
}

}  // namespace

PunchVariant PunchVariantOfKind(int kind) {
  switch (kind) {
    case 1:
    case 4:
    case 6:
      return PUNCH_FOUR_SHOT;
    case 2:
    case 9:
      return PUNCH_POWER;
    case 3:
      return PUNCH_ICE;
    case 5:
      return PUNCH_SNIPER;
    case PUNCH_KIND_HERO:
      return PUNCH_HERO;
    default:
      return PUNCH_NORMAL;
  }
}

// Does nothing more after Release, which has already nulled the slots.
zyvPunchEffect::~zyvPunchEffect() { FreeParts(); }

// Overwrites the part slots without freeing them, so call Release before creating a second time.
zyvActor* zyvPunchEffect::Create() {
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kArchive);
  // Left and right use the same mesh file but need a part each, since position, scale and fade
  // clock live in the part.
  const char* const normal[4] = {kNormalMesh1, kNormalMesh1, kNormalMesh2, kNormalMesh2};
  const char* const ice[4] = {kIceMesh1, kIceMesh1, kIceMesh2, kIceMesh2};
  const char* const hero[4] = {kHeroMesh1, kHeroMesh1, kHeroMesh2, kHeroMesh2};
  for (int i = 0; i < 4; ++i) {
    m_apNormal[i] = LoadPart(archive, normal[i]);
    m_apIce[i] = LoadPart(archive, ice[i]);
    m_apHero[i] = LoadPart(archive, hero[i]);
  }
  m_apPower[0] = LoadPart(archive, kPowerMesh1);
  m_apPower[1] = LoadPart(archive, kPowerMesh2);
  m_pFourShot = LoadPart(archive, kFourShotMesh);
  m_pSniper = LoadPart(archive, kSniperMesh);
  m_apNormalTexture[0] = LoadPicture(archive, kNormalPicture1);
  m_apNormalTexture[1] = LoadPicture(archive, kNormalPicture2);
  KZCloseZGA(archive);
  // A new part has m_bVisible at 1, so the parts are switched off here to keep them from showing
  // before the first Fire.
  SetActive(0);
  return zyvActor::Create();
}

// Can be called repeatedly. AllParts hands out copies of the pointers, so deleting through it
// leaves the members dangling until the loop below nulls them one by one. A new part member must
// be added to both lists.
void zyvPunchEffect::FreeParts() {
  for (zyvMeshEffect* part : AllParts()) {
    if (part == nullptr) continue;
    part->Release();
    delete part;
  }
  for (zyvMeshEffect** slot : {&m_apNormal[0], &m_apNormal[1], &m_apNormal[2], &m_apNormal[3], &m_apIce[0], &m_apIce[1],
                               &m_apIce[2], &m_apIce[3], &m_apPower[0], &m_apPower[1], &m_pFourShot, &m_pSniper,
                               &m_apHero[0], &m_apHero[1], &m_apHero[2], &m_apHero[3]})
    *slot = nullptr;
  for (TextureResource*& holder : m_apNormalTexture) {
    if (holder != nullptr) holder->Release();
    holder = nullptr;
  }
}

int zyvPunchEffect::Release() {
  FreeParts();
  return zyvActor::Release();
}

std::vector<zyvMeshEffect*> zyvPunchEffect::AllParts() const {
  return {m_apNormal[0], m_apNormal[1], m_apNormal[2], m_apNormal[3], m_apIce[0],  m_apIce[1],
          m_apIce[2],    m_apIce[3],    m_apPower[0],  m_apPower[1],  m_pFourShot, m_pSniper,
          m_apHero[0],   m_apHero[1],   m_apHero[2],   m_apHero[3]};
}

// The order matters twice: Fire pairs it with PartLaunches, and Render draws in it. Entries can be
// null when an allocation failed, so callers test each one.
std::vector<zyvMeshEffect*> zyvPunchEffect::VariantParts() const {
  switch (Variant()) {
    case PUNCH_FOUR_SHOT:
      return {m_pFourShot};
    case PUNCH_POWER:
      return {m_apPower[0], m_apPower[1]};
    case PUNCH_ICE:
      return {m_apIce[0], m_apIce[1], m_apIce[2], m_apIce[3]};
    case PUNCH_SNIPER:
      return {m_pSniper};
    case PUNCH_HERO:
      return {m_apHero[0], m_apHero[1], m_apHero[2], m_apHero[3]};
    case PUNCH_NORMAL:
      break;
  }
  return {m_apNormal[0], m_apNormal[1], m_apNormal[2], m_apNormal[3]};
}

// Hides the parts of every variant first, because m_nKind may have changed since the last call and
// the former variant's parts would otherwise stay switched on. Pass 1 to run a flash: Update
// advances the clock for exactly that value.
void zyvPunchEffect::SetActive(int flag) {
  m_bActive = flag;
  for (zyvMeshEffect* part : AllParts()) Hide(part);
  for (zyvMeshEffect* part : VariantParts())
    if (part != nullptr) part->m_bVisible = flag;
}

void zyvPunchEffect::Fire(float px, float py, float pz, float rx, float ry, float rz, float sx, float sy, float sz,
                          void* target) {
  float distance = 0.5f;
  if (m_nWeaponClass == PUNCH_WEAPON_CLASS_LARGE) {
    sx = sy = sz = 1.6f;
    distance = 1.0f;
  }
  // Kept for the whole flash, because StepVariant scales from this value on each update.
  m_vFireScale = Vec3(sx, sy, sz);
  const Vec3 offset(0.0f, 0.0f, -distance * sy);
  // The side points come from turning the same offset 1.0 further each way about ry, which spreads
  // the pair around the arm.
  const Vec3 to_left = Turned(offset, rx, ry + 1.0f, rz);
  const Vec3 to_right = Turned(offset, rx, ry - 1.0f, rz);
  const Vec3 to_centre = Turned(offset, rx, ry, rz);
  const Vec3 centre(px + to_centre.x, py + to_centre.y, pz + to_centre.z);
  const float height = centre.y + 0.6f * sy;
  // The side points take one common height rather than their own turned y, so the pair stays level
  // when the arm is tilted. For the hero that height is a fixed world value that ignores py.
  const float side_height = Variant() == PUNCH_HERO ? kHeroHeight : height;
  const Vec3 left(px + to_left.x, side_height, pz + to_left.z);
  const Vec3 right(px + to_right.x, side_height, pz + to_right.z);
  const Vec3 high_centre(centre.x, height, centre.z);

  SetActive(1);
  m_fTimer = 0.0f;

  const std::vector<PartLaunch> launches = PartLaunches(Variant(), left, right, high_centre);
  const std::vector<zyvMeshEffect*> parts = VariantParts();
  for (size_t i = 0; i < parts.size(); ++i) {
    zyvMeshEffect* part = parts[i];
    if (part == nullptr) continue;
    const PartLaunch& launch = launches[i];
    // No direction and no speed: the part stays at its point for the length of its life.
    part->Launch(launch.point.x, launch.point.y, launch.point.z, 0, 0, 0, launch.life, 0, 0);
    part->SetAlpha(kAlphaReference, launch.alpha, launch.fade_mode);
    part->SetRotation(rx, ry, rz);
    // These two start at plain size; the fire scale reaches them with the first StepVariant.
    if (Variant() == PUNCH_FOUR_SHOT || Variant() == PUNCH_SNIPER) part->SetScale(1, 1, 1);
  }
  // StepVariant moves the front pair to the second picture late in the flash, so a new flash has
  // to put the first one back.
  if (Variant() == PUNCH_NORMAL) {
    Bind(m_apNormal[0], m_apNormalTexture[0]);
    Bind(m_apNormal[1], m_apNormalTexture[0]);
  }

  // A normal match has no aim target, and then no counter is registered.
  AimHitCounter* counter = GetAimHitCounter();
  if (m_bAimCounter && target == nullptr && counter != nullptr) counter->CountHit();
}

// The factor applies to the fire scale, not to the part's present scale, so repeated calls do not
// build up. A factor of 2.05 at a fire scale of 1.6 gives 3.28.
void zyvPunchEffect::ScalePart(zyvMeshEffect* part, float factor) {
  if (part != nullptr) part->SetScale(m_vFireScale.x * factor, m_vFireScale.y * factor, m_vFireScale.z * factor);
}

// Sizes depend on the time since Fire and not on the frame length. The front parts grow by g, from
// 1 to 2.05 at 0.15 s; the back parts grow by k, from 1 to 4.6 at 0.4 s. Branches that do nothing
// late in the flash leave the last size standing until Update hides the parts.
void zyvPunchEffect::StepVariant(float t) {
  const float g = 1.0f + 7.0f * t;
  const float k = 1.0f + 9.0f * t;
  switch (Variant()) {
    case PUNCH_FOUR_SHOT:
      if (t < 0.06f)
        ScalePart(m_pFourShot, 1.0f);
      else
        Hide(m_pFourShot);
      break;
    case PUNCH_POWER:
      // The front mesh goes at 0.2 s while the back one keeps growing to the end.
      if (t < 0.2f)
        ScalePart(m_apPower[0], g);
      else
        Hide(m_apPower[0]);
      ScalePart(m_apPower[1], k);
      break;
    case PUNCH_ICE:
      if (t < 0.15f) {
        ScalePart(m_apIce[0], g);
        ScalePart(m_apIce[1], g);
      } else if (t < 0.4f) {
        Hide(m_apIce[0]);
        Hide(m_apIce[1]);
      }
      if (t < 0.4f) {
        ScalePart(m_apIce[2], k);
        ScalePart(m_apIce[3], k);
      }
      break;
    case PUNCH_SNIPER:
      if (t <= 0.09f)
        ScalePart(m_pSniper, 1.0f);
      else
        Hide(m_pSniper);
      break;
    case PUNCH_HERO:
      // The hero grows less than the others: at 0.1 s the front pair is at 1.7 x 0.8 = 1.36 and
      // the back pair at 1.9 x 0.7 = 1.33. From 0.35 s the back pair holds its size.
      if (t < 0.2f) {
        ScalePart(m_apHero[0], g * 0.8f);
        ScalePart(m_apHero[1], g * 0.8f);
      } else if (t < 0.35f) {
        Hide(m_apHero[0]);
        Hide(m_apHero[1]);
      }
      if (t < 0.35f) {
        ScalePart(m_apHero[2], k * 0.7f);
        ScalePart(m_apHero[3], k * 0.7f);
      }
      break;
    case PUNCH_NORMAL:
      // The front pair grows until 0.15 s, shows the second picture at its last size until 0.2 s,
      // and is then hidden while the back pair grows on.
      if (t < 0.15f) {
        SetActive(1);
        ScalePart(m_apNormal[0], g);
        ScalePart(m_apNormal[1], g);
      } else if (t < 0.2f) {
        Bind(m_apNormal[0], m_apNormalTexture[1]);
        Bind(m_apNormal[1], m_apNormalTexture[1]);
      } else if (t < 0.4f) {
        Hide(m_apNormal[0]);
        Hide(m_apNormal[1]);
      }
      if (t < 0.4f) {
        ScalePart(m_apNormal[2], k);
        ScalePart(m_apNormal[3], k);
      }
      break;
  }
}

int zyvPunchEffect::Update(float seconds) {
  if (m_bActive == 1) {
    m_fTimer += seconds;
    const float t = m_fTimer;
    StepVariant(t);
    for (zyvMeshEffect* part : VariantParts())
      if (part != nullptr) part->Update(seconds);
    if (t >= PUNCH_FLASH_TIME) SetActive(0);
  }
  return zyvActor::Update(seconds);
}

// Does not test m_bActive; an ended flash stays unseen because its parts are switched off. Depth
// writes and culling are left at 1 and 3, not at whatever they were before, so callers must expect
// those values.
int zyvPunchEffect::Render(float seconds) {
  VYRTurnZWrite(0);
  VYRTurnCulling(1);
  for (zyvMeshEffect* part : VariantParts())
    if (part != nullptr) part->Render(seconds);
  VYRTurnZWrite(1);
  VYRTurnCulling(3);
  return 1;
}

// ---- ArmChangeFx ----

namespace {

constexpr char kArmChangeArchive[] = ".\\Effects\\wchange.zga";
constexpr char kArmChangeMesh[] = ".\\Effects\\wchange.vmh";
// Same order as m_apPart: right, then left.
const char* const kForearms[2] = {"Bip01_R_Forearm", "Bip01_L_Forearm"};

// The part's frame "Point01" takes the character's frame as its parent.
void Hang(zyvMeshEffect* part, __VYRVMHMODEL* character, const char* frame_name) {
  // The link is to the live matrix inside the character's frame, not to a copy, so the character's
  // model must outlive the hanging or the part must be hung again. If either frame is missing, the
  // part keeps the link it had.
  __VYRVMHFRAME* point = zyvActor::MeshFindFrame(part->Model(), "Point01");
  __VYRVMHFRAME* frame = zyvActor::MeshFindFrame(character, frame_name);
  if (point == nullptr || frame == nullptr) return;
  point->parent = frame;
  point->parent_matrix = &frame->world;
}

}  // namespace

ArmChangeFx::~ArmChangeFx() { FreeParts(); }

zyvActor* ArmChangeFx::Create() {
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kArmChangeArchive);
  // The right part shrinks from 1.5 to 0.1 in a second, the left one follows the cosine.
  const int modes[2] = {2, 5};
  for (int i = 0; i < 2; ++i) {
    m_apPart[i] = LoadPart(archive, kArmChangeMesh);
    if (m_apPart[i] == nullptr) continue;
    m_apPart[i]->SetAlpha(0, 255, 0);
    // The mode is stored in the part, and Start reads it back from there.
    m_apPart[i]->SetScaleAnim(0.1f, 1.5f, modes[i], 1.0f, 1, 1, 1);
  }
  KZCloseZGA(archive);
  return zyvActor::Create();
}

void ArmChangeFx::FreeParts() {
  for (zyvMeshEffect*& part : m_apPart) {
    if (part == nullptr) continue;
    part->Release();
    delete part;
    part = nullptr;
  }
}

int ArmChangeFx::Release() {
  FreeParts();
  m_pCharacter = nullptr;
  return zyvActor::Release();
}

// Rearms both parts for any character; the earlier one is simply replaced. The pointer is borrowed
// and must stay valid while the flash runs, because Update reads it each frame. With a null
// character the parts are launched at a default position and stay there.
void ArmChangeFx::Start(zyvActor* character) {
  m_pCharacter = character;
  const Vec3 at = character != nullptr ? character->m_vPosition : Vec3();
  for (int i = 0; i < 2; ++i) {
    zyvMeshEffect* part = m_apPart[i];
    if (part == nullptr) continue;
    // Setting the curve again puts the scale back to its start, 1.5 for both modes; otherwise a
    // second run would go on from where the last one stopped.
    part->SetScaleAnim(0.1f, 1.5f, part->m_nScaleMode, 1.0f, 1, 1, 1);
    // A life of 0 is unlimited, so m_fClock ends the run and not the parts.
    part->Launch(at.x, at.y, at.z, 0, 0, 0, 0, 0, 0);
    if (character != nullptr && character->Model() != nullptr) Hang(part, character->Model(), kForearms[i]);
  }
  m_fClock = 0.0f;
  m_bActive = 1;
}

int ArmChangeFx::Update(float seconds) {
  if (m_bActive) {
    m_fClock += seconds;
    for (zyvMeshEffect* part : m_apPart) {
      if (part == nullptr) continue;
      if (m_pCharacter != nullptr) {
        // Position and drawn rotation are copied before the part's update, so that the matrix
        // built there follows the character in the same frame.
        part->SetPosition(m_pCharacter->m_vPosition.x, m_pCharacter->m_vPosition.y, m_pCharacter->m_vPosition.z);
        Vec3 turn;
        m_pCharacter->GetDrawnRotation(&turn);
        part->SetRotation(turn.x, turn.y, turn.z);
      }
      part->Update(seconds);
    }
    // The parts are not switched off here; Render stops drawing them because it tests m_bActive.
    if (m_fClock >= ARM_CHANGE_TIME) m_bActive = 0;
  }
  return zyvActor::Update(seconds);
}

int ArmChangeFx::Render(float seconds) {
  if (!m_bActive) return 0;
  int drawn = 0;
  for (zyvMeshEffect* part : m_apPart)
    if (part != nullptr) drawn += part->Render(seconds);
  return drawn;
}
