/*
 * Flattens an actor's model onto a horizontal plane and draws it with a black picture, and sets
 * device render states for such drawing. Create loads the picture, Draw builds a fresh matrix from
 * the mesh's current position, and Release drops the picture again. The static switches keep no
 * state of their own: they write to the shared device, so a setting also affects later draws until
 * it is changed.
 */
#include "fx/planarshadow.h"

#include <d3dx9.h>

#include "kzzga.h"
#include "shell/resourceobject.h"
#include "vyr.h"

// Only the ratios matter for a direction: a point 2 above the plane moves by 2 * 50 / 100 = 1
// towards -x and -z.
const float kPlanarShadowLight[4] = {50.0f, 100.0f, 50.0f, 0.0f};

namespace {

const char kFxArchive[] = ".\\Effects\\fx.zga";
const char kBlackPicture[] = ".\\Effects\\black.png";

constexpr float kFogStart = 60.0f;
constexpr float kFogEnd = 120.0f;
constexpr float kFogDensity = 0.66f;

// By preset number. 0 is the device's own opaque pair and 1 the engine's alpha blend;
// 4 and 5 darken what lies below by the picture (a black picture leaves black), 6 by its
// inverse; 2 and 3 add light; 7 inverts what lies below; 8 doubles its contrast.
const struct {
  DWORD source, destination;
} kBlendPairs[PLANAR_SHADOW_BLEND_PRESETS] = {
    {D3DBLEND_ONE, D3DBLEND_ZERO},           {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {D3DBLEND_SRCALPHA, D3DBLEND_ONE},       {D3DBLEND_ONE, D3DBLEND_ONE},
    {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},      {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
    {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},   {D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO},
    {D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR},
};

void DeviceState(D3DRENDERSTATETYPE state, DWORD value) {
  // Without a device the setting is dropped, not kept for later.
  if (IDirect3DDevice9* device = VYRGetDeviceInterface()) device->SetRenderState(state, value);
}

}  // namespace

__KZMATRIX* PlanarShadowMatrix(__KZMATRIX* out, float x, float z) {
  // The normal is vertical, so the plane is y = 0.02 whatever x and z are.
  const D3DXVECTOR3 point(x, kPlanarShadowHeight, z), normal(0.0f, 1.0f, 0.0f);
  D3DXPLANE plane;
  D3DXPlaneFromPointNormal(&plane, &point, &normal);
  const D3DXVECTOR4 light(kPlanarShadowLight[0], kPlanarShadowLight[1], kPlanarShadowLight[2], kPlanarShadowLight[3]);
  D3DXMatrixShadow(reinterpret_cast<D3DXMATRIX*>(out), &light, &plane);
  return out;
}

bool PlanarShadowBlendPair(int preset, DWORD* source, DWORD* destination) {
  if (preset < 0 || preset >= PLANAR_SHADOW_BLEND_PRESETS) return false;
  *source = kBlendPairs[preset].source;
  *destination = kBlendPairs[preset].destination;
  return true;
}

PlanarShadowFx::~PlanarShadowFx() {
  // Release clears the pointer, so a picture it gave up is not released a second time here.
  if (m_pBlack != nullptr) m_pBlack->Release();
}

zyvActor* PlanarShadowFx::Create() {
  __KZZGA* archive = nullptr;
  if (KZOpenZGA(&archive, kFxArchive)) {
    // A repeated Create drops the earlier picture first; if the archive does not open, the earlier
    // one stays.
    if (m_pBlack != nullptr) m_pBlack->Release();
    m_pBlack = TextureResource::CreateFromFile(archive, kBlackPicture, 0);
    KZCloseZGA(archive);
  }
  return zyvActor::Create();
}

int PlanarShadowFx::Release() {
  if (m_pBlack != nullptr) m_pBlack->Release();
  m_pBlack = nullptr;
  return zyvActor::Release();
}

int PlanarShadowFx::Draw(float, VYRVMHDRAWCALLBACK) {
  __VYRVMHMODEL* model = Model();
  // Returns before m_pMesh is used when there is no model.
  if (model == nullptr || model->visible_count == 0) return 0;
  __KZVECTOR place = {0, 0, 0};
  m_pMesh->GetPosition(&place);
  __KZMATRIX flatten;
  PlanarShadowMatrix(&flatten, place.x, place.z);
  return VYRVMHStageDrawShadow(m_pBlack != nullptr ? m_pBlack->GetHandle() : nullptr, model, &flatten);
}

int PlanarShadowFx::Update(float) {
  SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
  SetRotation(m_vRotation.x, m_vRotation.y, m_vRotation.z);
  return 1;
}

void PlanarShadowFx::TurnZWrite(int on) { DeviceState(D3DRS_ZWRITEENABLE, on ? TRUE : FALSE); }

void PlanarShadowFx::TurnZBuffer(int on) { DeviceState(D3DRS_ZENABLE, on ? D3DZB_TRUE : D3DZB_FALSE); }

void PlanarShadowFx::TurnCulling(int on) { DeviceState(D3DRS_CULLMODE, on ? D3DCULL_CCW : D3DCULL_NONE); }

void PlanarShadowFx::TurnAlphaTest(int on) { DeviceState(D3DRS_ALPHATESTENABLE, on ? TRUE : FALSE); }

// Only the low eight bits are kept: 0x1FF becomes 0xFF.
void PlanarShadowFx::SetAlphaReference(DWORD reference) { DeviceState(D3DRS_ALPHAREF, reference & 0xFFu); }

// The factors take effect only while alpha blending is enabled on the device, which this does not
// switch.
int PlanarShadowFx::SetBlendPreset(int preset) {
  DWORD source = 0, destination = 0;
  if (!PlanarShadowBlendPair(preset, &source, &destination)) return 0;
  DeviceState(D3DRS_SRCBLEND, source);
  DeviceState(D3DRS_DESTBLEND, destination);
  return 1;
}

void PlanarShadowFx::TurnFog(int on) {
  IDirect3DDevice9* device = VYRGetDeviceInterface();
  if (on && device != nullptr) {
    DWORD colour = 0;
    // VYRSetFog takes a colour along with the distances, so the current one is read back and
    // passed on unchanged.
    device->GetRenderState(D3DRS_FOGCOLOR, &colour);
    VYRSetFog(kFogStart, kFogEnd, kFogDensity, colour);
  }
  // The engine's fog switch: with it on, the table fog runs linearly from start to end.
  VYRTurnFog(on);
}
