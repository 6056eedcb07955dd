/*
 * Runs three timed mesh effects, a wind, a crack and a cloud, around a followed actor. Create
 * loads them hidden, and Trigger picks one with its run length and calls its Start, which places
 * it at the target and makes it visible. Each Update then adds to the run timer until EndWhenDone
 * hides the part again. SetFollow has to come before Trigger, since the target's position is read
 * at the start. The parts share this base but differ in whether a start clears the timer, in when
 * the end is tested and in the render states they use.
 */
#include "fx/zyvcube100t.h"

#include <new>

#include "kzzga.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "vyr.h"

namespace {

constexpr float kPi = 3.14159265358979f;
const char kArchive[] = ".\\Effects\\cube_100t_effect.zga";

// Both faces, without writing depth.
int RenderSeeThrough(zyvMeshEffect* part, float seconds) {
  VYRTurnCulling(1);
  VYRTurnZWrite(0);
  // The qualified call goes past the part's own Render. A virtual call would come back into this
  // function without end, because the wind's and the cloud's Render call it.
  const int drawn = part->zyvMeshEffect::Render(seconds);
  VYRTurnZWrite(1);
  VYRTurnCulling(3);
  return drawn;
}

}  // namespace

// ---- the parts ----

void Cube100tPart::Load(const char* archive_name, const char* mesh, const char* animation) {
  // Each file is read through its own open and close of the archive, and a null name skips that
  // step. The crack has no animation and passes null for it.
  zyvMeshEffect::Create();
  __KZZGA* archive = nullptr;
  if (archive_name != nullptr && mesh != nullptr) {
    KZOpenZGA(&archive, archive_name);
    LoadMesh(archive, mesh, ".\\Effects\\");
    KZCloseZGA(archive);
  }
  if (archive_name != nullptr && animation != nullptr) {
    archive = nullptr;
    KZOpenZGA(&archive, archive_name);
    LoadAnimation(archive, animation, 0);
    KZCloseZGA(archive);
  }
  m_bVisible = 0;
  SetScale(1.0f, 1.0f, 1.0f);
}

// Without a target the place stays at Vec3's default. The offset is stored apart from the position
// instead of being added to it.
void Cube100tPart::PlaceAtTarget(float ox, float oy, float oz) {
  Vec3 place;
  if (m_pFollow != nullptr) m_pFollow->GetPosition(&place);
  SetPositionOffset(ox, oy, oz);
  SetPosition(place.x, place.y, place.z);
}

// Leaves m_fRunTimer alone on purpose of its callers: Cube100tPart::Start clears it afterwards,
// while the wind's Start keeps it.
void Cube100tPart::ArmRun(float run_length) {
  m_fLife = run_length;
  m_fElapsed = 0.0f;
  m_bFinished = 0;
  m_bVisible = 1;
}

void Cube100tPart::Start(float ox, float oy, float oz, float run_length) {
  PlaceAtTarget(ox, oy, oz);
  ArmRun(run_length);
  m_fRunTimer = 0.0f;
}

// The timer returns to zero here, so the next wind begins a full run even though its Start doesn't
// clear it. A run length of zero ends at the first Update.
void Cube100tPart::EndWhenDone() {
  if (m_fLife > m_fRunTimer) return;
  m_bVisible = 0;
  m_fRunTimer = 0.0f;
}

void Cube100tWind::Load(const char* archive_name, const char* mesh, const char* animation) {
  Cube100tPart::Load(archive_name, mesh, animation);
  SetAlpha(0, 255, 0);
}

// Because the run timer is kept, a second start in the middle of a run is shorter: triggered again
// at 0.5 s with a length of 0.8 s, the wind has 0.3 s left.
void Cube100tWind::Start(float ox, float oy, float oz, float run_length) {
  PlaceAtTarget(ox, oy, oz);
  SetScale(2.0f, 2.0f, 2.0f);
  SetAlpha(0, 225, 3);
  SetAnimation(0, 1, 0, 1);
  ArmRun(run_length);
}

int Cube100tWind::Update(float seconds) {
  m_fClock += seconds;
  if (!m_bVisible) return 0;
  m_fRunTimer += seconds;
  const int updated = zyvMeshEffect::Update(seconds);
  // Tested after the mesh update, so the last frame is still updated as a visible part. The crack
  // does it the other way round and is already hidden when its mesh is updated for the last time.
  EndWhenDone();
  return updated;
}

int Cube100tWind::Render(float seconds) { return m_bVisible ? RenderSeeThrough(this, seconds) : 0; }

void Cube100tCrack::Load(const char* archive_name, const char* mesh, const char* animation) {
  Cube100tPart::Load(archive_name, mesh, animation);
  SetAlpha(0, 255, 3);
}

void Cube100tCrack::Start(float ox, float oy, float oz, float run_length) {
  Cube100tPart::Start(ox, oy, oz, run_length);
  SetScale(1.0f, 1.0f, 1.0f);
  SetAlpha(0, 255, 3);
}

int Cube100tCrack::Update(float seconds) {
  m_fClock += seconds;
  if (!m_bVisible) return 0;
  m_fRunTimer += seconds;
  EndWhenDone();
  return zyvMeshEffect::Update(seconds);
}

int Cube100tCrack::Render(float seconds) {
  if (!m_bVisible) return 0;
  // Only culling changes here: unlike the wind and the cloud, the crack goes on writing depth.
  VYRTurnCulling(1);
  const int drawn = zyvMeshEffect::Render(seconds);
  VYRTurnCulling(3);
  return drawn;
}

void Cube100tCloud::Start(float ox, float oy, float oz, float run_length) {
  Cube100tPart::Start(ox, oy, oz, run_length);
  SetScale(2.0f, 0.9f, 2.0f);
  SetAlpha(0, 245, 3);
  SetAnimation(0, 0, 0, 1);
}

// Turns the cloud about the vertical axis only, so it faces the camera but stays upright; half a
// turn is added to the camera's yaw. The growth below adds 0.01 to x and 0.02 to y on each call
// and nothing to z, and the base scale is taken off before the sum goes back into SetScale.
int Cube100tCloud::Update(float seconds) {
  m_fClock += seconds;
  if (!m_bVisible) return 0;
  m_fRunTimer += seconds;
  Vec3 view;
  if (m_pCameraController != nullptr && m_pCameraController->m_pCamera != nullptr)
    m_pCameraController->m_pCamera->GetAngles(&view);
  SetRotation(m_vRotation.x, view.y + kPi, m_vRotation.z);
  // A step a frame, whatever the frame's length.
  SetScale(m_vScale.x - m_vBaseScale.x + 0.01f, m_vScale.y - m_vBaseScale.y + 0.02f, m_vScale.z - m_vBaseScale.z);
  const int updated = zyvMeshEffect::Update(seconds);
  EndWhenDone();
  return updated;
}

int Cube100tCloud::Render(float seconds) { return m_bVisible ? RenderSeeThrough(this, seconds) : 0; }

void Cube100tHiddenPart::LoadIf(const char* archive_name, int flag, const char* mesh) {
  if (archive_name == nullptr || !flag) return;
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, archive_name);
  LoadMesh(archive, mesh, ".\\Effects\\");
  KZCloseZGA(archive);
}

// Sets the place and the timing but doesn't make the part visible, unlike the other starts.
void Cube100tHiddenPart::Start(float ox, float oy, float oz, float run_length) {
  PlaceAtTarget(ox, oy, oz);
  SetScale(3.0f, 3.0f, 3.0f);
  m_fRunTimer = 0.0f;
  m_fLife = run_length;
}

int Cube100tHiddenPart::Update(float seconds) {
  m_fClock += seconds;
  m_fRunTimer += seconds;
  if (m_fLife <= m_fRunTimer) m_bVisible = 0;
  return zyvMeshEffect::Update(seconds);
}

int Cube100tHiddenPart::Render(float) {
  m_bVisible = 0;
  return 0;
}

// ---- the group ----

Cube100tEffect::~Cube100tEffect() { DeleteParts(); }

void Cube100tEffect::DeleteParts() {
  delete m_pWind;
  delete m_pCrack;
  delete m_pCloud;
  m_pWind = nullptr;
  m_pCrack = nullptr;
  m_pCloud = nullptr;
}

// The parts are independent: if one can't be allocated its pointer stays null, the methods below
// pass over it and the other two still work.
void Cube100tEffect::Create() {
  DeleteParts();
  m_pWind = new (std::nothrow) Cube100tWind();
  m_pCrack = new (std::nothrow) Cube100tCrack();
  m_pCloud = new (std::nothrow) Cube100tCloud();
  if (m_pWind != nullptr) {
    m_pWind->SetName("zyv100CubeEF1");
    // The wind's animation sits at the archive's root.
    m_pWind->Load(kArchive, ".\\Effects\\100T_ef_wind.vmh", "100T_ef_wind.van");
  }
  if (m_pCrack != nullptr) {
    m_pCrack->SetName("zyv100CubeEF3");
    m_pCrack->Load(kArchive, ".\\Effects\\100T_ef_crack.vmh", nullptr);
  }
  if (m_pCloud != nullptr) {
    m_pCloud->SetName("zyv100CubeEF4");
    m_pCloud->Load(kArchive, ".\\Effects\\100T_ef_cloud.vmh", ".\\Effects\\100T_ef_cloud.van");
  }
}

// The casts give the list one element type, since the three pointers have different classes. Each
// part is released before it is deleted.
void Cube100tEffect::Release() {
  for (Cube100tPart* part : {static_cast<Cube100tPart*>(m_pWind), static_cast<Cube100tPart*>(m_pCrack),
                             static_cast<Cube100tPart*>(m_pCloud)})
    if (part != nullptr) part->Release();
  DeleteParts();
}

// The target isn't owned. Each start calls it through this pointer, so it has to outlive the
// effect or be replaced with null first.
void Cube100tEffect::SetFollow(zyvActor* target) {
  if (m_pWind != nullptr) m_pWind->m_pFollow = target;
  if (m_pCrack != nullptr) m_pCrack->m_pFollow = target;
  if (m_pCloud != nullptr) m_pCloud->m_pFollow = target;
}

void Cube100tEffect::SetTarget(CameraController* camera) {
  if (m_pCloud != nullptr) m_pCloud->m_pCameraController = camera;
}

void Cube100tEffect::Trigger(int which, float ox, float oy, float oz) {
  Cube100tPart* part = nullptr;
  float run_length = 0.0f;
  switch (which) {
    case CUBE100T_WIND:
      part = m_pWind;
      run_length = 0.8f;
      break;
    case CUBE100T_CRACK:
      part = m_pCrack;
      run_length = 7.0f;
      break;
    case CUBE100T_CLOUD:
      part = m_pCloud;
      run_length = 5.0f;
      break;
    default:
      return;
  }
  if (part != nullptr) part->Start(ox, oy, oz, run_length);
}

void Cube100tEffect::Stop() {
  for (Cube100tPart* part : {static_cast<Cube100tPart*>(m_pWind), static_cast<Cube100tPart*>(m_pCrack),
                             static_cast<Cube100tPart*>(m_pCloud)}) {
    if (part == nullptr) continue;
    part->m_bVisible = 0;
    // This matters for the wind, whose next start would otherwise carry on from the time already
    // used.
    part->m_fRunTimer = 0.0f;
  }
}

void Cube100tEffect::Update(float seconds) {
  if (m_pWind != nullptr) m_pWind->Update(seconds);
  if (m_pCrack != nullptr) m_pCrack->Update(seconds);
  if (m_pCloud != nullptr) m_pCloud->Update(seconds);
}

void Cube100tEffect::Render(float seconds) {
  if (m_pWind != nullptr) m_pWind->Render(seconds);
  if (m_pCrack != nullptr) m_pCrack->Render(seconds);
  if (m_pCloud != nullptr) m_pCloud->Render(seconds);
}
