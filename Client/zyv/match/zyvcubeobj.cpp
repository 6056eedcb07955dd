/*
 * Carries one cube through its whole life on the field: struck, sliding, bouncing, falling,
 * cracking, breaking and exploding. A strike comes in through OnHit for one made on this machine
 * and through Push for one reported by message; both choose a velocity along one axis and a
 * target, and Update then does the moving frame by frame. Update works on a copy of the position,
 * lets the slide and then the fall change it, and stores it through PlaceInCell, so position, cell
 * and the field's index move together. The outcome of a slide is decided where the credited
 * character is the local player and sent from there; elsewhere it waits as a pending report until
 * the cube is at rest. Anything that alters a resting cube has to call Wake, or the field would
 * not step it again.
 */
#include "match/zyvcubeobj.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "fx/zyvcubeexplo.h"
#include "match/cubesparkfx.h"
#include "match/matchlink.h"
#include "match/zyvcube.h"
#include "match/zyvmap.h"
#include "net/matchsender.h"
#include "shell/resourceobject.h"
#include "shell/soundmanager.h"
#include "shell/worldquery.h"

namespace {

constexpr float kTouchMaxTravel = 20.0f;
// Seconds a bounce is held in place before the slide goes on; StepBounce is what waits for it.
constexpr float kTouchWait = 0.2f;
constexpr float kHitPointBackOff = 0.1f;
constexpr float kObstacleProbe = 0.9f;
constexpr float kSlideProbe = 1.0f;
constexpr float kFallProbeDepth = 0.8f;
constexpr float kFloorHeight = 1.0f;
constexpr float kGravity = 9.8f;
constexpr float kFallFactor = 1.5f;
constexpr float kBreakLength = 0.5f;
constexpr float kPulseFlip = 0.1f;
constexpr float kBlinkStep = 0.2f;
const char* const kSparkMesh = ".\\Effects\\qube_spark.vmh";

Vec3 AsVec3(const __KZVECTOR& v) { return Vec3(v.x, v.y, v.z); }

bool IsZero(const __KZVECTOR& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Zero counts as positive, so the result is never 0 and a chosen axis always has length 1.
float SignOf(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

// Honest peers send a unit axis; anything else is taken as its dominant one.
Vec3 DominantAxis(const __KZVECTOR& direction) {
  // An infinite or not-a-number x or z gives no direction at all; y is not looked at, since cubes
  // are only pushed level.
  if (!(std::isfinite(direction.x) && std::isfinite(direction.z))) return Vec3();
  // On a tie z wins: (0.5, 0, -0.5) becomes (0, 0, -1), and (-0.8, 0, 0.3) becomes (-1, 0, 0).
  if (std::fabs(direction.x) > std::fabs(direction.z)) return Vec3(SignOf(direction.x), 0.0f, 0.0f);
  if (direction.z != 0.0f) return Vec3(0.0f, 0.0f, SignOf(direction.z));
  return Vec3();
}

}  // namespace

int CubeBreakSound(INT kind) {
  switch (kind) {
    case 6:
      return 66;
    case 8:
      return 241;
    case 9:
      return 67;
    default:
      return 65;
  }
}

CubeRocketArm* AsRocketArm(zyvActor* actor) {
  if (actor == nullptr || !actor->IsKindOf(&classzyvRocketArm)) return nullptr;
  return dynamic_cast<CubeRocketArm*>(actor);
}

void LoadCubeSparkMesh(zyvActor* actor) {
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, ".\\Effects\\qube_spark.zga");
  actor->LoadMesh(archive, kSparkMesh, ".\\Effects\\");
  KZCloseZGA(archive);
}

zyvCubeObj::zyvCubeObj() = default;

// DeleteEffects nulls whatever it frees, so a Release before the destructor does not free anything
// twice.
zyvCubeObj::~zyvCubeObj() { DeleteEffects(); }

int zyvCubeObj::IsKindOf(const ClassInfo* target) const { return classzyvCubeObj.IsA(target); }

// The textures, the initial state and the shared effect meshes must be set before this: an empty
// texture slot is skipped without a word, and MakeEffects hands the mesh store on as it finds it.
zyvActor* zyvCubeObj::Create() {
  MakeEffects();
  if (m_nState < CUBE_PPL) ShowLevelTexture();
  SetAnimation(CUBE_MOTION_IDLE, 1, 0, 1);
  return zyvDynamicObject::Create();
}

// Overwrites the three effect pointers without freeing them, so on a cube that already has effects
// DropEffectObjects must run first. Each allocation may fail and leave its pointer null, which is
// why the users of the effects test for it.
void zyvCubeObj::MakeEffects() {
  m_pBeam = new (std::nothrow) zyvCubeExploM();
  if (m_pBeam != nullptr) {
    m_pBeam->m_nBeamKind = 0;
    m_pBeam->m_pMeshes = m_pExploMeshes;
    m_pBeam->Create();
  }
  m_pExplosion = new (std::nothrow) zyvCubeExplo();
  if (m_pExplosion != nullptr) {
    m_pExplosion->m_pMeshes = m_pExploMeshes;
    m_pExplosion->SetFiles(nullptr, nullptr);
  }
  m_pSpark = new (std::nothrow) CubeSparkFx();
  if (m_pSpark != nullptr) {
    m_pSpark->Create();
    // The mesh is cloned from the shared spark; only when that fails does this cube read the file
    // itself.
    if (!CloneSparkMesh()) LoadCubeSparkMesh(m_pSpark);
    m_pSpark->m_pFollow = this;
  }
}

void zyvCubeObj::DeleteEffects() {
  for (TextureResource*& texture : m_pTextures) {
    if (texture != nullptr) texture->Release();
    texture = nullptr;
  }
  DropEffectObjects();
}

void zyvCubeObj::DropEffectObjects() {
  if (m_pSpark != nullptr) m_pSpark->Release();
  delete m_pSpark;
  m_pSpark = nullptr;
  if (m_pExplosion != nullptr) m_pExplosion->Release();
  delete m_pExplosion;
  m_pExplosion = nullptr;
  if (m_pBeam != nullptr) m_pBeam->Release();
  delete m_pBeam;
  m_pBeam = nullptr;
}

// The handle on the model's first resource, or null without a model. It is read back from the
// mesh, so it is what the cube shows now and not what its state would call for.
void* zyvCubeObj::ShownTexture() const {
  const __VYRVMHMODEL* model = Model();
  return model != nullptr && model->resource_count > 0 ? model->resources[0].textures[0] : nullptr;
}

// The members a cube's life changes; its cell goes back through SetCell, which keeps
// the field's index in step.
const LoadedMembers<zyvCubeObj>& zyvCubeObj::LoadedMembersOfCube() {
  // One list serves both keeping and restoring. A new member that changes during play must be
  // added here, or its last value survives a reset.
  static const LoadedMembers<zyvCubeObj> members = {
      {&zyvCubeObj::m_bDisabled, &zyvCubeObj::m_bLoose, &zyvCubeObj::m_bPending, &zyvCubeObj::m_nState,
       &zyvCubeObj::m_bCellPointKnown, &zyvCubeObj::m_bBreakSound, &zyvCubeObj::m_bPushed, &zyvCubeObj::m_nBlinkIndex,
       &zyvCubeObj::m_nKindFlag, &zyvCubeObj::m_nPendingState, &zyvCubeObj::m_nPrevCell},
      {&zyvCubeObj::m_nCellInfo, &zyvCubeObj::m_nPrevLayer},
      {&zyvCubeObj::m_fWaitTime, &zyvCubeObj::m_fMoveRange, &zyvCubeObj::m_fMaxTravel, &zyvCubeObj::m_fFallTime,
       &zyvCubeObj::m_fFallSpeed, &zyvCubeObj::m_fBlinkTimer, &zyvCubeObj::m_fBreakTime, &zyvCubeObj::m_fPulseTime},
      {&zyvCubeObj::m_vVelocity, &zyvCubeObj::m_vTarget, &zyvCubeObj::m_vPulseSpeed, &zyvCubeObj::m_vPendingPos,
       &zyvCubeObj::m_vPushLock, &zyvCubeObj::m_vPosition, &zyvCubeObj::m_vRotation, &zyvCubeObj::m_vScale}};
  return members;
}

// Call once the cube stands finished on its spawn place; ResetToLoaded can only give back what was
// kept here. The shown texture is kept apart because it belongs to the mesh and is no member of
// the list.
void zyvCubeObj::KeepLoaded() {
  m_Loaded.Keep(*this, LoadedMembersOfCube());
  m_pLoadedTexture = ShownTexture();
}

void zyvCubeObj::ResetToLoaded() {
  // An effect that ran (or, for the beam, ran out and went) is made anew, as Create made it.
  if (m_bEffectsStarted || m_pBeam == nullptr) {
    DropEffectObjects();
    MakeEffects();
  }
  m_bEffectsStarted = 0;
  m_bEffectsIdle = 0;
  // Comes before the setters below, because they read rotation, scale and position from the
  // members restored here.
  m_Loaded.Restore(this, LoadedMembersOfCube());
  // The owner is not in the member list; left set, it would credit the last match's player with
  // the next break.
  m_pOwner = nullptr;
  // The actor takes the restored place anew.
  SetRotation(m_vRotation.x, m_vRotation.y, m_vRotation.z);
  SetScale(m_vScale.x, m_vScale.y, m_vScale.z);
  SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
  const CubeCell at = CellOf(m_vPosition);
  // The cell members still hold the place where the cube ended, so SetCell sees a difference and
  // reports the move.
  SetCell(at.layer, at.cell);
  SetDiffuseTexture(m_pLoadedTexture);
  SetAnimation(CUBE_MOTION_IDLE, 1, 0, 1);
}

int zyvCubeObj::Release() {
  DeleteEffects();
  return zyvActor::Release();
}

// The state decides which files are read and into which slots, so it must be set first. Below
// state 5, slot 0 takes A, slot 1 takes B and slots 2 to 9 take C01 to C08, the range StepPulse
// blinks through. A null prefix leaves the bare suffix as the name.
void zyvCubeObj::LoadTextures(__KZZGA* archive, const char* prefix) {
  char name[64];
  auto load = [&](int slot, const char* suffix) {
    snprintf(name, sizeof(name), "%s%s", prefix != nullptr ? prefix : "", suffix);
    m_pTextures[slot] = TextureResource::CreateFromFile(archive, name, 0);
  };
  char suffix[16];
  if (m_nState < 5) {
    load(0, "A.jpg");
    load(1, "B.jpg");
    for (int i = 1; i <= 8; ++i) {
      snprintf(suffix, sizeof(suffix), "C0%d.jpg", i);
      load(i + 1, suffix);
    }
  } else if (m_nState == CUBE_PPL) {
    for (int i = 1; i <= 8; ++i) {
      snprintf(suffix, sizeof(suffix), "%d.jpg", i);
      load(i - 1, suffix);
    }
  } else if (m_nState >= 7 && m_nState <= 11) {
    load(0, ".jpg");
  }
  ShowTexture(0);
}

// A slot out of range or without a texture leaves the present texture showing.
void zyvCubeObj::ShowTexture(int slot) {
  if (slot < 0 || slot >= CUBE_TEXTURE_SLOTS || m_pTextures[slot] == nullptr) return;
  SetDiffuseTexture(m_pTextures[slot]->GetHandle());
}

// Slots count from 0 and states from 1: state 2 shows slot 1, the B texture.
void zyvCubeObj::ShowLevelTexture() { ShowTexture(m_nState - 1); }

CubeCell zyvCubeObj::CellOf(const __KZVECTOR& position) const {
  return CubeCellOf(position.x, position.y, position.z, m_nGridW, m_nGridD);
}

Vec3 zyvCubeObj::CellCentre(UINT layer, INT cell) const { return CubeCellCentre(layer, cell, m_nGridW, m_nGridD); }

// Tells the field about the new place but does not touch the cell; callers that cross into another
// cell follow with SetCell, as PlaceInCell does.
void zyvCubeObj::SetPosition(float x, float y, float z) {
  Wake();
  zyvDynamicObject::SetPosition(x, y, z);
  if (m_pField != nullptr) m_pField->OnCubePlaced(this);
}

// Changes only the listing, not the position. The members are set before the field is told, so the
// field can read the new cell from the cube and gets the old one as `from`.
void zyvCubeObj::SetCell(UINT layer, INT cell) {
  if (layer == m_nLayer && cell == m_nCell) return;
  const CubeCell from{m_nLayer, m_nCell};
  m_nLayer = layer;
  m_nCell = cell;
  if (m_pField != nullptr) m_pField->OnCubeMoved(this, from);
}

void zyvCubeObj::SnapToCell() {
  const CubeCell at = CellOf(m_vPosition);
  SetCell(at.layer, at.cell);
  const Vec3 centre = CellCentre();
  SetPosition(centre.x, centre.y, centre.z);
}

// Remembers the cell of the last point asked for, so a cube moved to the same spot each frame is
// not computed again. The grid's size is part of the key, since the same point lies in another
// cell on another grid.
CubeCell zyvCubeObj::CellOfMoveTarget(const __KZVECTOR& point) {
  if (!m_bCellPointKnown || m_nCellPointW != m_nGridW || m_nCellPointD != m_nGridD || !m_vCellPoint.Equals(point)) {
    m_CellPointCell = CellOf(point);
    m_bCellPointKnown = 1;
    m_vCellPoint = Vec3(point.x, point.y, point.z);
    m_nCellPointW = m_nGridW;
    m_nCellPointD = m_nGridD;
  }
  return m_CellPointCell;
}

// Answers from the remembered point alone, so false can also mean that the cell was not worked out
// yet. Update then calls PlaceInCell, which fills the memory, and a later frame gets true.
bool zyvCubeObj::StandsInItsCell(const __KZVECTOR& point) const {
  return m_bCellPointKnown && m_vPosition.Equals(point) && m_vCellPoint.Equals(point) && m_nCellPointW == m_nGridW &&
         m_nCellPointD == m_nGridD && m_CellPointCell.layer == m_nLayer && m_CellPointCell.cell == m_nCell;
}

void zyvCubeObj::PlaceInCell(const __KZVECTOR& point, bool record_previous) {
  // A resting cube is moved every frame to where it is: the mesh's node stays as it is.
  if (!m_vPosition.Equals(point)) SetPosition(point.x, point.y, point.z);
  const CubeCell at = CellOfMoveTarget(point);
  // Must run before SetCell overwrites the old cell. Only a real change of cell is recorded, so
  // standing still does not replace the cell SetNetPosition falls back to.
  if (record_previous && (at.layer != m_nLayer || at.cell != m_nCell)) {
    m_nPrevLayer = m_nLayer;
    m_nPrevCell = m_nCell;
  }
  SetCell(at.layer, at.cell);
}

zyvCubeObj* zyvCubeObj::CubeAbove() const {
  return m_pField != nullptr ? m_pField->FindAt(m_nCell, m_nLayer + 1, this) : nullptr;
}

void zyvCubeObj::LoosenCubeAbove() {
  if (zyvCubeObj* above = CubeAbove()) above->SetLoose(1);
}

// A loose cube falls in StepMovement once it no longer slides. Loosening spreads up the stack, one
// layer a call, and ends at the first gap; clearing the flag touches this cube alone.
void zyvCubeObj::SetLoose(INT loose) {
  Wake();
  m_bLoose = loose;
  if (!loose) return;
  // Each cube of the stack loosens the one on it in turn; a stack is at most as high
  // as the cubes of the field.
  LoosenCubeAbove();
}

void zyvCubeObj::SetCameraController(CameraController* camera) {
  m_pCameraController = camera;
  if (m_pExplosion != nullptr) m_pExplosion->m_pCameraController = camera;
}

MatchSender* zyvCubeObj::Sender() const { return m_pField != nullptr ? m_pField->m_pSender : nullptr; }

// Decides which machine speaks for the cube: impacts, settled positions and explosions are sent
// only where this is true, so that one player's push is not reported by everyone.
bool zyvCubeObj::CreditedToLocalPlayer() const {
  return m_pOwner != nullptr && m_pWorld != nullptr && m_pOwner == m_pWorld->m_pLocalPlayer;
}

// Only an enlarged character stops a cube here, while the next function lets any size but the
// normal one do it. Both serve as the filter for the world's collision query and as the test in
// Classify, and the two uses must agree.
bool StopsCube(zyvActor* character) {
  MatchCharacter* player = AsMatchCharacter(character);
  return player != nullptr && player->GetSizeState() == PLAYER_SIZE_ENLARGED;
}

bool StopsSlidingCube(zyvActor* character) {
  MatchCharacter* player = AsMatchCharacter(character);
  return player != nullptr && player->GetSizeState() != PLAYER_SIZE_NORMAL;
}

zyvActor* zyvCubeObj::CollideFromCube(__KZVECTOR* point, float size, bool shrunk_stops) {
  if (m_pWorld == nullptr) return nullptr;
  __KZVECTOR normal{0.0f, 0.0f, 0.0f};
  return m_pWorld->CollideFromCube(this, point, size, &normal, nullptr, shrunk_stops ? StopsSlidingCube : StopsCube);
}

// Items count as nothing in the way. With `stop_on_any_resize` a shrunk character is also reported
// as kGrownPlayer, so that value means "stops the cube" more than a size.
zyvCubeObj::Contact zyvCubeObj::Classify(zyvActor* hit, bool stop_on_any_resize) const {
  if (hit == nullptr || hit->IsKindOf(&classzyvItemObj)) return Contact::kNone;
  if (AsMatchCharacter(hit) != nullptr) {
    const bool resized = stop_on_any_resize ? StopsSlidingCube(hit) : StopsCube(hit);
    return resized ? Contact::kGrownPlayer : Contact::kSmallPlayer;
  }
  if (hit->IsKindOf(&classzyvCubeObj)) return Contact::kCube;
  return Contact::kOther;
}

Vec3 zyvCubeObj::PushAxis(const __KZVECTOR& hit_point, const __KZVECTOR& direction) const {
  const float dx = m_vPosition.x - (hit_point.x - direction.x * kHitPointBackOff);
  const float dz = m_vPosition.z - (hit_point.z - direction.z * kHitPointBackOff);
  if (std::fabs(dx) > std::fabs(dz)) return Vec3(SignOf(dx), 0.0f, 0.0f);
  return Vec3(0.0f, 0.0f, SignOf(dz));
}

// Null for anything but an arm or a character; OnHit then leaves the earlier owner in place.
zyvActor* zyvCubeObj::CreditOf(zyvActor* hitter) {
  if (CubeRocketArm* arm = AsRocketArm(hitter)) return arm->ArmOwner();
  if (AsMatchCharacter(hitter) != nullptr) return hitter;
  return nullptr;
}

zyvActor* zyvCubeObj::NetPusher(zyvActor* pusher) const {
  if (pusher == nullptr || pusher->IsKindOf(&classzyvCubeObj)) return nullptr;
  if (CubeRocketArm* arm = AsRocketArm(pusher)) return arm->ArmOwner();
  return pusher;
}

// The velocity must be set already, since the spark is started with it.
void zyvCubeObj::StartSpark() {
  WakeEffects();
  if (m_pSpark != nullptr) m_pSpark->Start(m_vVelocity);
}

bool zyvCubeObj::CloneSparkMesh() { return CloneActorMesh(m_pSpark, m_pSparkSource, kSparkMesh) != 0; }

void zyvCubeObj::HideSpark() {
  if (m_pSpark != nullptr) m_pSpark->m_bActive = 0;
}

void zyvCubeObj::PlaySound(int id) {
  if (g_pSoundManager != nullptr) g_pSoundManager->Play(id, &m_vPosition, nullptr, 0);
}

// Sends the velocity as it stands, so call it after the obstacle check, which may have reversed or
// cleared it. Without a character as owner nothing is sent.
void zyvCubeObj::SendImpact(const __KZVECTOR& at) {
  MatchCharacter* player = AsMatchCharacter(m_pOwner);
  MatchSender* sender = Sender();
  if (sender == nullptr || player == nullptr) return;
  sender->SendCubeImpact(player->GetPlayerId(), static_cast<BYTE>(NetKey()), static_cast<WORD>(NetId()), at.x, at.y,
                         at.z, m_vVelocity.x, m_vVelocity.y, m_vVelocity.z);
}

// The state travels with the place, so any crack must be applied before this call or the others
// receive the old state.
void zyvCubeObj::SendPosition(const __KZVECTOR& at) {
  if (MatchSender* sender = Sender()) {
    sender->SendCubePosition(static_cast<BYTE>(NetKey()), static_cast<WORD>(NetId()), at.x, at.y, at.z,
                             static_cast<BYTE>(m_nState));
  }
}

// Starts the break's clock and arms its sound, which RenderEffects plays later. TakeHit passes
// false because it has already set the crack motion, which the break motion would replace.
void zyvCubeObj::StartBreaking(bool with_motion) {
  m_fBreakTime = 0.0f;
  m_nState = CUBE_BREAKING;
  m_bBreakSound = 1;
  if (with_motion) SetAnimation(CUBE_MOTION_BREAK, 1, 0, 1);
}

// One step of damage: state 1 becomes 2 and shows the next texture, and the step that reaches
// CUBE_BREAKING starts the break.
void zyvCubeObj::Crack() {
  ++m_nState;
  if (m_nState >= CUBE_BREAKING) {
    StartBreaking(true);
  } else {
    ShowLevelTexture();
  }
}

void zyvCubeObj::OnHit(zyvActor* hitter, __KZVECTOR* position, const __KZVECTOR* vector) {
  Wake();
  if (hitter == nullptr || position == nullptr || vector == nullptr) return;
  if (hitter->IsKindOf(&classzyvCubeObj)) return;
  CubeRocketArm* arm = AsRocketArm(hitter);
  // An arm counts only with its basic shot and only on a standing cube; a character's own hit may
  // also turn a cube that is moving.
  if (arm != nullptr && (!arm->IsBasicShot() || IsMoving())) return;
  if (m_nState == CUBE_BREAKING || m_nState == CUBE_PPL) return;

  m_fMaxTravel = kTouchMaxTravel;
  m_vVelocity = PushAxis(*position, *vector);
  if (zyvActor* credit = CreditOf(hitter)) m_pOwner = credit;
  const CubeCell at = CellOf(m_vPosition);
  SetCell(at.layer, at.cell);
  const Vec3 centre = CellCentre();
  Vec3 probe(centre.x + m_vVelocity.x, centre.y + m_vVelocity.y, centre.z + m_vVelocity.z);
  if (m_pWorld != nullptr) {
    zyvActor* hit = CollideFromCube(&probe, kObstacleProbe, false);
    // Three outcomes: a character that stops the cube makes it crack where it stands, a cube or
    // wall reverses the velocity, and otherwise the cube slides on. After a bounce the target
    // below lies the other way: pushed to +x at x 3, it becomes 3 - 20 = -17.
    if (TouchObstacle(hit, &probe, false) == TouchResult::kStopped) {
      m_vTarget = centre;
      m_vVelocity = Vec3();
      SetPosition(centre.x, centre.y, centre.z);
      SetAnimation(CUBE_MOTION_CRACK, 1, 0, 1);
      Crack();
    }
  }
  if (IsMoving()) {
    m_vTarget = Vec3(centre.x + m_vVelocity.x * m_fMaxTravel, centre.y + m_vVelocity.y * m_fMaxTravel,
                     centre.z + m_vVelocity.z * m_fMaxTravel);
    LoosenCubeAbove();
    m_fWaitTime = kTouchWait;
    StartSpark();
  }
  if (CreditedToLocalPlayer()) {
    // The cube is put on its cell's centre before the message, so the place sent is the place it
    // holds here. The previous cell is left alone.
    PlaceInCell(centre, false);
    SendImpact(centre);
    if (!IsMoving()) {
      SendPosition(centre);
      // A cube stopped at once will not come to OnSettled, so the lock is released here; otherwise
      // Push would go on refusing it.
      m_vPushLock = Vec3();
      HideSpark();
    }
  }
  m_fMoveRange = 0.0f;
  m_bPushed = 1;
}

// A character that does not stop the cube takes the hit and the cube slides on. `probe` is only
// handed to that character, while a bounce changes m_vVelocity itself, so callers must read the
// velocity anew afterwards.
zyvCubeObj::TouchResult zyvCubeObj::TouchObstacle(zyvActor* hit, __KZVECTOR* probe, bool stop_on_any_resize) {
  switch (Classify(hit, stop_on_any_resize)) {
    case Contact::kGrownPlayer:
      return TouchResult::kStopped;
    case Contact::kSmallPlayer:
      hit->OnHit(this, probe, &m_vVelocity);
      break;
    case Contact::kNone:
      break;
    case Contact::kCube:
    case Contact::kOther:
      m_vVelocity = Vec3(-m_vVelocity.x, -m_vVelocity.y, -m_vVelocity.z);
      SetAnimation(m_vVelocity.x != 0.0f ? CUBE_MOTION_BOUNCE_X : CUBE_MOTION_BOUNCE_Z, 1, 0, 1);
      PlaySound(kCubeBounceSound);
      return TouchResult::kBounced;
  }
  SetAnimation(CUBE_MOTION_SLIDE, 0, 1, 1);
  return TouchResult::kSlides;
}

void zyvCubeObj::Push(MatchCharacter* by, const float hit[3], const float direction[3]) {
  // A null character, or one that is no actor, arrives as null and the push is dropped.
  Push(dynamic_cast<zyvActor*>(by), Vec3(hit[0], hit[1], hit[2]), Vec3(direction[0], direction[1], direction[2]));
}

void zyvCubeObj::Push(zyvActor* pusher, const __KZVECTOR& position, const __KZVECTOR& direction) {
  Wake();
  zyvActor* by = NetPusher(pusher);
  // The lock holds the place of the push being carried out, so further pushes are refused until
  // the cube settles or a position report clears it.
  if (by == nullptr || !IsZero(m_vPushLock) || !OnTheField(position)) return;
  // The local player's own push only takes the lock, since OnHit is what sets the cube moving for
  // it; running it again would restart the slide.
  if (m_pWorld != nullptr && by == m_pWorld->m_pLocalPlayer) {
    m_vPushLock = AsVec3(position);
    return;
  }
  if (m_nState == CUBE_PPL) return;
  m_fMaxTravel = kTouchMaxTravel;
  m_vPushLock = AsVec3(position);
  m_vVelocity = NetAxis(direction);
  m_pOwner = by;
  if (m_pWorld != nullptr) {
    Vec3 probe = NetProbe(position);
    __KZVECTOR normal{0.0f, 0.0f, 0.0f};
    // Only the local player is tested here, not cubes or walls; StepSlide meets those on the way.
    zyvActor* hit = m_pWorld->LocalPlayerCollision(this, &probe, kObstacleProbe, &normal);
    if (Classify(hit, false) == Contact::kGrownPlayer) {
      m_vTarget = AsVec3(position);
      m_vVelocity = Vec3();
      SetAnimation(CUBE_MOTION_CRACK, 1, 0, 1);
      Crack();
    } else {
      if (hit != nullptr) hit->OnHit(this, &probe, &m_vVelocity);
      m_vTarget = Vec3(position.x + m_vVelocity.x * m_fMaxTravel, position.y + m_vVelocity.y * m_fMaxTravel,
                       position.z + m_vVelocity.z * m_fMaxTravel);
      if (hit == nullptr) {
        SetAnimation(CUBE_MOTION_SLIDE, 0, 1, 1);
        LoosenCubeAbove();
      }
    }
  }
  // The previous cell is recorded here so that SetNetPosition has somewhere to put the cube back.
  PlaceInCell(position, true);
  m_fMoveRange = 0.0f;
  m_bPushed = 1;
  if (IsMoving()) StartSpark();
}

Vec3 zyvCubeObj::NetAxis(const __KZVECTOR& direction) { return DominantAxis(direction); }

bool zyvCubeObj::OnTheField(const __KZVECTOR& at) {
  // The edge itself is still on the field. Comparisons with not-a-number are false, so such a
  // place is refused too; the height is not checked.
  return std::fabs(at.x) <= MAP_HALF_EXTENT && std::fabs(at.z) <= MAP_HALF_EXTENT;
}

Vec3 zyvCubeObj::NetProbe(const __KZVECTOR& position) const {
  Vec3 probe(position.x + m_vVelocity.x, position.y + m_vVelocity.y, position.z + m_vVelocity.z);
  const long long apart = std::llabs(static_cast<long long>(CellOf(probe).cell) - m_nCell);
  // Neighbouring cells differ by 1 along a row and by the grid's width across rows. With a width
  // of 20, a difference of 2 to 19, or of 40 and more, means the probe went past the neighbour,
  // and it is drawn back by half a step: from x 5 to 5.5 instead of 6.
  if ((apart >= 2 && apart < m_nGridW) || apart >= 2LL * m_nGridW) {
    probe = Vec3(probe.x - 0.5f * m_vVelocity.x, probe.y - 0.5f * m_vVelocity.y, probe.z - 0.5f * m_vVelocity.z);
  }
  return probe;
}

bool zyvCubeObj::AcceptsReportedState(INT state) const { return state >= 1 && state <= CUBE_EXPLODING; }

void zyvCubeObj::SetNetPosition(float x, float y, float z, BYTE state, INT own) {
  Wake();
  Vec3 reported(x, y, z);
  if (!OnTheField(reported)) return;
  const CubeCell at = CellOf(reported);
  if (m_pField != nullptr && m_pField->FindAt(at.cell, at.layer, this) != nullptr) {
    // Someone else stands there: back to where this cube came from, or stay.
    reported = m_nPrevCell >= 0 ? CellCentre(m_nPrevLayer, m_nPrevCell) : CellCentre();
  }
  // A report for another's cube is held until Update finds the cube at rest, so a slide still
  // running here is finished first; a later report replaces an earlier one. For `own` only the
  // place is corrected, since the state was already advanced here.
  if (!own) {
    if (!AcceptsReportedState(state)) return;
    m_vPendingPos = reported;
    m_nPendingState = state;
    m_vPushLock = Vec3();
    m_bPending = 1;
    return;
  }
  if (reported.NotEqual(m_vPosition) && IsAtRest()) PlaceInCell(reported, false);
}

void zyvCubeObj::TakeHit(zyvActor* source) {
  Wake();
  if (m_nState == CUBE_BREAKING || m_nState > CUBE_EXPLODING) return;
  ++m_nState;
  SetAnimation(CUBE_MOTION_CRACK, 1, 0, 1);
  if (m_nState < CUBE_BREAKING) {
    ShowLevelTexture();
    return;
  }
  StartBreaking(false);
  // Chain breaks stay credited to the player of the first explosion.
  auto* cube = dynamic_cast<zyvCubeObj*>(source);
  if (cube != nullptr && cube->m_pOwner != nullptr) m_pOwner = cube->m_pOwner;
}

int zyvCubeObj::Render(float seconds) { return IsDisabled() ? 0 : zyvDynamicObject::Draw(seconds, nullptr); }

void zyvCubeObj::RenderEffects(float seconds) {
  if (m_pExplosion != nullptr && m_pExplosion->m_bActive) m_pExplosion->Render(seconds);
  if (m_pBeam != nullptr && m_pBeam->m_bActive) {
    // The flag is cleared with the first frame the beam is drawn, so the sound is heard once a
    // break and together with the blast.
    if (m_bBreakSound) {
      PlaySound(CubeBreakSound(m_nKind));
      m_bBreakSound = 0;
    }
    m_pBeam->Render(seconds);
  }
  if (m_pSpark != nullptr) m_pSpark->Render(seconds);
}

// ---- the frame ----

bool zyvCubeObj::MotionEnded() const { return m_pMesh == nullptr || m_pMesh->IsAnimationOutside(); }

// Motions must be set through here: StepBounce, IsResting and the wake-up depend on the motion
// noted and the call to Wake.
void zyvCubeObj::SetAnimation(DWORD motion, int reset, int loop, int restart) {
  Wake();
  m_nMotion = motion;
  zyvActor::SetAnimation(motion, reset, loop, restart);
}

bool zyvCubeObj::MotionPlaying() const {
  const __VYRVANANIMATION* animation = m_pMesh != nullptr ? m_pMesh->Animation() : nullptr;
  if (animation == nullptr || animation->current == nullptr) return false;
  return animation->blending || animation->current->loop || !m_pMesh->IsAnimationOutside();
}

void zyvCubeObj::Wake() {
  if (m_pField != nullptr) m_pField->WakeCube(m_nFieldSlot);
}

// True only when another Update would change nothing, since the field then stops stepping the
// cube. New behaviour that runs over time needs its condition here, or it freezes as soon as the
// cube rests.
bool zyvCubeObj::IsResting() const {
  if (m_fWaitTime > 0.0f || m_bPending || !IsAtRest() || !m_bEffectsIdle) return false;
  // A bounce turns into the slide motion when it ends, and loosens the cube above.
  if (m_nMotion == CUBE_MOTION_BOUNCE_X || m_nMotion == CUBE_MOTION_BOUNCE_Z || MotionPlaying()) return false;
  if (m_nState == CUBE_LEVEL_3 || m_nState == CUBE_BREAKING) return false;  // the pulse and the break
  return IsDisabled() || StandsInItsCell(m_vPosition);
}

// True tells Update to skip the rest of the frame. That lasts while the wait runs, even if the
// motion ends sooner; afterwards the cube above is loosened and the slide goes on.
bool zyvCubeObj::StepBounce() {
  const DWORD motion = m_nMotion;
  if (motion != CUBE_MOTION_BOUNCE_X && motion != CUBE_MOTION_BOUNCE_Z) return false;
  if (MotionEnded()) SetAnimation(CUBE_MOTION_SLIDE, 1, 0, 1);
  if (m_fWaitTime > 0.0f) return true;
  LoosenCubeAbove();
  return false;
}

bool zyvCubeObj::SettledAt(const __KZVECTOR& point) const {
  const CubeCell at = CellOf(point);
  // The two lowest layers need no cube beneath them; higher up there must be one directly below.
  if (at.layer < 2) return true;
  return m_pField != nullptr && m_pField->FindAt(at.cell, at.layer - 1, this) != nullptr;
}

bool zyvCubeObj::EndSlide(const __KZVECTOR& n) {
  m_vVelocity = Vec3();
  if (SettledAt(n)) return true;
  // Stopped with nothing underneath: the cube turns loose, and StepMovement starts the fall in the
  // same frame.
  m_bLoose = 1;
  return false;
}

// True when the cube stopped on firm ground, false while it moves or must fall. The field's edge
// is tested first, then what stands in the way, then the distance travelled.
bool zyvCubeObj::StepSlide(float seconds, __KZVECTOR* n) {
  const float speed = SlideSpeed();
  const Vec3 step(m_vVelocity.x * seconds * speed, m_vVelocity.y * seconds * speed, m_vVelocity.z * seconds * speed);
  *n = Vec3(n->x + step.x, n->y + step.y, n->z + step.z);
  // The arena's walls stop a cube only as high as they stand: above them the field's
  // edge does, in the last cell it reached, so no cube leaves every player's reach (the
  // edge itself already lies in a cell past the last).
  if (std::fabs(n->x) >= MAP_HALF_EXTENT || std::fabs(n->z) >= MAP_HALF_EXTENT) {
    *n = CellCentre();
    return EndSlide(*n);
  }
  Vec3 probe(n->x, n->y, n->z);
  const bool through_players_counts = SlideCountsThroughPlayers();
  zyvActor* hit = CollideFromCube(&probe, kSlideProbe, through_players_counts);
  const float length = std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z);
  switch (Classify(hit, through_players_counts)) {
    case Contact::kNone:
      break;
    case Contact::kSmallPlayer:
      if (m_pWorld != nullptr && hit == m_pWorld->m_pLocalPlayer) hit->OnHit(this, n, &m_vVelocity);
      // When such travel does not count, the cube still moves on but the step is not added to its
      // range.
      if (!through_players_counts) return false;
      break;
    default:
      *n = CellCentre();
      // The new position is not stored yet, so the cell is still that of the last placement: the
      // cube stops in front of the obstacle and not inside it.
      return EndSlide(*n);
  }
  m_fMoveRange += length;
  // At speed 10 and 0.05 seconds a frame each step is 0.5, so the 40th reaches a range of 20. The
  // target is then taken exactly, which drops any overshoot.
  if (m_fMoveRange < m_fMaxTravel) return false;
  *n = m_vTarget;
  return EndSlide(*n);
}

bool zyvCubeObj::StepFall(float seconds, __KZVECTOR* n) {
  m_fFallTime += seconds;
  // The fall gathers speed quickly: with frames of 0.1 seconds the speed is 0.98 and then 2.94,
  // and the cube drops 0.147 and then 0.441.
  m_fFallSpeed = m_fFallTime * kGravity + m_fFallSpeed;
  n->y -= m_fFallSpeed * seconds * kFallFactor;
  Vec3 probe(n->x, n->y - kFallProbeDepth, n->z);
  zyvActor* hit = CollideFromCube(&probe, kObstacleProbe, false);
  // Clears the fall's time and speed so that the next fall starts from zero, and sets the cell
  // first because the centre is taken from it.
  auto land = [&](UINT layer, INT cell) {
    m_bLoose = 0;
    m_fFallTime = 0.0f;
    m_fFallSpeed = 0.0f;
    SetCell(layer, cell);
    *n = CellCentre();
  };
  const Contact contact = Classify(hit, false);
  if (contact == Contact::kSmallPlayer || contact == Contact::kGrownPlayer) {
    // A character underneath is hit but does not hold the cube up; it goes on falling.
    hit->OnHit(this, n, &m_vVelocity);
    return false;
  }
  if (contact == Contact::kCube) {
    auto* below = static_cast<zyvCubeObj*>(hit);
    // Takes the column of the cube below and not its own position's, so a stack stays lined up.
    land(below->m_nLayer + 1, below->m_nCell);
    return true;
  }
  if (contact == Contact::kOther) {
    const CubeCell at = CellOf(*n);
    land(at.layer, at.cell);
    return true;
  }
  if (n->y > kFloorHeight) return false;
  // Lifted back to floor height before the cell is worked out, as a long frame may have carried it
  // below.
  n->y = kFloorHeight;
  const CubeCell at = CellOf(*n);
  land(at.layer, at.cell);
  return true;
}

void zyvCubeObj::ApplyPendingReport() {
  PlaceInCell(m_vPendingPos, false);
  m_nState = m_nPendingState;
  if (m_nState <= CUBE_LEVEL_3) {
    ShowLevelTexture();
    SetAnimation(CUBE_MOTION_CRACK, 1, 0, 1);
  } else {
    // Any reported state past the third level starts the break from its beginning, even if the
    // sender was further on.
    StartBreaking(true);
  }
  m_bPending = 0;
}

// Only the credited player's machine cracks the cube here. The others get the new state by report,
// and cracking there as well would count the damage twice.
void zyvCubeObj::OnSettled(const __KZVECTOR& n) {
  if (!CreditedToLocalPlayer()) return;
  Crack();
  SendPosition(n);
  m_vPushLock = Vec3();
}

void zyvCubeObj::StepPulse(float seconds) {
  if (m_nState != CUBE_LEVEL_3) return;
  Vec3 scale;
  GetScale(&scale);
  scale = Vec3(scale.x + m_vPulseSpeed.x * seconds, scale.y + m_vPulseSpeed.y * seconds,
               scale.z + m_vPulseSpeed.z * seconds);
  // The x scale decides for all three axes, so the cube keeps its shape while it swells between
  // 1.0 and 1.1.
  if (scale.x < 1.0f) scale = Vec3(1.0f, 1.0f, 1.0f);
  if (scale.x > 1.1f) scale = Vec3(1.1f, 1.1f, 1.1f);
  SetScale(scale.x, scale.y, scale.z);
  m_fPulseTime += seconds;
  if (m_fPulseTime >= kPulseFlip) {
    m_fPulseTime = 0.0f;
    m_vPulseSpeed = Vec3(-m_vPulseSpeed.x, -m_vPulseSpeed.y, -m_vPulseSpeed.z);
  }
  m_fBlinkTimer += seconds;
  if (m_fBlinkTimer > kBlinkStep) {
    m_fBlinkTimer = 0.0f;
    // Runs through slots 2 to 9 and from 9 back to 2, leaving out the textures of the first two
    // levels.
    m_nBlinkIndex = m_nBlinkIndex >= 9 ? 2 : m_nBlinkIndex + 1;
    ShowTexture(m_nBlinkIndex);
  }
}

// The break's scale curve at `t` seconds: in to 0.3, held, and out again to 1.0.
float CubeBreakScale(float t) {
  if (t < 0.1f) return 1.0f - 7.0f * t;
  if (t < 0.35f) return 0.3f;
  // Meets the held 0.3 at 0.35 seconds and grows by 7.92 a second: 0.696 at 0.4, and about 1.49
  // just before 0.5, when the scale goes to 1.0.
  if (t < kBreakLength) return 0.3f + (t - 0.35f) * 6.6f * 1.2f;
  return 1.0f;
}

void zyvCubeObj::StepBreak(float seconds, const __KZVECTOR& n) {
  // A loose cube lands first; the break's clock stands still until then.
  if (m_nState != CUBE_BREAKING || m_bLoose) return;
  m_fBreakTime += seconds;
  const float scale = CubeBreakScale(m_fBreakTime);
  SetScale(scale, scale, scale);
  if (m_pExplosion != nullptr && !m_pExplosion->m_bActive) {
    // Handed over again because an explosion made anew by a reset has not been given the camera.
    m_pExplosion->m_pCameraController = m_pCameraController;
    WakeEffects();
    m_pExplosion->Fire(n.x, n.y, n.z, m_vRotation.x, m_vRotation.y, m_vRotation.z);
  }
  if (m_fBreakTime > kBreakLength) Explode(n);
}

void zyvCubeObj::Explode(const __KZVECTOR& n) {
  LoosenCubeAbove();
  // Set before the neighbours are told, so lookups that skip disabled cubes no longer find this
  // one.
  m_bDisabled = 1;
  if (m_pBeam != nullptr) {
    m_nState = CUBE_EXPLODING;
    Vec3 at(n.x, n.y, n.z);
    m_nCellInfo = static_cast<DWORD>(m_pWorld->GetCubeCellInfo(this, &at));
    // The cell information packs four numbers of one byte each, the highest first: 0x01020304 is
    // passed as 1, 2, 3, 4.
    m_pBeam->SetParams(static_cast<int>(m_nCellInfo >> 24 & 0xFFu), static_cast<int>(m_nCellInfo >> 16 & 0xFFu),
                       static_cast<int>(m_nCellInfo >> 8 & 0xFFu), static_cast<int>(m_nCellInfo & 0xFFu));
    m_pBeam->m_nBeamKind = 0;
    WakeEffects();
    m_pBeam->Fire(n.x, n.y, n.z);
    m_pBeam->SetWorld(m_pWorld);
    m_pWorld->NotifyCubeNeighbours(this, 0);
    m_pBeam->m_pCredited = m_pOwner;
    if (CreditedToLocalPlayer() && Sender() != nullptr) Sender()->SendMsg8090(n.x, n.y, n.z, 0);
  }
  m_fBreakTime = 0.0f;
}

void zyvCubeObj::StepEffects(float seconds) {
  if (m_pExplosion != nullptr && m_pExplosion->m_bActive) m_pExplosion->Update(seconds);
  if (m_pBeam == nullptr) return;
  if (m_pBeam->m_bActive) m_pBeam->Update(seconds);
  // The beam running out ends the cube's life. The null pointer left behind also tells
  // ResetToLoaded that the effects must be made again.
  if (m_nState == CUBE_EXPLODING && !m_pBeam->m_bActive) {
    m_nState = CUBE_GONE;
    m_pBeam->Release();
    delete m_pBeam;
    m_pBeam = nullptr;
  }
}

bool zyvCubeObj::EffectsIdle() const {
  if (IsMoving()) return false;
  if (m_pExplosion != nullptr && m_pExplosion->m_bActive) return false;
  // An exploding cube whose beam has just run out is not idle yet: StepEffects needs one more pass
  // to turn it to CUBE_GONE.
  if (m_pBeam != nullptr && (m_pBeam->m_bActive || m_nState == CUBE_EXPLODING)) return false;
  return m_pSpark == nullptr || !m_pSpark->m_bActive;
}

void zyvCubeObj::StepSpark(float seconds) {
  if (m_pSpark == nullptr) return;
  if (IsMoving()) {
    m_pSpark->Update(seconds);
  } else {
    HideSpark();
  }
}

void zyvCubeObj::StepMovement(float seconds, Vec3* n, bool* settled) {
  if (IsMoving()) *settled = StepSlide(seconds, n);
  // Tested again because the slide may have ended just above. StepFall stands first so that it
  // runs even when the slide already settled the cube.
  if (!IsMoving() && m_bLoose) *settled = StepFall(seconds, n) || *settled;
}

int zyvCubeObj::Update(float seconds) {
  if (m_pWorld == nullptr) return 0;
  const float wait = m_fWaitTime - seconds;
  m_fWaitTime = wait > 0.0f ? wait : 0.0f;  // as fmax(wait, 0): not a number gives 0
  Vec3 n = m_vPosition;
  // While a bounce waits, movement, reports and effects all stand still; only the base object's
  // update runs.
  if (!IsDisabled() && StepBounce()) return zyvDynamicObject::Update(seconds);
  bool settled = false;
  // A cube at rest has nothing to slide or fall, and is mostly left where it stands.
  if (!IsDisabled() && !IsAtRest()) StepMovement(seconds, &n, &settled);
  if (IsAtRest() && !IsDisabled()) {
    // A waiting report goes before the cube's own settling, so a cube that stops in the same frame
    // takes the reported state and is not cracked on top of it.
    if (m_bPending) {
      ApplyPendingReport();
      // The report may have moved the cube; the old copy would put it back below.
      n = m_vPosition;
    } else if (settled) {
      OnSettled(n);
    }
  }
  if (!IsDisabled() && !StandsInItsCell(n)) PlaceInCell(n, RecordsEveryMove());
  // Comes before the effects, so an explosion or beam fired in this frame is also stepped in it.
  StepLook(seconds, n);
  if (!m_bEffectsIdle || IsMoving()) {
    StepEffects(seconds);
    StepSpark(seconds);
    m_bEffectsIdle = EffectsIdle() ? 1 : 0;
  }
  return zyvDynamicObject::Update(seconds);
}

void zyvCubeObj::StepLook(float seconds, const __KZVECTOR& n) {
  StepPulse(seconds);
  StepBreak(seconds, n);
}
