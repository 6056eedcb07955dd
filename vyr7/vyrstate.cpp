/*
 * Sets Direct3D 9 fixed-function state on the current device, from single render states to groups
 * such as blending, fog, the default transforms and the default light. The render state helper
 * answers for a missing device itself; the texture stage and sampler helpers do not, so a device
 * must be there before they are called. Texture presets are reached by number through a table in
 * the device record, which FillTextureModes has to fill before VYRSetTextureMode reads it. A group
 * returns the result of its last call, which says nothing about the earlier ones.
 */
#include "vyrstate.h"

#include <cmath>
#include <cstring>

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

// Without a device every switch answers D3DERR_INVALIDCALL.
HRESULT RenderState(D3DRENDERSTATETYPE state, DWORD value) {
  IDirect3DDevice9* device = Direct3DDevice();
  return device != nullptr ? device->SetRenderState(state, value) : D3DERR_INVALIDCALL;
}

DWORD FloatBits(float value) {
  // Float-valued render states travel as raw bits in a DWORD: 1.0f must arrive as 0x3f800000,
  // where a cast would send 1. memcpy takes the bits without breaking the aliasing rules.
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

constexpr D3DCOLOR kOpaqueBlack = 0xff000000u;

HRESULT Sampler(DWORD stage, D3DSAMPLERSTATETYPE type, DWORD value) {
  return Direct3DDevice()->SetSamplerState(stage, type, value);
}

// ---- the presets, by mode ----

// 0: the texture times the colour so far; alpha from the texture on stage 0 only.
HRESULT ModulatePreset(DWORD stage, DWORD) {
  // Whatever the stage, it reads coordinate set 0, so stacked textures share one set of
  // coordinates.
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
  // Direct3D stops at the first stage whose colour operation is disabled, so this also ends the
  // stages after it.
  Stage(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
  return Stage(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

// 3
HRESULT DisableColorPreset(DWORD stage, DWORD) { return Stage(stage, D3DTSS_COLOROP, D3DTOP_DISABLE); }

// 4
HRESULT DisableAlphaPreset(DWORD stage, DWORD) { return Stage(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE); }

// 6
HRESULT AddSignedPreset(DWORD stage, DWORD) {
  // Adds the texture to the colour so far and takes off one half: a texture value of 0.5 changes
  // nothing, 0.75 adds 0.25. The alpha operation stays as it was.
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
  // Numbers without a preset, such as 1 and 5, stay null, which VYRSetTextureMode takes as nothing
  // to do.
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

HRESULT VYRTurnLighting(int on) { return RenderState(D3DRS_LIGHTING, static_cast<DWORD>(on)); }

// The value is passed through, so D3DZB_USEW (2) can be given as well as 0 and 1.
HRESULT VYRTurnZBuffer(int on) { return RenderState(D3DRS_ZENABLE, static_cast<DWORD>(on)); }

HRESULT VYRTurnZWrite(int on) { return RenderState(D3DRS_ZWRITEENABLE, static_cast<DWORD>(on)); }

HRESULT VYRSetZFunc(int compare_function) { return RenderState(D3DRS_ZFUNC, static_cast<DWORD>(compare_function)); }

HRESULT VYRTurnWireFrame(int on) { return RenderState(D3DRS_FILLMODE, on ? D3DFILL_WIREFRAME : D3DFILL_SOLID); }

// Shares the fill mode with VYRTurnWireFrame: the last call wins, and turning either one off gives
// solid faces.
HRESULT VYRTurnPointFrame(int on) { return RenderState(D3DRS_FILLMODE, on ? D3DFILL_POINT : D3DFILL_SOLID); }

// Takes a D3DCULL value, not a switch: D3DCULL_NONE (1) turns culling off.
HRESULT VYRTurnCulling(int cull_mode) { return RenderState(D3DRS_CULLMODE, static_cast<DWORD>(cull_mode)); }

HRESULT VYRTurnSpecular(int on) { return RenderState(D3DRS_SPECULARENABLE, static_cast<DWORD>(on)); }

// Needed when the world matrix scales, since normals that are not of unit length change the
// lighting.
HRESULT VYRTurnNormalizing(int on) { return RenderState(D3DRS_NORMALIZENORMALS, static_cast<DWORD>(on)); }

HRESULT VYRSetAmbientColor(D3DCOLOR color) { return RenderState(D3DRS_AMBIENT, color); }

HRESULT VYRSetFog(float start, float end, float density, D3DCOLOR color) {
  if (Direct3DDevice() == nullptr) return D3DERR_INVALIDCALL;
  // Density counts for exponential fog; VYRTurnFog selects linear table fog, which works from
  // start and end.
  RenderState(D3DRS_FOGDENSITY, FloatBits(density));
  RenderState(D3DRS_FOGSTART, FloatBits(start));
  RenderState(D3DRS_FOGEND, FloatBits(end));
  return RenderState(D3DRS_FOGCOLOR, color);
}

HRESULT VYRTurnFog(int on) {
  HRESULT result = RenderState(D3DRS_FOGENABLE, static_cast<DWORD>(on));
  return on ? RenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR) : result;
}

HRESULT VYRSetPointSprite(DWORD size, DWORD smallest, DWORD scale_a, DWORD scale_b, DWORD scale_c) {
  if (Direct3DDevice() == nullptr) return D3DERR_INVALIDCALL;
  // Direct3D reads these states as floats and the values go through untouched, so the caller
  // passes float bits: a size of 1.0 is 0x3f800000.
  RenderState(D3DRS_POINTSIZE, size);
  RenderState(D3DRS_POINTSIZE_MIN, smallest);
  RenderState(D3DRS_POINTSCALE_A, scale_a);
  RenderState(D3DRS_POINTSCALE_B, scale_b);
  return RenderState(D3DRS_POINTSCALE_C, scale_c);
}

HRESULT VYRTurnPointSprite(int on) {
  RenderState(D3DRS_POINTSPRITEENABLE, static_cast<DWORD>(on));
  return RenderState(D3DRS_POINTSCALEENABLE, static_cast<DWORD>(on));
}

HRESULT VYRTurnAlphaBlend(int on) {
  RenderState(D3DRS_ALPHABLENDENABLE, static_cast<DWORD>(on));
  if (on) {
    RenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    return RenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  }
  // One and zero let the source replace the target. The opaque factor also undoes
  // VYRTurnAlphaBlendTransparent: the stage 0 product it set up remains, but a factor alpha of 255
  // makes that product the texture's own alpha.
  RenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  RenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
  return RenderState(D3DRS_TEXTUREFACTOR, kOpaqueBlack);
}

HRESULT VYRTurnAlphaBlendAdd(int on, int source_blend, int destination_blend) {
  if (!on) return VYRTurnAlphaBlend(0);
  RenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  RenderState(D3DRS_SRCBLEND, static_cast<DWORD>(source_blend));
  return RenderState(D3DRS_DESTBLEND, static_cast<DWORD>(destination_blend));
}

HRESULT VYRTurnAlphaBlendTransparent(DWORD alpha) {
  if (Direct3DDevice() == nullptr) return D3DERR_INVALIDCALL;
  RenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // The shift drops all but the low eight bits of alpha. 128 gives 0x80ffffff; with an opaque
  // texel the result is 128 / 255, about half source and half background.
  RenderState(D3DRS_TEXTUREFACTOR, alpha << 24 | 0x00ffffffu);
  RenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  RenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  Stage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  Stage(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
  return Stage(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
}

HRESULT VYRTurnAlphaTest(int on) {
  HRESULT result = RenderState(D3DRS_ALPHATESTENABLE, static_cast<DWORD>(on));
  if (!on) return result;
  // Alpha 127 passes and 126 is dropped.
  RenderState(D3DRS_ALPHAREF, 127);
  return RenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
}

HRESULT VYRTurnAlphaTestCmp(int on, DWORD reference, int compare_function) {
  HRESULT result = RenderState(D3DRS_ALPHATESTENABLE, static_cast<DWORD>(on));
  if (!on) return result;
  // The reference is eight bits wide: 300 becomes 44.
  RenderState(D3DRS_ALPHAREF, reference & 0xffu);
  return RenderState(D3DRS_ALPHAFUNC, static_cast<DWORD>(compare_function));
}

HRESULT VYRSetDefaultTransform(void) {
  VYRDEVICE* device = vyr::Device();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  // A frame without a client area has no aspect yet; it is drawn square.
  VYRIFRAMEWORK* frame = vyr::Framework();
  float aspect = frame != nullptr && frame->aspect > 0.0f ? frame->aspect : 1.0f;
  // 1 / tan(22.5 degrees) is about 2.414, a vertical field of view of 45 degrees. An aspect of 4 /
  // 3 then makes _11 about 1.811.
  const float vertical = static_cast<float>(1.0 / std::tan(M_PI / 8.0));
  D3DMATRIX projection{};
  projection._11 = vertical / aspect;
  projection._22 = vertical;
  // After the divide by w, depth is 1.00001 - 1.00001 / z: 0 at z = 1 and 1 at z = 100001, the
  // near and far planes. _34 = 1 puts z into w, so the view looks along +z.
  projection._33 = 1.00001f;
  projection._34 = 1.0f;
  projection._43 = -1.00001f;
  device->device->SetTransform(D3DTS_PROJECTION, &projection);
  // The device record keeps its own projection and view, which have to change together with those
  // set in Direct3D.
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
  // Of nearly unit length (0.75 + 0.25 = 1), pointing down and towards -z at 60 degrees below the
  // horizontal.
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
  // The value matters to the filter and address presets, 13 to 15 and 17; the others ignore it.
  // Mode 13 with D3DTEXF_LINEAR gives the stage linear magnification.
  return preset != nullptr ? preset(stage, value) : D3D_OK;
}
