/*
 * Loads a transformation body and fades it in or out. SetParams sets the mode and timer, Update
 * moves the timer and ends the fade, and Draw turns the same timer into an alpha. A fade-in counts
 * up to the length, while a fade-out counts down, so it has to start with its timer at the length
 * to begin opaque.
 */
#include "avatar/changecharacter.h"

#include "avatar/partloading.h"
#include "avatar/parttables.h"

namespace {

// A fade-out timer counts down to this.
constexpr float kFadedOut = 0.00001f;
constexpr int kOpaque = 255;

}  // namespace

void ChangeCharacter::Load(int kind) {
  if (kind < 0 || kind >= CHANGE_KIND_COUNT) return;
  m_nKind = kind;
  const double clock = ApplicationClock();
  m_nLoadTime = clock > 0.0 ? static_cast<INT>(clock) : 0;
  LoadPartMesh(this, ChangeArchive, ChangeBodies[kind].mesh);
  LoadPartMotion(this, ChangeMotionArchive, ChangeBodies[kind].motion);
  Create();
}

void ChangeCharacter::SetParams(int mode, float timer, float length) {
  m_nFadeMode = mode;
  m_fFadeTimer = timer;
  m_fFadeLength = length;
}

// A timer of 0.5 with length 2 gives 63.75, cut to 63. The negated tests also catch a NaN, which
// fails every comparison.
int ChangeCharacter::FadeAlpha() const {
  if (!(m_fFadeLength > 0.0f)) return kOpaque;
  const float alpha = m_fFadeTimer / m_fFadeLength * kOpaque;
  if (!(alpha > 0.0f)) return 0;
  return alpha >= kOpaque ? kOpaque : static_cast<int>(alpha);
}

int ChangeCharacter::Draw(float seconds, VYRVMHDRAWCALLBACK callback) {
  switch (m_nFadeMode) {
    case CHANGE_OPAQUE:
      return zyvCharacter::Draw(seconds, callback);
    case CHANGE_FADING_IN:
    case CHANGE_FADING_OUT: {
      VYRTurnAlphaBlend(1);
      VYRTurnAlphaBlendTransparent(static_cast<DWORD>(FadeAlpha()));
      const int result = zyvCharacter::Draw(seconds, callback);
      // The blend settings outlive this draw, so both are put back before returning; otherwise
      // later draws would inherit the fade.
      VYRTurnAlphaBlendTransparent(kOpaque);
      VYRTurnAlphaBlend(0);
      return result;
    }
    default:
      return 0;
  }
}

void ChangeCharacter::EndFade(int mode) {
  m_nFadeMode = mode;
  m_fFadeTimer = 0.0f;
  m_fFadeLength = 0.0f;
}

int ChangeCharacter::Update(float seconds) {
  if (m_nFadeMode == CHANGE_FADING_IN) {
    m_fFadeTimer += seconds;
    if (m_fFadeLength < m_fFadeTimer) EndFade(CHANGE_OPAQUE);
  } else if (m_nFadeMode == CHANGE_FADING_OUT) {
    m_fFadeTimer -= seconds;
    if (m_fFadeTimer < kFadedOut) EndFade(CHANGE_HIDDEN);
  }
  return zyvCharacter::Update(seconds);
}
