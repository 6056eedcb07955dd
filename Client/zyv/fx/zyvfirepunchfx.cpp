/*
 * Runs a fixed timeline over five kept child sprites: the clock m_fTimer is turned by FireFrameAt
 * into show states and pulse indexes, and Update applies these to the children. Children 0 and 1
 * are the flames, 2 to 4 the smoke, and that order, set in SetFiles, is assumed by index
 * everywhere else. SetFiles has to come first, then Fire to reset the clock and set m_bActive.
 * Each Update then shows or hides, pulses, turns and places the sprites in that order. Nothing
 * here clears m_bActive.
 */
#include "fx/zyvfirepunchfx.h"

#include <cmath>
#include <new>

#include "kzzga.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "vyr.h"

const int FirePulseAlpha[10] = {10, 60, 150, 230, 255, 230, 150, 60, 10, 0};

namespace {

constexpr char kArchive[] = ".\\Effects\\Ef_fire.zga";
constexpr char kFolder[] = ".\\Effects\\";
constexpr char kFlameMesh[] = ".\\Effects\\Ef_fire01.vmh";
constexpr char kSmokeMesh[] = ".\\Effects\\Ef_fire_smoke.vmh";

// A child starts only when it is over and stops only when it runs.
void StartAtOrigin(AnimatedSprite* child) {
  if (child->m_bFinished) child->Start(0, 0, 0, 0, 0, 0);
}

void StopRunning(AnimatedSprite* child) {
  if (!child->m_bFinished) child->Stop();
}

// Any other value touches nothing, which is how the -1 of FireFrame leaves a flame in the state it
// had.
void ShowOrHide(AnimatedSprite* child, int shown) {
  if (shown == 1) StartAtOrigin(child);
  if (shown == 0) StopRunning(child);
}

}  // namespace

FireFrame FireFrameAt(float t) {
  FireFrame frame{-1, -1, 0, 0, 0, 0};
  if (t <= FIRE_FLAME_TIME) {
    // Thirty steps a second in a cycle of 15, so half a second a round. The first flame has steps
    // 0 to 9 and the second 6 to 14, overlapping in 6 to 9. At t = 0.25 the step is 7: flame 1
    // gets index 7 (alpha 150) and flame 2 index 1 (alpha 60).
    const int e = static_cast<int>(t * 30.0f) % 15;
    frame.flame1 = e > 9 ? 0 : 1;
    if (frame.flame1) frame.flame1_index = e;
    frame.flame2 = e < 6 ? 0 : 1;
    if (frame.flame2) frame.flame2_index = e - 6;
  }
  if (t > FIRE_SMOKE_START) {
    frame.smoke = 1;
    // Twenty steps a second, wrapping after ten: at t = 3.98 the product is about 5.6, so the
    // index is 5 and the alpha 230. The modulo keeps the index inside FirePulseAlpha however long
    // the smoke lasts.
    frame.smoke_index = static_cast<int>((t - FIRE_SMOKE_START) * 20.0f) % 10;
  }
  return frame;
}

zyvFirePunchFx::zyvFirePunchFx() {
  m_fSpawnInterval = 0.0f;
  m_bBillboard = 1;
  m_fChildFps = 1.0f;
  m_bKeep = 1;
  m_fChildLife = 5.0f;
}

void zyvFirePunchFx::SetFiles(const char*, const char*) {
  for (int i = 0; i < FIRE_CHILDREN; ++i) {
    auto* child = new (std::nothrow) AnimatedSprite();
    if (child == nullptr) continue;
    const bool flame = i < 2;
    child->SetName(flame ? "zyvFirePunchFx_Fire0" : "zyvFirePunchFx_Smoke");
    __KZZGA* archive = nullptr;
    KZOpenZGA(&archive, kArchive);
    child->LoadMesh(archive, flame ? kFlameMesh : kSmokeMesh, kFolder);
    KZCloseZGA(archive);
    // Frame rate and life are passed as zero because Update decides from its own clock when each
    // sprite shows.
    child->Setup(nullptr, nullptr, 0.0f, 0.0f, m_bKeep);
    child->m_nAlpha = 255;
    child->m_nAlphaRef = 0;
    child->m_nFadeMode = 0;
    m_vChildren.push_back(child);
  }
}

AnimatedSprite* zyvFirePunchFx::Fire(float px, float py, float pz, float rx, float ry, float rz) {
  // Only the first flame starts here; the others wait until Update reaches their part of the
  // timeline. Firing again during the smoke rewinds the clock, and the next Update stops the
  // puffs.
  if (!m_vChildren.empty()) m_vChildren[0]->Start(px, py, pz, rx, ry, rz);
  m_fTimer = 0.0f;
  m_vPosition = Vec3(px, py, pz);
  m_bActive = 1;
  return nullptr;
}

// Indexes the children without a check, so it relies on the count tested in Update. A flame's
// height follows its index: index 7 gives 0.5 + 0.7 = 1.2 times the emitter's y scale, while width
// and depth stay.
void zyvFirePunchFx::ApplyPulse(const FireFrame& frame) {
  const Vec3& s = m_vScale;
  AnimatedSprite* flame1 = m_vChildren[0];
  AnimatedSprite* flame2 = m_vChildren[1];
  flame1->SetScale(s.x, (0.5f + 0.1f * frame.flame1_index) * s.y, s.z);
  flame1->m_nAlpha = static_cast<DWORD>(FirePulseAlpha[frame.flame1_index]);
  flame2->SetScale(s.x, (0.5f + 0.1f * frame.flame2_index) * s.y, s.z);
  flame2->m_nAlpha = static_cast<DWORD>(FirePulseAlpha[frame.flame2_index]);
  m_vChildren[2]->SetScale(s.x, s.y, s.z);
  m_vChildren[2]->m_nAlpha = static_cast<DWORD>(FirePulseAlpha[frame.smoke_index]);
  m_vChildren[3]->m_nAlpha = 255;
  m_vChildren[4]->m_nAlpha = 255;
}

void zyvFirePunchFx::FaceCamera(const Vec3& view) {
  for (AnimatedSprite* child : m_vChildren) {
    if (child->m_bFinished) continue;
    child->SetRotation(view.x, view.y, child->m_vRotation.z);
  }
}

void zyvFirePunchFx::PlaceAroundParent(const Vec3& view, int smoke_index) {
  Vec3 p = m_pParent->m_vPosition;
  if (m_pParent->Model() != nullptr) m_pParent->m_pMesh->GetPosition(&p);
  __KZMATRIX turn;
  MatrixRotationYawPitchRoll(&turn, &view);
  const Vec3 x(turn._11, turn._12, turn._13);
  const Vec3 z(turn._31, turn._32, turn._33);
  // Sideways and forward steps along the camera's axes; a height of NAN keeps the
  // step's own height.
  const struct {
    float side, forward, height;
  } places[FIRE_CHILDREN] = {{0.0f, -0.5f, NAN},
                             {0.0f, -0.55f, NAN},
                             {-0.2f, -0.6f, 1.3f + 0.05f * smoke_index},
                             {0.25f, -0.62f, 1.1f + 0.05f * smoke_index},
                             {0.0f, -0.65f, 0.9f + 0.05f * smoke_index}};
  for (int i = 0; i < FIRE_CHILDREN; ++i) {
    const auto& place = places[i];
    const Vec3 at(p.x + place.side * x.x + place.forward * z.x, p.y + place.side * x.y + place.forward * z.y,
                  p.z + place.side * x.z + place.forward * z.z);
    // A finite height replaces the whole y, so the puffs climb with the pulse, the first from 1.3
    // to 1.75 at index 9. The flames keep the y of their step.
    m_vChildren[i]->SetPosition(at.x, std::isnan(place.height) ? at.y : place.height, at.z);
  }
}

int zyvFirePunchFx::Update(float seconds) {
  if (!m_bActive || m_vChildren.size() < FIRE_CHILDREN) return 0;
  m_fTimer += seconds;
  const FireFrame frame = FireFrameAt(m_fTimer);
  ShowOrHide(m_vChildren[0], frame.flame1);
  ShowOrHide(m_vChildren[1], frame.flame2);
  // The first puff's state stands for all three: the group is switched only when that puff
  // disagrees with the timeline.
  if (frame.smoke ? m_vChildren[2]->m_bFinished : !m_vChildren[2]->m_bFinished)
    for (int i = 2; i < FIRE_CHILDREN; ++i) ShowOrHide(m_vChildren[i], frame.smoke);
  ApplyPulse(frame);
  Vec3 view;
  const bool camera = m_pCameraController != nullptr && m_pCameraController->m_pCamera != nullptr;
  if (camera) m_pCameraController->m_pCamera->GetAngles(&view);
  if (camera && m_bBillboard) FaceCamera(view);
  // Placement has to follow ShowOrHide, which starts sprites at the origin.
  if (m_pParent != nullptr) PlaceAroundParent(view, frame.smoke_index);
  return 1;
}

int zyvFirePunchFx::Render(float seconds) {
  // Depth writes are off while the sprites draw, so the overlapping transparent quads do not cut
  // each other out, and are on again for whatever is drawn next.
  VYRTurnZWrite(0);
  const int drawn = zyvSpriteFx::Render(seconds);
  VYRTurnZWrite(1);
  return drawn;
}
