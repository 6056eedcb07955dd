#include "match/cubesparkfx.h"

namespace {

constexpr float kFlatUntil = 0.06f;
constexpr float kCycle = 0.12f;
constexpr DWORD kCompareNotEqual = 6;

}  // namespace

bool CubeSparkYaw(const __KZVECTOR& direction, float* out_yaw) {
  const struct {
    float x, z, yaw;
  } table[] = {{-1.0f, 0.0f, 1.5707964f}, {1.0f, 0.0f, 4.712389f}, {0.0f, 1.0f, 3.1415927f}, {0.0f, -1.0f, 0.0f}};
  for (const auto& entry : table) {
    if (direction.x == entry.x && direction.y == 0.0f && direction.z == entry.z) {
      *out_yaw = entry.yaw;
      return true;
    }
  }
  return false;
}

zyvActor* CubeSparkFx::Create() {
  Launch(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  SetAlpha(0, 100, 0);
  return zyvMeshEffect::Create();
}

void CubeSparkFx::Start(const __KZVECTOR& direction) {
  if (m_pFollow != nullptr) SetPosition(m_pFollow->m_vPosition.x, m_pFollow->m_vPosition.y, m_pFollow->m_vPosition.z);
  SetPositionOffset(0.0f, -1.0f, 0.0f);
  float yaw = 0.0f;
  if (CubeSparkYaw(direction, &yaw)) SetRotation(m_vRotation.x, yaw, m_vRotation.z);
  m_bActive = 1;
}

int CubeSparkFx::Update(float seconds) {
  if (!m_bActive) return 0;
  m_fFlickerTime += seconds;
  if (m_nFlickerPhase == 0 && m_fFlickerTime <= kFlatUntil) {
    m_nFlickerPhase = 1;
    SetScale(1.0f, 0.2f, 1.0f);
  } else if (m_nFlickerPhase == 1 && m_fFlickerTime <= kCycle) {
    m_nFlickerPhase = 0;
    SetScale(1.0f, 1.2f, 1.5f);
  } else if (m_fFlickerTime > kCycle) {
    m_fFlickerTime = 0.0f;
  }
  return zyvMeshEffect::Update(seconds);
}

int CubeSparkFx::Render(float seconds) {
  if (!m_bActive || Model() == nullptr) return 0;
  VYRTurnCulling(1);
  VYRTurnAlphaTestCmp(1, 0, kCompareNotEqual);
  VYRTurnAlphaBlend(1);
  VYRTurnAlphaBlendTransparent(static_cast<DWORD>(CurrentAlpha()));
  const int drawn = Draw(seconds, nullptr);
  VYRTurnAlphaBlend(0);
  VYRTurnCulling(3);
  return drawn;
}
