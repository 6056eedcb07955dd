/*
 * Plays a one-second whirl of three meshes. Create loads them hidden, Start places and shows them,
 * and each Update moves the timer on and works out spin, rise and scale from it. The two free
 * functions hold the motion curves and keep no state. m_bActive gates both Update's animation and
 * Render, and a part that could not be allocated stays null and is skipped.
 */
#include "fx/zyvtransformfx.h"

#include <new>

#include "kzzga.h"
#include "vyr.h"

namespace {

const char kArchive[] = ".\\Effects\\ch_seen.zga";
const char kEffectFolder[] = ".\\Effects\\";
// Indexed by TransformPart, as kLooks is, so the order must match the enum.
const char* const kMeshes[TRANSFORM_PART_COUNT] = {".\\Effects\\ch_wind01.vmh", ".\\Effects\\ch_wind02.vmh",
                                                   ".\\Effects\\ch_light.vmh"};
// (alpha reference, alpha) of each part; all fade linearly over the run.
const struct { int reference, alpha; } kLooks[TRANSFORM_PART_COUNT] = {{20, 255}, {120, 200}, {20, 70}};
constexpr int kLinearFade = 1;
constexpr float kPartLife = 2.0f;
constexpr float kSpin = 25.0f;  // radians a second

}  // namespace

// For an unknown kind out is left unwritten, so test the result before reading it.
int TransformWhirlScales(int kind, float t, Vec3 out[TRANSFORM_PART_COUNT]) {
  if (kind == 1) {
    out[TRANSFORM_WIND1] = Vec3(1 + 2 * t, 100 * t, 1 + 2 * t);
    out[TRANSFORM_WIND2] = Vec3(1 + 2 * t, 1 + 2 * t, 1 + 2 * t);
    out[TRANSFORM_LIGHT] = Vec3(1 + 1.5f * t, 1 + 2 * t, 1 + 1.5f * t);
    return 1;
  }
  if (kind == 2) {
    out[TRANSFORM_WIND1] = Vec3(1 - t, 50 * t, 1 - t);
    out[TRANSFORM_WIND2] = Vec3(1 - t, 1 - t, 1 - t);
    out[TRANSFORM_LIGHT] = Vec3(1, 1 + 2 * t, 1);
    return 1;
  }
  return 0;
}

TransformRise TransformWhirlRise(int kind, float t) {
  TransformRise rise{};
  if (kind != 1 && kind != 2) return rise;
  const float wind_rate = kind == 1 ? 4.0f : 2.0f;
  const float light_rate = kind == 1 ? 15.0f : 5.0f;
  // After its limit a part keeps its last offset: for kind 1 the second wind stops just under 4 *
  // 0.4 = 1.6, the light just under 15 * 0.2 = 3.
  if (t < 0.4f) {
    rise.rises[TRANSFORM_WIND2] = 1;
    rise.offset[TRANSFORM_WIND2] = Vec3(0, wind_rate * t, 0);
  }
  if (t < 0.2f) {
    rise.rises[TRANSFORM_LIGHT] = 1;
    rise.offset[TRANSFORM_LIGHT] = Vec3(0, light_rate * t, 0);
  }
  return rise;
}

// ---- TransformFx ----

TransformFx::~TransformFx() { DeleteParts(); }

void TransformFx::DeleteParts() {
  // Taken by reference so that the null lands in the array and a second call deletes nothing
  // twice.
  for (zyvMeshEffect*& part : m_apParts) {
    delete part;
    part = nullptr;
  }
}

zyvActor* TransformFx::Create() {
  DeleteParts();
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kArchive);
  for (int i = 0; i < TRANSFORM_PART_COUNT; ++i) {
    m_apParts[i] = new (std::nothrow) zyvMeshEffect();
    if (m_apParts[i] == nullptr) continue;
    m_apParts[i]->LoadMesh(archive, kMeshes[i], kEffectFolder);
    m_apParts[i]->m_bVisible = 0;
  }
  KZCloseZGA(archive);
  return zyvActor::Create();
}

int TransformFx::Release() {
  for (zyvMeshEffect* part : m_apParts)
    if (part != nullptr) part->Release();
  DeleteParts();
  return zyvActor::Release();
}

// Call after Create: only the parts that exist now receive the target.
void TransformFx::SetFollow(zyvActor* target) {
  m_pFollow = target;
  for (zyvMeshEffect* part : m_apParts)
    if (part != nullptr) part->m_pFollow = target;
}

void TransformFx::Start(float px, float py, float pz, int kind) {
  m_nKind = kind;
  m_bActive = 1;
  for (int i = 0; i < TRANSFORM_PART_COUNT; ++i) {
    zyvMeshEffect* part = m_apParts[i];
    if (part == nullptr) continue;
    part->Launch(px, py, pz, 0.0f, 0.0f, 0.0f, kPartLife, 0.0f, 0.0f);
    // Update leaves the last scale and offset on a part, so a restart has to reset both.
    part->SetScale(1.0f, 1.0f, 1.0f);
    part->SetPositionOffset(0.0f, 0.0f, 0.0f);
    part->SetAlpha(kLooks[i].reference, kLooks[i].alpha, kLinearFade);
    part->m_bVisible = 1;
  }
  m_fTimer = 0.0f;
}

int TransformFx::Update(float seconds) {
  if (m_bActive) {
    m_fTimer += seconds;
    const float t = m_fTimer;
    zyvMeshEffect* wind1 = m_apParts[TRANSFORM_WIND1];
    zyvMeshEffect* wind2 = m_apParts[TRANSFORM_WIND2];
    // The angle comes from total time, not from steps: about four turns in the second.
    if (wind1 != nullptr) wind1->SetRotationOffset(0.0f, kSpin * t, 0.0f);
    if (wind2 != nullptr) wind2->SetRotationOffset(0.0f, -kSpin * t, 0.0f);
    const TransformRise rise = TransformWhirlRise(m_nKind, t);
    Vec3 scales[TRANSFORM_PART_COUNT];
    // The time test comes first; past it the scales reached stay. A first frame of 0.5 seconds
    // skips the swell, leaving scale 1.
    const bool swell = t < TRANSFORM_SWELL_TIME && TransformWhirlScales(m_nKind, t, scales);
    for (int i = 0; i < TRANSFORM_PART_COUNT; ++i) {
      zyvMeshEffect* part = m_apParts[i];
      if (part == nullptr) continue;
      if (rise.rises[i]) part->SetPositionOffset(rise.offset[i].x, rise.offset[i].y, rise.offset[i].z);
      if (swell) part->SetScale(scales[i].x, scales[i].y, scales[i].z);
    }
    for (zyvMeshEffect* part : m_apParts)
      if (part != nullptr) part->Update(seconds);
    // The parts have already had this frame's update when the whirl ends.
    if (t > TRANSFORM_WHIRL_TIME) {
      m_bActive = 0;
      m_fTimer = 0.0f;
    }
  }
  return zyvActor::Update(seconds);
}

int TransformFx::Render(float seconds) {
  if (!m_bActive) return 0;
  VYRTurnCulling(1);
  // With depth writes off, the overlapping parts do not hide one another, and the loop's order
  // decides what blends over what.
  VYRTurnZWrite(0);
  int drawn = 0;
  for (int i : {TRANSFORM_WIND2, TRANSFORM_LIGHT, TRANSFORM_WIND1}) {
    zyvMeshEffect* part = m_apParts[i];
    if (part != nullptr && part->m_bVisible) drawn += part->Render(seconds) ? 1 : 0;
  }
  VYRTurnZWrite(1);
  VYRTurnCulling(3);
  return drawn;
}
