/*
 * Draws a textured screen quad whose size, alpha and rotation move linearly towards targets, and
 * runs such quads in sets. Load fixes the base values and the tween calls then set a start, a
 * target and a duration. Update steps the tweens and pushes size and rotation into the quad, while
 * Render reads the alpha itself. A cursor set passes its calls on to the sprites it owns, skips
 * empty slots, and stands still while it is not active.
 */
#include "match/tweensprite.h"

#include <cmath>
#include <new>

#include "shell/soundmanager.h"
#include "vyr.h"

namespace {

const DWORD kRectDeclaration = 3;
const float kDepth = 1.0f;
const float kLongFrame = 1.0f;  // frames this long do not advance tweens or countdowns

}  // namespace

// Making current equal to target settles the tween at once, so Step returns 0 until a new target
// is set.
void Tween::SetAll(float a, float b) {
  duration = elapsed = 0.0f;
  for (float* value : {base, current, target, start}) {
    value[0] = a;
    value[1] = b;
  }
}

int Tween::Step(float seconds) {
  if (AtTarget()) return 0;
  if (seconds < kLongFrame) elapsed += seconds;
  // From 10 to 20 over 0.5 s, at 0.25 s elapsed: 10 - (10 - 20) * 0.5 = 15.
  for (int i = 0; i < 2; ++i) current[i] = start[i] - (start[i] - target[i]) * (duration > 0 ? elapsed / duration : 1);
  // AtTarget compares floats exactly, so the end is copied rather than computed. At 0.6 s of 0.5 s
  // the line above would overshoot to 22.
  if (elapsed >= duration) {
    current[0] = target[0];
    current[1] = target[1];
  }
  return 1;
}

void TweenSprite::Load(float width, float height, float alpha, float rotation, float x, float y, __KZZGA* archive,
                       const char* file, const char* frame_folder, float fps) {
  // The tweens come first because PlaceQuad and TurnQuad read their current values.
  m_Size.SetAll(width, height);
  m_Alpha.SetAll(alpha, 0);
  m_Rotation.SetAll(rotation, 0);
  m_Position.SetAll(x, y);
  if (CreatePrimitiveResource(&m_pQuad) && !m_pQuad->CreateRect(kRectDeclaration)) {
    m_pQuad->Release();
    m_pQuad = nullptr;
  }
  PlaceQuad();
  TurnQuad();
  if (!CreateTextureResource(&m_pPicture)) return;
  if (!VYRLoadAnimTextureEx(&m_pPicture->m_pHandle, archive, file, frame_folder) || !m_pPicture->Create()) {
    m_pPicture->Release();
    m_pPicture = nullptr;
    return;
  }
  auto* animation = static_cast<VYRIANIMTEXTURE*>(m_pPicture->m_pHandle);
  animation->frames_per_second = fps;
  animation->loop = 1;
  if (m_pQuad != nullptr) m_pQuad->SetTexture(animation);
  if (g_pSoundManager != nullptr) g_pSoundManager->Load(AIM_SOUND_RELOAD, 0, 0, 0);
}

// Turns centre and size into corners cut to whole pixels: 64 by 32 at (100, 50) spans (68, 34) to
// (132, 66). Alpha goes into the top byte of the colour, so it has to stay within 0 to 255; 128
// gives 0x80FFFFFF.
void TweenSprite::PlaceQuad() {
  if (m_pQuad == nullptr) return;
  const float x = m_Position.current[0], y = m_Position.current[1];
  const float half_w = m_Size.current[0] / 2, half_h = m_Size.current[1] / 2;
  const D3DCOLOR colour = (static_cast<DWORD>(m_Alpha.current[0]) << 24) | 0xFFFFFFu;
  m_pQuad->SetRect2D(static_cast<int>(x - half_w), static_cast<int>(y - half_h), static_cast<int>(x + half_w),
                     static_cast<int>(y + half_h), kDepth, colour);
}

void TweenSprite::TurnQuad() {
  if (m_pQuad != nullptr) VYRPrimitiveSetRotation(m_pQuad->Primitive(), 0, 0, m_Rotation.current[0]);
}

void TweenSprite::Reset() {
  for (Tween* tween : {&m_Size, &m_Alpha, &m_Rotation, &m_Position}) tween->SetAll(tween->base[0], tween->base[1]);
  m_bShown = 0;
  PlaceQuad();
  TurnQuad();
}

// Current jumps to the start value here, but the quad keeps its old rectangle until an Update
// moves the tween.
void TweenSprite::TweenSize(float duration, const float* from, const float* to) {
  const float* start = from != nullptr ? from : m_Size.base;
  const float* target = to != nullptr ? to : m_Size.base;
  m_Size.duration = duration;
  m_Size.elapsed = 0.0f;
  for (int i = 0; i < 2; ++i) {
    m_Size.start[i] = m_Size.current[i] = start[i];
    m_Size.target[i] = target[i];
  }
}

void TweenSprite::TweenRotation(float duration, float from, float to) {
  m_Rotation.duration = duration;
  m_Rotation.elapsed = 0.0f;
  m_Rotation.start[0] = m_Rotation.current[0] = from != 0.0f ? from : m_Rotation.base[0];
  m_Rotation.target[0] = to != 0.0f ? to : m_Rotation.base[0];
}

// Starts from wherever the rotation stands, so a running turn can be redirected without a jump.
void TweenSprite::TweenRotationTo(float duration, float to) {
  m_Rotation.duration = duration;
  m_Rotation.elapsed = 0.0f;
  m_Rotation.start[0] = m_Rotation.current[0];
  m_Rotation.target[0] = to != 0.0f ? to : m_Rotation.base[0];
}

// Unlike the rotation calls, 0 is a real target here: it fades the picture out.
void TweenSprite::TweenAlpha(float duration, float to) {
  m_Alpha.duration = duration;
  m_Alpha.elapsed = 0.0f;
  m_Alpha.start[0] = m_Alpha.current[0];
  m_Alpha.target[0] = to;
}

void TweenSprite::Update(float seconds) {
  // Alpha steps before size because PlaceQuad packs the current alpha into the quad's colour.
  m_Alpha.Step(seconds);
  if (m_Size.Step(seconds)) PlaceQuad();
  if (m_Rotation.Step(seconds)) TurnQuad();
}

void TweenSprite::Render(float) {
  if (!m_bShown || m_pQuad == nullptr) return;
  SetScreenFlatTransform();
  VYRTurnAlphaTest(1);
  SetAlphaBlendState(1, static_cast<int>(m_Alpha.current[0]));
  VYRTurnAlphaTestCmp(1, 1, D3DCMP_GREATEREQUAL);
  m_pQuad->Render();
  // The alpha test is turned off with fixed values; the state found on entry is not saved.
  VYRTurnAlphaTestCmp(0, 255, D3DCMP_GREATEREQUAL);
  VYRTurnAlphaTest(0);
}

void TweenSprite::Release() {
  if (m_pQuad != nullptr) m_pQuad->Release();
  if (m_pPicture != nullptr) m_pPicture->Release();
  m_pQuad = nullptr;
  m_pPicture = nullptr;
}

void CursorSet::Reset() {
  bActive = nStep = 0;
  fCountdown = 0.0f;
  for (TweenSprite* sprite : apSprites)
    if (sprite != nullptr) sprite->Reset();
}

void CursorSet::Update(float seconds) {
  if (!bActive) return;
  // The countdown stops at exactly 0, which Finished accepts. A long frame leaves it as it was.
  if (seconds < kLongFrame) fCountdown = std::fmax(fCountdown - seconds, 0.0f);
  for (TweenSprite* sprite : apSprites)
    if (sprite != nullptr) sprite->Update(seconds);
}

void CursorSet::Render(float seconds) {
  if (!bActive) return;
  // The slots are drawn in the order 0, 2, 1, 3, which a plain loop over the array would not give.
  for (int index : {CURSOR_A, CURSOR_A_AIM, CURSOR_B, CURSOR_B_AIM})
    if (apSprites[index] != nullptr) apSprites[index]->Render(seconds);
}

void CursorSet::Release() {
  // Taken by reference so that the array slot itself becomes null and a second Release finds
  // nothing to delete.
  for (TweenSprite*& sprite : apSprites) {
    if (sprite == nullptr) continue;
    sprite->Release();
    delete sprite;
    sprite = nullptr;
  }
}

// Hidden sprites count too: a running tween on one holds the set back.
bool CursorSet::Finished() const {
  for (const TweenSprite* sprite : apSprites)
    if (sprite != nullptr && !sprite->Settled()) return false;
  return fCountdown <= 0.0f;
}

void CursorSet::Show(int sprite, int shown) {
  if (apSprites[sprite] != nullptr) apSprites[sprite]->m_bShown = shown;
}
