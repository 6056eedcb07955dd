/*
 * Holds the effects of a bursting cube: a burst of light and clouds, four beams along the axes, a
 * trail of ice pieces and a ready effect. The burst starts two children in Fire and the others
 * from Update by its timer. The beams need Create first, then SetParams and SetWorld, then Fire,
 * which asks CubeBeamLaunchFor for each beam's flight. The ice class does its own flight and drops
 * pieces from a fixed ring as it goes. Meshes come from a shared mesh set when there is one, and
 * otherwise from the archive.
 */
#include "fx/zyvcubeexplo.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "fx/meshsprite.h"
#include "kzzga.h"
#include "vyr.h"

namespace {

constexpr float kPi = 3.14159265358979f;
const char kEffectFolder[] = ".\\Effects\\";

// The burst's children.
const char kBurstArchive[] = ".\\Effects\\cubeexplo.zga";
struct BurstChild {
  const char* name;
  const char* mesh;
  float scale;  // 0: the emitter's own scale
  float life;
  float grow;
};
// The order counts: Fire starts entries 0 and 1, and Update starts 2 and 3 by their index.
const BurstChild kBurstChildren[] = {
    {"zyvCubeExplo_light", ".\\Effects\\cube_light.vmh", 0.0f, 0.4f, 1.5f},
    {"zyvCubeExplo_Cloud", ".\\Effects\\cube_cloud.vmh", 0.5f, 0.8f, 1.0f},
    {"zyvCubeExplo_Cloud", ".\\Effects\\cube_cloud.vmh", 0.5f, 0.8f, 1.0f},
    {"zyvCubeExplo_Cloud", ".\\Effects\\cube_cloud.vmh", 0.5f, 0.8f, 1.0f},
};

// The beams' flight and flicker.
constexpr float kBeamSpeed = 25.0f;
constexpr float kCellWidth = 2.0f;
constexpr float kSpinPerSecond = 60.0f;  // the transformation cube's beams turn about their length
constexpr int kTransformationBeam = 6;

// The ice trail.
constexpr float kIcePieceSpacing = 1.5f;
constexpr float kIcePieceGrowth = 3.0f;  // scale per second
constexpr float kIcePieceScale = 1.5f;

}  // namespace

// Both windows leave out their ends: 0.25 gives cloud 2, 0.45 gives cloud 3, and exactly 0.3 gives
// -1. The caller may get the same answer on several frames, so it has to ignore repeats.
int CubeBurstCloudAt(float timer) {
  if (timer > 0.2f && timer < 0.3f) return 2;
  if (timer > 0.4f && timer < 0.5f) return 3;
  return -1;
}

CubeBeamLaunch CubeBeamLaunchFor(int beam, float x, float y, float z, DWORD range) {
  CubeBeamLaunch launch;
  // The range counts cells of 2 units, so 3 gives 6 units; zero stands for the reach of the whole
  // arena.
  launch.max_distance = range == 0 ? kCubeBeamArenaReach : kCellWidth * static_cast<float>(range);
  launch.turned = true;
  // Each beam starts one unit, half a cell, away from the centre on its own axis. The mesh points
  // along minus z, so that beam needs no turn, and a quarter turn brings it to minus x. Any index
  // outside the first three cases is handled as plus z.
  switch (beam) {
    case CUBE_BEAM_MINUS_X:
      launch.start = Vec3(x - 1.0f, y, z);
      launch.direction = Vec3(-1.0f, 0.0f, 0.0f);
      launch.rotation = Vec3(0.0f, kPi / 2, 0.0f);
      break;
    case CUBE_BEAM_PLUS_X:
      launch.start = Vec3(x + 1.0f, y, z);
      launch.direction = Vec3(1.0f, 0.0f, 0.0f);
      launch.rotation = Vec3(0.0f, 3 * kPi / 2, 0.0f);
      break;
    case CUBE_BEAM_MINUS_Z:
      launch.start = Vec3(x, y, z - 1.0f);
      launch.direction = Vec3(0.0f, 0.0f, -1.0f);
      launch.turned = false;
      break;
    default:
      launch.start = Vec3(x, y, z + 1.0f);
      launch.direction = Vec3(0.0f, 0.0f, 1.0f);
      launch.rotation = Vec3(0.0f, kPi, 0.0f);
      break;
  }
  return launch;
}

// A null result tells Create to keep the mesh file name that is already set.
const char* CubeBeamMeshFor(int kind) {
  switch (kind) {
    case 3:
      return ".\\Effects\\CubeScaleFx.vmh";
    case 4:
      return ".\\Effects\\CubeScaleS.vmh";
    case 5:
      return ".\\Effects\\CubeIce.vmh";
    case 6:
      return ".\\Effects\\Cubechange01.vmh";
    default:
      return nullptr;
  }
}

// ---- zyvCubeExplo ----

zyvCubeExplo::zyvCubeExplo() {
  m_fSpawnInterval = 0.0f;
  m_bBillboard = 1;
  m_fChildFps = 1.0f;
  m_bKeep = 1;
  m_nChildAlpha = 255;
  m_fChildLife = 1.5f;
  m_nChildAlphaRef = 0;
  m_nChildFadeMode = 3;
  m_fChildGrow = 1.25f;
  m_vScale = Vec3(0.75f, 0.75f, 0.75f);
}

// The children are appended, so this is meant to run once for each emitter. A child that can't be
// made is left out, which is why Fire and StartCloud compare their index with the size of the
// list.
void zyvCubeExplo::SetFiles(const char*, const char*) {
  for (const BurstChild& entry : kBurstChildren) {
    AnimatedSprite* child = m_pMeshes != nullptr
                                ? NewClonedSprite(entry.name, m_pMeshes->Mesh(kBurstArchive, entry.mesh), entry.mesh)
                                : NewMeshSprite(entry.name, kBurstArchive, entry.mesh);
    if (child == nullptr) continue;
    if (entry.scale > 0.0f)
      child->SetScale(entry.scale, entry.scale, entry.scale);
    else
      child->SetScale(m_vScale.x, m_vScale.y, m_vScale.z);
    child->Setup(nullptr, nullptr, 0.0f, entry.life, m_bKeep);
    child->m_fGrow = entry.grow;
    child->m_nAlphaRef = m_nChildAlphaRef;
    child->m_nAlpha = static_cast<DWORD>(m_nChildAlpha);
    child->m_nFadeMode = m_nChildFadeMode;
    m_vChildren.push_back(child);
  }
}

// Starts the light and the first cloud together, whether or not they are still running. Both take
// the emitter's scale here, which replaces the one they got in SetFiles.
AnimatedSprite* zyvCubeExplo::Fire(float px, float py, float pz, float rx, float ry, float rz) {
  for (size_t i = 0; i < 2 && i < m_vChildren.size(); ++i) {
    m_vChildren[i]->SetScale(m_vScale.x, m_vScale.y, m_vScale.z);
    m_vChildren[i]->Start(px, py, pz, rx, ry, rz);
  }
  m_fTimer = 0.0f;
  m_vPosition = Vec3(px, py, pz);
  m_bActive = 1;
  return nullptr;
}

void zyvCubeExplo::StartCloud(int index, float dx, float dy, float dz) {
  // A negative index becomes a very large unsigned number, so this one comparison rejects it as
  // well.
  if (static_cast<size_t>(index) >= m_vChildren.size()) return;
  AnimatedSprite* cloud = m_vChildren[static_cast<size_t>(index)];
  if (!cloud->m_bFinished) return;  // a cloud still running is not cut short
  cloud->SetScale(m_vScale.x, m_vScale.y, m_vScale.z);
  cloud->Start(m_vPosition.x + dx, m_vPosition.y + dy, m_vPosition.z + dz, 0.0f, 0.0f, 0.0f);
}

// The windows are 0.1 s long and a cloud lives 0.8 s, so the test in StartCloud keeps a cloud from
// starting again within its window. The last one starts before 0.5 s and is over by about 1.3 s,
// inside the run of 1.5 s.
int zyvCubeExplo::Update(float seconds) {
  if (!m_bActive) return 0;
  m_fTimer += seconds;
  const int cloud = CubeBurstCloudAt(m_fTimer);
  if (cloud == 2) StartCloud(2, 0.7f, 0.0f, -0.02f);
  if (cloud == 3) StartCloud(3, 0.0f, -0.25f, -0.03f);
  if (m_fChildLife <= m_fTimer) m_bActive = 0;
  return zyvSpriteFx::Update(seconds);
}

int zyvCubeExplo::Render(float seconds) {
  VYRTurnZWrite(0);
  const int drawn = zyvSpriteFx::Render(seconds);
  VYRTurnZWrite(1);
  return drawn;
}

// ---- zyvCubeExploM ----

zyvCubeExploM::~zyvCubeExploM() { DeleteBeams(); }

int zyvCubeExploM::IsKindOf(const ClassInfo* target) const { return classzyvCubeExploM.IsA(target); }

void zyvCubeExploM::DeleteBeams() {
  for (zyvMeshEffect*& beam : m_apBeams) {
    delete beam;
    beam = nullptr;
  }
}

zyvActor* zyvCubeExploM::Create() {
  for (zyvMeshEffect*& beam : m_apBeams) {
    beam = new (std::nothrow) zyvMeshEffect();
    // It is all four beams or none: one failure deletes those already made.
    if (beam == nullptr) {
      DeleteBeams();
      return this;
    }
  }
  if (const char* mesh = CubeBeamMeshFor(m_nBeamKind)) {
    strncpy(m_szMeshFile, mesh, CUBE_EXPLO_FILE_SIZE - 1);
    // strncpy writes no terminator when the name fills the buffer, so the last byte is set by
    // hand.
    m_szMeshFile[CUBE_EXPLO_FILE_SIZE - 1] = '\0';
  }
  if (m_pMeshes != nullptr) {
    // One source mesh from the shared set serves all four beams as clones. Without the set, each
    // beam loads the mesh for itself while the archive is open.
    __VYRVMHMODEL* source = m_pMeshes->Mesh(m_szArchive, m_szMeshFile);
    for (zyvMeshEffect* beam : m_apBeams) CloneActorMesh(beam, source, m_szMeshFile);
    return this;
  }
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, m_szArchive);
  for (zyvMeshEffect* beam : m_apBeams) beam->LoadMesh(archive, m_szMeshFile, kEffectFolder);
  KZCloseZGA(archive);
  return this;
}

int zyvCubeExploM::Release() {
  for (zyvMeshEffect*& beam : m_apBeams) {
    if (beam == nullptr) continue;
    beam->Release();
    delete beam;
    beam = nullptr;
  }
  return 0;
}

void zyvCubeExploM::SetParams(int range_minus_x, int range_plus_x, int range_minus_z, int range_plus_z) {
  m_anRange[CUBE_BEAM_MINUS_X] = static_cast<DWORD>(range_minus_x);
  m_anRange[CUBE_BEAM_PLUS_X] = static_cast<DWORD>(range_plus_x);
  m_anRange[CUBE_BEAM_MINUS_Z] = static_cast<DWORD>(range_minus_z);
  m_anRange[CUBE_BEAM_PLUS_Z] = static_cast<DWORD>(range_plus_z);
}

// Sends out the beams that exist, each with its own range. At 25 units a second a range of 3
// cells, 6 units, takes 0.24 s. The rotation is set after Launch, and the beam that flies along
// minus z gets none.
void zyvCubeExploM::Fire(float x, float y, float z) {
  for (int i = 0; i < CUBE_BEAM_COUNT; ++i) {
    zyvMeshEffect* beam = m_apBeams[i];
    if (beam == nullptr) continue;
    const CubeBeamLaunch launch = CubeBeamLaunchFor(i, x, y, z, m_anRange[i]);
    beam->Launch(launch.start.x, launch.start.y, launch.start.z, launch.direction.x, launch.direction.y,
                 launch.direction.z, 0.0f, kBeamSpeed, launch.max_distance);
    beam->SetAlpha(m_nAlphaRef, m_nAlpha, m_nFadeMode);
    beam->SetScale(1.5f, 1.5f, 1.0f);
    // The cross-section flickers while the length stays.
    beam->SetScaleAnim(1.0f, 1.15f, 3, 70.0f, 1.0f, 1.0f, 0.0f);
    if (launch.turned) beam->SetRotation(launch.rotation.x, launch.rotation.y, launch.rotation.z);
    beam->m_pOwner = this;
  }
  m_bActive = 1;
}

// The pointer is stored in the beams themselves, so this has an effect only after Create.
void zyvCubeExploM::SetWorld(WorldQuery* world) {
  for (zyvMeshEffect* beam : m_apBeams)
    if (beam != nullptr) beam->m_pWorld = world;
}

int zyvCubeExploM::Update(float seconds) {
  if (!m_bActive) return 0;
  int finished = 0;
  float spin = 0.0f;
  for (zyvMeshEffect* beam : m_apBeams) {
    // A beam that could not be made has nothing left to fly.
    if (beam == nullptr || beam->m_bFinished) {
      ++finished;
      continue;
    }
    if (m_nBeamKind == kTransformationBeam) {
      spin += seconds * kSpinPerSecond;
      __VYRVMHMODEL* model = beam->Model();
      if (model != nullptr && model->frame_count > 0) {
        const __KZVECTOR about_z{0.0f, 0.0f, spin};
        MatrixRotationYawPitchRoll(&model->frames[0].local, &about_z);
      }
    }
    beam->Update(seconds);
  }
  if (finished == CUBE_BEAM_COUNT) m_bActive = 0;
  return 1;
}

int zyvCubeExploM::Render(float seconds) {
  if (!m_bActive) return 0;
  int drawn = 0;
  for (zyvMeshEffect* beam : m_apBeams) {
    if (beam == nullptr || beam->m_bFinished) continue;
    // Culling is switched off so that both sides of the beam show, and set back after each one.
    VYRTurnCulling(1);
    drawn += beam->Render(seconds) ? 1 : 0;
    VYRTurnCulling(3);
  }
  return drawn;
}

// ---- zyvCubeExploIce ----

int zyvCubeExploIce::IsKindOf(const ClassInfo* target) const { return classzyvCubeExploIce.IsA(target); }

// Scale zero keeps a piece from showing until PlacePiece has put it down and GrowPieces has
// enlarged it.
void zyvCubeExploIce::Setup(__KZZGA* archive, const char* file) {
  for (zyvActor& piece : m_aPieces) {
    piece.LoadMesh(archive, file, kEffectFolder);
    piece.SetScale(0.0f, 0.0f, 0.0f);
  }
}

void zyvCubeExploIce::Launch(float x, float y, float z, float dx, float dy, float dz, float life, float speed,
                             float max_distance) {
  zyvMeshEffect::Launch(x, y, z, dx, dy, dz, life, speed, max_distance);
  for (int i = 0; i < CUBE_ICE_PIECES; ++i) {
    m_aPieces[i].SetPosition(x, y - static_cast<float>(i + 1), z);
    m_aPieces[i].SetScale(0.0f, 0.0f, 0.0f);
  }
  m_fSincePiece = kIcePieceSpacing;  // the first piece goes down at once
}

// Puts the next piece one unit below the flight's position. When all pieces are in use, the ring
// comes round to the oldest one, which moves here and grows again from zero.
void zyvCubeExploIce::PlacePiece() {
  zyvActor& piece = m_aPieces[m_nRing];
  piece.SetPosition(m_vPosition.x, m_vPosition.y - 1.0f, m_vPosition.z);
  piece.SetScale(0.0f, 0.0f, 0.0f);
  m_nRing = (m_nRing + 1) % CUBE_ICE_PIECES;
  // Stops at the size of the ring. Until then the pieces in use are the first m_nPlaced entries,
  // which is what GrowPieces goes through.
  m_nPlaced = std::min(m_nPlaced + 1, CUBE_ICE_PIECES);
  m_fSincePiece = 0.0f;
}

void zyvCubeExploIce::GrowPieces(float seconds) {
  for (int i = 0; i < m_nPlaced; ++i) {
    // A piece reaches its full 1.5 after half a second: 0.1 s adds 0.3. The y scale stands for all
    // three, since they are always set together here.
    const float scale = std::min(m_aPieces[i].m_vScale.y + kIcePieceGrowth * seconds, kIcePieceScale);
    m_aPieces[i].SetScale(scale, scale, scale);
  }
}

// Moves one frame forward and returns 1 if something was hit. The direction has to have length
// one, because the step is used as a distance both for the pick and for the travelled total.
int zyvCubeExploIce::StepIceFlight(float seconds) {
  const float step = seconds * m_fSpeed;
  if (m_pWorld != nullptr) {
    float nearest = step;  // only what lies on this frame's path
    zyvActor* hit = m_pWorld->PickAt(m_vPosition.x, m_vPosition.y, m_vPosition.z, m_vDirection.x, m_vDirection.y,
                                     m_vDirection.z, &nearest, m_pOwner, 1);
    if (hit != nullptr) {
      Vec3 point(m_vPosition.x + m_vDirection.x * nearest, m_vPosition.y + m_vDirection.y * nearest,
                 m_vPosition.z + m_vDirection.z * nearest);
      // Only a player character is told of the hit, but any actor found stops the flight at the
      // point of contact.
      if (hit->IsKindOf(&classzyvPC)) hit->OnHit(this, &point, &m_vDirection);
      SetPosition(point.x, point.y, point.z);
      EndRun();
      return 1;
    }
  }
  // The piece goes down before the move, so the first lies at the starting point. With steps of
  // 0.4 the next follows after four of them, at 1.6. At most one piece is placed in a frame,
  // however long the step.
  if (m_fSincePiece >= kIcePieceSpacing) PlacePiece();
  SetPosition(m_vPosition.x + m_vDirection.x * step, m_vPosition.y + m_vDirection.y * step,
              m_vPosition.z + m_vDirection.z * step);
  m_fTravelled += step;
  m_fSincePiece += step;
  return 0;
}

int zyvCubeExploIce::Update(float seconds) {
  // Comes before the checks below so that pieces already laid go on growing after the flight has
  // ended.
  GrowPieces(seconds);
  m_fElapsed += seconds;
  if (m_bFinished || !m_bVisible) return 0;
  if (StepIceFlight(seconds)) return 0;
  // A life or a distance of zero means that this limit doesn't apply.
  if ((m_fLife > 0.0f && m_fElapsed >= m_fLife) || (m_fMaxDistance > 0.0f && m_fTravelled >= m_fMaxDistance)) {
    EndRun();
    return 0;
  }
  // Goes straight to the actor's Update and past the mesh effect's, since the flight has already
  // been done above.
  return zyvActor::Update(seconds);
}

// Draws the pieces and not the effect's own mesh. There is no test of the flight's state, so the
// trail stays visible after the flight is over.
int zyvCubeExploIce::Render(float seconds) {
  VYRTurnAlphaBlend(1);
  int drawn = 0;
  for (zyvActor& piece : m_aPieces) drawn += piece.Draw(seconds, nullptr) ? 1 : 0;
  VYRTurnAlphaBlend(0);
  return drawn;
}

int zyvCubeExploIce::Release() {
  for (zyvActor& piece : m_aPieces) piece.Release();
  // With both counters at zero the next flight fills the ring from its first piece.
  m_nRing = m_nPlaced = 0;
  m_fSincePiece = 0.0f;
  return zyvMeshEffect::Release();
}

// ---- ExploReadyFx ----

ExploReadyFx::ExploReadyFx() {
  m_pszMeshFile = ".\\Effects\\cube_eff.vmh";
  m_pszTextureFile = ".\\Effects\\cubeexploready.vxt";
  m_pszMeshArchive = ".\\Effects\\exploReady.zga";
  m_pszTextureArchive = ".\\Effects\\exploReady.zga";
  m_fChildFps = 25.0f;
  m_fChildLife = 0.5f;
  m_nChildAlpha = 200;
  m_nChildAlphaRef = 10;
  m_nChildFadeMode = 0;
  m_fChildGrow = 0.0f;
  m_bBillboard = 0;
  m_bKeep = 1;
  m_vScale = Vec3(1.7f, 1.7f, 1.7f);
}

int ExploReadyFx::Update(float seconds) {
  const int updated = zyvSpriteFx::Update(seconds);
  // Tested after the base update, so the effect ends in the same call that leaves it without
  // children.
  if (m_vChildren.empty()) m_bActive = 0;
  return updated;
}
