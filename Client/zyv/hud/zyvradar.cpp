#include "hud/zyvradar.h"

#include <algorithm>
#include <cmath>

#include "kzzga.h"
#include "shell/soundmanager.h"
#include "shell/zyvmath.h"
#include "vyr.h"

namespace {

constexpr DWORD kRectDeclaration = 3;  // the system's screen-rectangle vertex layout
constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;
constexpr float kPi = 3.14159265358979f;
const char kArchive[] = ".\\Textures\\radar.zga";
const char kDiscPicture[] = ".\\Textures\\radar.png";
const char kRedDot[] = ".\\Textures\\radar_point_red.png";
const char kBlueDot[] = ".\\Textures\\radar_point_blue.png";
constexpr int kMargin = 10;  // between the disc and the client area's top and right edges
constexpr int kAlphaReference = 5;
constexpr int kCompareGreaterEqual = 7;

bool Usable(const PrimitiveResource* primitive) { return primitive != nullptr && primitive->Primitive() != nullptr; }

bool SameRect(const __KZRECT& a, const __KZRECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Makes the rectangle of `primitive` and gives it `picture` of the radar archive.
void BuildPicture(PrimitiveResource* primitive, __KZZGA* archive, const char* picture, const __KZRECT& rect) {
  if (primitive == nullptr || !primitive->CreateRect(kRectDeclaration)) return;
  primitive->SetRect2D(rect.left, rect.top, rect.right, rect.bottom, 1.0f, kWhite);
  primitive->LoadTexture(archive, picture, 0);
}

}  // namespace

int RadarDotRect(float center_x, float center_z, float yaw, float x, float z, float range, const __KZRECT& disc,
                 __KZRECT* out) {
  const __KZVECTOR offset = {center_x - x, 0.0f, center_z - z};
  const int visible = std::sqrt(offset.x * offset.x + offset.z * offset.z) < range ? 1 : 0;
  const __KZVECTOR angles = {0.0f, kPi - yaw, 0.0f};
  __KZMATRIX turn;
  MatrixRotationYawPitchRoll(&turn, &angles);
  __KZVECTOR turned;
  Vec3TransformNormal(&turned, &offset, &turn);
  const float scale = RADAR_SIZE / (2.0f * range);  // pixels per world unit
  const int across = static_cast<int>(std::trunc(scale * turned.x));
  const int down = static_cast<int>(std::trunc(scale * turned.z));
  const int half = (RADAR_SIZE - RADAR_DOT_SIZE) / 2;
  const int left = disc.left - across + half, top = disc.top + down + half;
  *out = {left, top, left + RADAR_DOT_SIZE, top + RADAR_DOT_SIZE};
  return visible;
}

zyvRadar::zyvRadar() {
  CreatePrimitiveResource(&m_pDisc);
  for (PrimitiveResource*& point : m_pPoints) CreatePrimitiveResource(&point);
}

void zyvRadar::Init() {
  __KZRECT client{};
  VYRGetClientRect(&client);
  const int width = client.right - client.left;
  m_rcDisc = {width - RADAR_SIZE - kMargin, kMargin, width - kMargin, kMargin + RADAR_SIZE};
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kArchive);
  BuildPicture(m_pDisc, archive, kDiscPicture, m_rcDisc);
  for (PrimitiveResource* point : m_pPoints)
    BuildPicture(point, archive, kRedDot, {0, 0, RADAR_DOT_SIZE, RADAR_DOT_SIZE});
  for (INT& placed : m_bPlaced) placed = 0;
  KZCloseZGA(archive);
  if (g_pSoundManager != nullptr) g_pSoundManager->Load(RADAR_SOUND, 0, 0, 0);
}

void zyvRadar::SetActive(INT on) {
  if (!m_bActive && on) {
    m_fAlpha = 0.0f;
    if (g_pSoundManager != nullptr) g_pSoundManager->Play(RADAR_SOUND, nullptr, nullptr, 0);
  }
  m_bActive = on;
}

void zyvRadar::SetPointBlue(int index, int skip) {
  if (skip || index < 0 || index >= RADAR_POINTS || !Usable(m_pPoints[index])) return;
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kArchive);
  m_pPoints[index]->LoadTexture(archive, kBlueDot, 0);
  KZCloseZGA(archive);
  m_bPlaced[index] = 0;
}

void zyvRadar::SetPointCount(size_t remote_characters) {
  m_nPointCount = static_cast<UINT>(std::min<size_t>(remote_characters, RADAR_POINTS));
}

void zyvRadar::Update(float seconds) {
  m_fAlpha = std::min(m_fAlpha + seconds, 1.0f);
  UpdatePoints();
}

void zyvRadar::UpdatePoints() {
  const UINT count = std::min<UINT>(m_nPointCount, RADAR_POINTS);
  for (UINT i = 0; i < count; ++i) {
    // (0, 0) is a position not known yet: the dot stays as it was.
    if (m_vPoints[i].x == 0.0f && m_vPoints[i].z == 0.0f) continue;
    __KZRECT rect{};
    m_bPointVisible[i] =
        RadarDotRect(m_fCenterX, m_fCenterZ, m_fYaw, m_vPoints[i].x, m_vPoints[i].z, m_fRange, m_rcDisc, &rect);
    if (!Usable(m_pPoints[i]) || (m_bPlaced[i] && SameRect(m_rcPlaced[i], rect))) continue;
    m_pPoints[i]->SetRect2D(rect.left, rect.top, rect.right, rect.bottom, 1.0f, kWhite);
    m_rcPlaced[i] = rect;
    m_bPlaced[i] = 1;
  }
}

int zyvRadar::DrawAlpha() const { return static_cast<int>(std::trunc(m_fAlpha * 255.0f)); }

void zyvRadar::Render(float) {
  if (!m_bActive) return;
  SetScreenFlatTransform();
  VYRTurnAlphaTestCmp(1, kAlphaReference, kCompareGreaterEqual);
  const int alpha = DrawAlpha();
  SetAlphaBlendState(1, alpha);
  if (Usable(m_pDisc)) m_pDisc->Render();
  const UINT count = std::min<UINT>(m_nPointCount, RADAR_POINTS);
  for (UINT i = 0; i < count; ++i) {
    SetAlphaBlendState(1, alpha);
    if (m_bPointVisible[i] && Usable(m_pPoints[i])) m_pPoints[i]->Render();
    SetAlphaBlendState(0, 255);
  }
  SetAlphaBlendState(0, 255);
}

void zyvRadar::Release() {
  if (m_pDisc != nullptr) m_pDisc->Release();
  m_pDisc = nullptr;
  for (PrimitiveResource*& point : m_pPoints) {
    if (point != nullptr) point->Release();
    point = nullptr;
  }
}
