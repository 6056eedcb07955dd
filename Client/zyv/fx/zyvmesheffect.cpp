/*
 * Runs a mesh as a timed effect with a fading alpha, an animated scale and an optional straight
 * flight. The curves are plain functions of their arguments; the class copies its fields in and
 * stores the results. Launch starts a run and EndRun closes it, on a hit, at the end of the life
 * or at the distance limit. Update advances clock, scale and flight before it tests the limits,
 * and Render derives the alpha from that same clock. A zero direction means the effect is not
 * flying, and only then may it follow another actor.
 */
#include "fx/zyvmesheffect.h"

#include <cmath>
#include <cstdint>

#include "shell/uicmodelview.h"
#include "vyr.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFlightRadius = 0.75f;
constexpr int kGreaterEqual = 7;  // D3DCMP_GREATEREQUAL

// The range is tested before the cast, because converting NaN or a float too large for int is
// undefined.
int ClampAlpha(float value) {
  if (!(value > 0.0f)) return 0;  // NaN too
  if (value >= 255.0f) return 255;
  return static_cast<int>(value);
}

bool IsZero(const __KZVECTOR& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Curves 4 to 6 repeat with the period 1 / speed: the phase lies in (0, 1] for a
// positive clock.
float PeriodicPhase(float elapsed, float speed) {
  // Needs a positive speed, which the caller checks. At speed 2 the period is 0.5: a clock of 1.2
  // gives phase 0.4, and a clock of exactly 1.0 gives 1 instead of 0, so a cycle finishes at its
  // end value.
  const float period = 1.0f / speed;
  float p = std::fmod(elapsed, period);
  if (p <= 0.0f && elapsed > 0.0f) p += period;
  return p / period;
}

}  // namespace

int FadeAlpha(int mode, int alpha, float elapsed, float life) {
  const float a = static_cast<float>(alpha);
  // A life of 0 is unlimited, so t stays 0 and the curve keeps its starting value. Otherwise, with
  // alpha 200 and a life of 2, mode 1 gives 150 after half a second.
  const float t = life > 0.0f ? elapsed / life : 0.0f;
  float value;
  switch (mode) {
    case 0:
      value = a;
      break;
    case 1:
      value = (1.0f - t) * a;
      break;
    case 2:
      value = std::sin(t * kPi / 2) * a;
      break;
    case 3:
      value = std::cos(t * kPi / 2) * a;
      break;
    case 4:
      // Beyond t = 2/pi, about 0.64, the argument exceeds 1 and asin returns NaN, which ClampAlpha
      // turns into 0.
      value = std::asin(t * kPi / 2) * a;
      break;
    case 5:
      // acos(0) is about 1.57, so alpha 255 begins as 400 and is held at 255 until the curve falls
      // below it.
      value = std::acos(t * kPi / 2) * a;
      break;
    case 6:
      value = std::sin(t * kPi / 4) * a;
      break;
    case 7:
      value = std::cos(t * kPi / 4) * a;
      break;
    case 8:
      value = std::asin(t * kPi / 4) * a;
      break;
    case 9:
      value = std::acos(t * kPi / 4) * a;
      break;
    default:
      // An unknown mode is fully opaque, whatever alpha was given.
      return 255;
  }
  return ClampAlpha(std::trunc(value));
}

void StepScaleCurve(ScaleCurve* curve, float elapsed, float dt) {
  const float span = curve->maximum - curve->minimum;
  switch (curve->mode) {
    case 0:
      curve->current = 1.0f;
      break;
    case 1:
      // Speed counts whole spans per second: from 1 to 3 at speed 0.5 a step of 0.1 s adds 0.1,
      // and the way takes two seconds.
      curve->current += dt * span * curve->speed;
      if (curve->current >= curve->maximum) curve->current = curve->maximum;
      break;
    case 2:
      curve->current -= dt * span * curve->speed;
      if (curve->current <= curve->minimum) curve->current = curve->minimum;
      break;
    case 3:
      curve->current += dt * span * curve->speed;
      if (curve->current >= curve->maximum) {
        curve->current = curve->maximum;
        // The sign of the speed holds the direction of the swing, so the caller must keep the
        // changed speed for the next step.
        curve->speed = -curve->speed;
      } else if (curve->current <= curve->minimum) {
        curve->current = curve->minimum;
        curve->speed = -curve->speed;
      }
      break;
    case 4:
    case 5:
    case 6: {
      if (!(curve->speed > 0.0f)) break;  // no period to repeat
      const float phase = PeriodicPhase(elapsed, curve->speed);
      // Mode 4 rises from minimum to maximum and jumps back, mode 5 falls from maximum to minimum,
      // mode 6 goes up and down within one period. With 1 to 3 and phase 0.5, mode 4 gives about
      // 2.41 and mode 6 gives 3.
      float f = curve->mode == 4   ? std::sin(phase * kPi / 2)
                : curve->mode == 5 ? std::cos(phase * kPi / 2)
                                   : std::sin(phase * kPi);
      curve->current = curve->minimum + span * f;
      break;
    }
    default:
      break;
  }
}

// Falling curves start at the maximum and the others at the minimum, so the first step does not
// jump. An unknown mode keeps its current value.
float ScaleCurveStart(const ScaleCurve& curve) {
  switch (curve.mode) {
    case 2:
    case 5:
      return curve.maximum;
    case 0:
    case 1:
    case 3:
    case 4:
    case 6:
      return curve.minimum;
    default:
      return curve.current;
  }
}

// x is tested before z, so a diagonal such as (1, 0, 1) gives 4. A zero or purely vertical
// direction gives 0.
INT FlightDirectionCode(const __KZVECTOR& direction) {
  if (direction.x < 0.0f) return 3;
  if (direction.x > 0.0f) return 4;
  if (direction.z < 0.0f) return 2;
  if (direction.z > 0.0f) return 1;
  return 0;
}

int zyvEffect::IsKindOf(const ClassInfo* target) const { return classzyvEffect.IsA(target); }

int zyvEffect::Render(float seconds) { return Draw(seconds, nullptr); }

int zyvMeshEffect::IsKindOf(const ClassInfo* target) const { return classzyvMeshEffect.IsA(target); }

void zyvMeshEffect::SetAlpha(int reference, int alpha, int fade_mode) {
  m_nAlphaRef = reference;
  m_nAlpha = static_cast<DWORD>(alpha);
  m_nFadeMode = fade_mode;
}

void zyvMeshEffect::SetScaleAnim(float minimum, float maximum, int mode, float speed, float axis_x, float axis_y,
                                 float axis_z) {
  m_fScaleMin = minimum;
  m_fScaleMax = maximum;
  m_nScaleMode = mode;
  m_fScaleSpeed = speed;
  // An axis value only switches the curve on or off for that axis: StepScale tests it against 0
  // and does not multiply by it.
  m_vScaleAxes = Vec3(axis_x, axis_y, axis_z);
  m_fScale = ScaleCurveStart({minimum, maximum, mode, speed, m_fScale});
}

void zyvMeshEffect::Launch(float x, float y, float z, float dx, float dy, float dz, float life, float speed,
                           float max_distance) {
  m_vPosition = Vec3(x, y, z);
  if (VYRDEPICTFIELDS* node = m_pMesh != nullptr ? m_pMesh->Node() : nullptr) {
    GetDrawnPosition(&node->position);
    node->local._11 = node->local._22 = node->local._33 = 0.5f;
  }
  m_vDirection = Vec3(dx, dy, dz);
  // Unit length makes m_fSpeed a speed in units per second.
  m_vDirection.Normalize();
  m_fLife = life;
  m_fSpeed = speed;
  m_fMaxDistance = max_distance;
  m_fElapsed = 0.0f;
  m_bFinished = 0;
  for (Vec3& slot : m_avTrail) slot = m_vPosition;
}

// The actor's own position and the node's must both match, since either can change without the
// other. A missing node gives false, so the caller sets the position.
bool zyvMeshEffect::StandsAt(const __KZVECTOR& at) const {
  const VYRDEPICTFIELDS* node = Model() != nullptr ? m_pMesh->Node() : nullptr;
  Vec3 drawn;
  GetDrawnPosition(&drawn);
  return node != nullptr && m_vPosition.Equals(at) && drawn.Equals(node->position);
}

bool zyvMeshEffect::TurnedTo(const __KZVECTOR& turn) const {
  const VYRDEPICTFIELDS* node = Model() != nullptr ? m_pMesh->Node() : nullptr;
  Vec3 drawn;
  GetDrawnRotation(&drawn);
  return node != nullptr && m_vRotation.Equals(turn) && drawn.Equals(node->second_vector);
}

int zyvMeshEffect::CurrentAlpha() const {
  return FadeAlpha(m_nFadeMode, static_cast<int>(m_nAlpha), m_fElapsed, m_fLife);
}

void zyvMeshEffect::StepScale(float seconds) {
  ScaleCurve curve{m_fScaleMin, m_fScaleMax, m_nScaleMode, m_fScaleSpeed, m_fScale};
  StepScaleCurve(&curve, m_fElapsed, seconds);
  // Written back because mode 3 reverses the speed at its bounds.
  m_fScaleSpeed = curve.speed;
  m_fScale = curve.current;
  // SetScale adds the base scale: an axis the curve does not drive is handed what it
  // shows less the base, so it keeps its scale instead of growing by the base every frame.
  Vec3 shown;
  m_pMesh->GetScale(&shown);
  Vec3 scale;
  // With base 1 and a shown height of 1, an undriven y is handed 0, and adding the base gives 1
  // again.
  scale.x = m_vScaleAxes.x != 0.0f ? m_fScale : shown.x - m_vBaseScale.x;
  scale.y = m_vScaleAxes.y != 0.0f ? m_fScale : shown.y - m_vBaseScale.y;
  scale.z = m_vScaleAxes.z != 0.0f ? m_fScale : shown.z - m_vBaseScale.z;
  // A scale the node shows already is not set again: the mesh's update places the node.
  const Vec3 scaled(m_vBaseScale.x + scale.x, m_vBaseScale.y + scale.y, m_vBaseScale.z + scale.z);
  if (scaled.Equals(shown) && scaled.Equals(m_vScale)) return;
  SetScale(scale.x, scale.y, scale.z);
}

// Clearing the direction ends the flight and m_bFinished stops drawing in this class's Render.
// Visibility is left alone.
void zyvMeshEffect::EndRun() {
  m_bFinished = 1;
  m_fElapsed = 0.0f;
  m_fScale = m_fScaleMin;
  m_vDirection = Vec3();
  m_fTravelled = 0.0f;
}

int zyvMeshEffect::StepFlight(float seconds) {
  const float step = seconds * m_fSpeed;
  Vec3 target(m_vPosition.x + m_vDirection.x * step, m_vPosition.y + m_vDirection.y * step,
              m_vPosition.z + m_vDirection.z * step);
  if (m_pWorld != nullptr) {
    // The cube field reads the direction code where other providers take extra data.
    void* code = reinterpret_cast<void*>(static_cast<intptr_t>(FlightDirectionCode(m_vDirection)));
    if (zyvActor* hit = m_pWorld->CollideAll(m_pOwner, &target, kFlightRadius, nullptr, code)) {
      // Only a player character is told of the hit. The call must come before EndRun, which clears
      // the direction passed here.
      if (hit->IsKindOf(&classzyvPC)) hit->OnHit(this, &target, &m_vDirection);
      // The target went to CollideAll by address, so the effect stops at whatever point it holds
      // after the call.
      SetPosition(target.x, target.y, target.z);
      EndRun();
      for (Vec3& slot : m_avTrail) slot = Vec3();
      m_nTrailIndex = 0;
      return 1;
    }
    m_avTrail[m_nTrailIndex] = target;
    // The trail is a ring: the oldest of its MESH_EFFECT_TRAIL points is overwritten next. Without
    // a world no points are recorded.
    m_nTrailIndex = (m_nTrailIndex + 1) % MESH_EFFECT_TRAIL;
  }
  SetPosition(target.x, target.y, target.z);
  Vec3 moved(m_vDirection.x * step, m_vDirection.y * step, m_vDirection.z * step);
  m_fTravelled += moved.Length();
  return 0;
}

int zyvMeshEffect::Update(float seconds) {
  // The clock also runs while the effect is invisible, so hiding it does not lengthen its life.
  m_fElapsed += seconds;
  if (!m_bVisible) return 0;
  if (!m_bFinished && Model() != nullptr) StepScale(seconds);
  // A hit has already ended the run inside StepFlight, so the limits and the actor's update are
  // skipped.
  if (!IsZero(m_vDirection) && StepFlight(seconds)) return 0;
  // Zero switches a limit off. At speed 10 a maximum distance of 5 ends the run after about half a
  // second.
  if ((m_fLife > 0.0f && m_fElapsed >= m_fLife) || (m_fMaxDistance > 0.0f && m_fTravelled >= m_fMaxDistance)) {
    EndRun();
    return 0;
  }
  if (m_pFollow != nullptr && IsZero(m_vDirection) && Model() != nullptr && !StandsAt(m_pFollow->m_vPosition))
    SetPosition(m_pFollow->m_vPosition.x, m_pFollow->m_vPosition.y, m_pFollow->m_vPosition.z);
  return zyvActor::Update(seconds);
}

int zyvMeshEffect::Render(float seconds) {
  if (!m_bVisible) return 0;
  const int alpha = CurrentAlpha();
  if (m_bFinished || Model() == nullptr) return 0;
  // The reference is cut to one byte; pixels below it are dropped, and the rest are blended with
  // the faded alpha.
  VYRTurnAlphaTestCmp(1, static_cast<DWORD>(m_nAlphaRef) & 0xFFu, kGreaterEqual);
  VYRTurnAlphaBlend(1);
  VYRTurnAlphaBlendTransparent(static_cast<DWORD>(alpha));
  const int drawn = Draw(seconds, nullptr);
  // Alpha, blending and alpha test are put back so that later draws do not inherit them.
  VYRTurnAlphaBlendTransparent(255);
  VYRTurnAlphaBlend(0);
  VYRTurnAlphaTest(0);
  return drawn;
}

namespace {

// The model view lists its effects as actors of the mesh-effect class.
int RenderEffectInModelView(zyvActor* actor, float seconds) {
  // The cast gives null for an actor of another class and for a null actor, and both count as
  // nothing drawn.
  auto* effect = dynamic_cast<zyvMeshEffect*>(actor);
  return effect != nullptr ? effect->Render(seconds) : 0;
}

}  // namespace

// Hands the model view the function above; call it before that view has effects to draw.
void InstallEffectHooks() { SetModelViewEffectRender(&RenderEffectInModelView); }
