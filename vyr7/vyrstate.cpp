#include "vyrstate.h"

#include <cmath>

#include "vyrdeviceinternal.h"
#include "vyrprivate.h"

namespace {

IDirect3DDevice9* Direct3DDevice() {
  VYRDEVICE* device = vyr::Device();
  return device != nullptr ? device->device : nullptr;
}

HRESULT Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  return Direct3DDevice()->SetTextureStageState(stage, type, value);
}

HRESULT Sampler(DWORD stage, D3DSAMPLERSTATETYPE type, DWORD value) {
  return Direct3DDevice()->SetSamplerState(stage, type, value);
}

// ---- the presets, by mode ----

// 0: the texture times the colour so far; alpha from the texture on stage 0 only.
HRESULT ModulatePreset(DWORD stage, DWORD) {
  Stage(stage, D3DTSS_TEXCOORDINDEX, 0);
  Stage(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  Stage(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
  Stage(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  Stage(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
  Stage(stage, D3DTSS_ALPHAOP, stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE);
  Stage(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  return Stage(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
}

// 2
HRESULT DisableStagePreset(DWORD stage, DWORD) {
  Stage(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
  return Stage(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

// 3
HRESULT DisableColorPreset(DWORD stage, DWORD) { return Stage(stage, D3DTSS_COLOROP, D3DTOP_DISABLE); }

// 4
HRESULT DisableAlphaPreset(DWORD stage, DWORD) { return Stage(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE); }

// 6
HRESULT AddSignedPreset(DWORD stage, DWORD) {
  Stage(stage, D3DTSS_COLOROP, D3DTOP_ADDSIGNED);
  Stage(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  return Stage(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
}

// 13, 14, 15
HRESULT MagnifyPreset(DWORD stage, DWORD value) { return Sampler(stage, D3DSAMP_MAGFILTER, value); }
HRESULT MinifyPreset(DWORD stage, DWORD value) { return Sampler(stage, D3DSAMP_MINFILTER, value); }
HRESULT MipmapPreset(DWORD stage, DWORD value) { return Sampler(stage, D3DSAMP_MIPFILTER, value); }

// 17
HRESULT AddressPreset(DWORD stage, DWORD value) {
  Sampler(stage, D3DSAMP_ADDRESSU, value);
  return Sampler(stage, D3DSAMP_ADDRESSV, value);
}

}  // namespace

namespace vyr {

void FillTextureModes(VYRDEVICE* device) {
  VYRTEXTUREMODE* modes = device->texture_modes;
  for (DWORD mode = 0; mode < VYR_TEXTURE_MODES; ++mode) modes[mode] = nullptr;
  modes[0] = &ModulatePreset;
  modes[2] = &DisableStagePreset;
  modes[3] = &DisableColorPreset;
  modes[4] = &DisableAlphaPreset;
  modes[6] = &AddSignedPreset;
  modes[13] = &MagnifyPreset;
  modes[14] = &MinifyPreset;
  modes[15] = &MipmapPreset;
  modes[17] = &AddressPreset;
}

}  // namespace vyr

HRESULT VYRTurnLighting(int on) {
  IDirect3DDevice9* device = Direct3DDevice();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  return device->SetRenderState(D3DRS_LIGHTING, static_cast<DWORD>(on));
}

HRESULT VYRSetDefaultTransform(void) {
  VYRDEVICE* device = vyr::Device();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  // A frame without a client area has no aspect yet; it is drawn square.
  VYRIFRAMEWORK* frame = vyr::Framework();
  float aspect = frame != nullptr && frame->aspect > 0.0f ? frame->aspect : 1.0f;
  const float vertical = static_cast<float>(1.0 / std::tan(M_PI / 8.0));
  D3DMATRIX projection{};
  projection._11 = vertical / aspect;
  projection._22 = vertical;
  projection._33 = 1.00001f;
  projection._34 = 1.0f;
  projection._43 = -1.00001f;
  device->device->SetTransform(D3DTS_PROJECTION, &projection);
  device->projection = projection;
  device->device->SetTransform(D3DTS_VIEW, &device->identity);
  device->view = device->identity;
  return device->device->SetTransform(D3DTS_WORLD, &device->identity);
}

HRESULT VYRSetDefaultLight(void) {
  IDirect3DDevice9* device = Direct3DDevice();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  D3DMATERIAL9 material{};
  material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
  device->SetMaterial(&material);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  light.Specular = {0.7f, 0.7f, 0.7f, 1.0f};
  light.Ambient = {0.5f, 0.5f, 0.5f, 1.0f};
  light.Direction = {0.0f, -0.866025f, -0.499999f};
  light.Falloff = 1.0f;
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
  return device->SetRenderState(D3DRS_AMBIENT, 0xffffffffu);
}

HRESULT VYRSetTextureMode(DWORD stage, DWORD mode, DWORD value) {
  VYRDEVICE* device = vyr::Device();
  if (device == nullptr || mode >= VYR_TEXTURE_MODES) return D3DERR_INVALIDCALL;
  VYRTEXTUREMODE preset = device->texture_modes[mode];
  return preset != nullptr ? preset(stage, value) : D3D_OK;
}
