/*
 * Draws a two-part HP gauge in the world, a back plate and a bar stretched by the share of HP
 * left. Load fills the pictures and both models from one archive, and SetTeam needs them to put a
 * picture on the bar. Render draws the models where Place last put them, so Place has to run first
 * whenever the point, the camera or the HP changes. Both do nothing while the gauge is hidden or a
 * model is missing.
 */
#include "match/pcgauge.h"

#include <d3d9.h>

#include <new>

#include "fx/fxmath.h"
#include "kzzga.h"
#include "shell/cameracontroller.h"
#include "shell/cameraresource.h"
#include "shell/classinfo.h"
#include "shell/resourceobject.h"
#include "shell/zyvactor.h"
#include "vyr.h"

namespace {

const char* const kGaugeArchive = ".\\Effects\\PC_Gauge.zga";
const char* const kGaugePictures[PC_GAUGE_PICTURES] = {".\\Effects\\Gauge_Back.png", ".\\Effects\\Gauge01.jpg",
                                                       ".\\Effects\\Gauge02.jpg"};
const char* const kBarMesh = ".\\Effects\\PC_Gauge.vmh";
const char* const kBackMesh = ".\\Effects\\PC_Gauge_Back.vmh";
// The bar's place beside the back plate's centre, before the turn.
const Vec3 kBarOffset(0.117f, 0.105f, 0.0f);

// The caller owns the model and frees it with FreeModel; null means that the allocation or the
// mesh failed.
zyvActor* LoadModel(__KZZGA* archive, const char* mesh) {
  auto* model = new (std::nothrow) zyvActor();
  if (model == nullptr) return nullptr;
  if (!model->LoadMesh(archive, mesh, ".\\Effects\\")) {
    delete model;
    return nullptr;
  }
  return model;
}

void FreeModel(zyvActor** model) {
  if (*model == nullptr) return;
  (*model)->Release();
  delete *model;
  *model = nullptr;
}

void DepthWrites(int on) {
  if (IDirect3DDevice9* device = VYRGetDeviceInterface()) device->SetRenderState(D3DRS_ZWRITEENABLE, on);
}

}  // namespace

// The bar's offset is turned by the yaw as a row vector times the matrix and then added to the
// point, so the bar keeps its place against the plate as the camera turns. HP 30 of 120 gives a
// scale of 0.25; the share is not clamped.
PcGaugePlacement PcGaugePlace(const Vec3& point, float yaw, float hp, float hp_max) {
  __KZMATRIX turn;
  MatrixFromEulerAngles(&turn, 0.0f, yaw, 0.0f);
  PcGaugePlacement place;
  place.back = point;
  place.bar = Vec3(point.x + kBarOffset.x * turn._11 + kBarOffset.y * turn._21 + kBarOffset.z * turn._31,
                   point.y + kBarOffset.x * turn._12 + kBarOffset.y * turn._22 + kBarOffset.z * turn._32,
                   point.z + kBarOffset.x * turn._13 + kBarOffset.y * turn._23 + kBarOffset.z * turn._33);
  // A maximum of none shows an empty bar.
  place.bar_scale = hp_max > 0.0f ? hp / hp_max : 0.0f;
  return place;
}

int zyvPCGauage::IsKindOf(const ClassInfo* target) const { return classzyvPCGauage.IsA(target); }

zyvPCGauage::~zyvPCGauage() { Release(); }

int zyvPCGauage::Load() {
  __KZZGA* archive = nullptr;
  KZOpenZGA(&archive, kGaugeArchive);
  for (int i = 0; i < PC_GAUGE_PICTURES; ++i) {
    if (CreateTextureResource(&m_pTex[i])) m_pTex[i]->Load(archive, kGaugePictures[i], 0);
  }
  m_pBar = LoadModel(archive, kBarMesh);
  m_pBack = LoadModel(archive, kBackMesh);
  KZCloseZGA(archive);
  // A missing picture does not fail the load. After a failure the model that did load stays held
  // until Release.
  return m_pBar != nullptr && m_pBack != nullptr ? 1 : 0;
}

void zyvPCGauage::SetTeam(INT team) {
  m_nTeam = team;
  TextureResource* picture = m_pTex[team == 1 ? PC_GAUGE_TEAM_ONE : PC_GAUGE_TEAM_ZERO];
  if (m_pBar != nullptr && picture != nullptr) m_pBar->SetDiffuseTexture(picture->GetHandle());
}

void zyvPCGauage::Place(float x, float y, float z, float hp, float hp_max) {
  if (m_bVisible == 0 || m_pBar == nullptr || m_pBack == nullptr) return;
  __KZVECTOR angles{0.0f, 0.0f, 0.0f};
  if (m_pCamera != nullptr && m_pCamera->m_pCamera != nullptr) m_pCamera->m_pCamera->GetAngles(&angles);
  const PcGaugePlacement place = PcGaugePlace(Vec3(x, y, z), angles.y, hp, hp_max);
  for (zyvActor* model : {m_pBar, m_pBack}) {
    model->SetRotation(model->m_vRotation.x, angles.y, model->m_vRotation.z);
  }
  m_pBack->SetPosition(place.back.x, place.back.y, place.back.z);
  m_pBar->SetPosition(place.bar.x, place.bar.y, place.bar.z);
  m_pBar->SetScale(place.bar_scale, 1.0f, 1.0f);
}

void zyvPCGauage::Render(float seconds) {
  if (m_bVisible == 0 || m_pBar == nullptr || m_pBack == nullptr) return;
  // The bar is drawn first and leaves no depth behind, so it cannot make the plate fail the depth
  // test.
  DepthWrites(0);
  m_pBar->Draw(seconds, nullptr);
  m_pBack->Draw(seconds, nullptr);
  DepthWrites(1);
}

// Each pointer is nulled once freed, so the destructor's call after an explicit Release does
// nothing more.
void zyvPCGauage::Release() {
  FreeModel(&m_pBar);
  FreeModel(&m_pBack);
  for (TextureResource*& picture : m_pTex) {
    if (picture != nullptr) picture->Release();
    picture = nullptr;
  }
}
