/*
 * Hands transforms, viewport, lights and material on to the Direct3D device, which is looked up
 * through vyr::Device() on each call. The projection and the view are also copied into the
 * VYRDEVICE, and their getters answer from those copies, while the world is read back from
 * Direct3D. The flat transform goes past the copies, so after it the getters still give the last
 * 3D projection and view, ready to be set again.
 */
#include "vyrtransform.h"

#include <d3dx9math.h>

#include "vyrdeviceinternal.h"

namespace {

IDirect3DDevice9* Direct3DDevice() {
  VYRDEVICE* device = vyr::Device();
  return device != nullptr ? device->device : nullptr;
}

// Sets a transform and keeps a copy of it in `kept`.
HRESULT SetKept(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix, D3DMATRIX VYRDEVICE::*kept) {
  VYRDEVICE* device = vyr::Device();
  if (device == nullptr || matrix == nullptr) return D3DERR_INVALIDCALL;
  // Stored before Direct3D is asked, so the getter returns this matrix even when SetTransform
  // fails.
  device->*kept = *matrix;
  return device->device->SetTransform(state, matrix);
}

HRESULT GetKept(D3DMATRIX* matrix, const D3DMATRIX VYRDEVICE::*kept) {
  VYRDEVICE* device = vyr::Device();
  if (device == nullptr || matrix == nullptr) return D3DERR_INVALIDCALL;
  *matrix = device->*kept;
  return D3D_OK;
}

D3DMATERIAL9 WhiteMaterial() {
  D3DMATERIAL9 material{};
  material.Diffuse = material.Ambient = material.Specular = material.Emissive = {1.0f, 1.0f, 1.0f, 1.0f};
  return material;
}

}  // namespace

HRESULT VYRSetProjTransform(const D3DMATRIX* matrix) {
  return SetKept(D3DTS_PROJECTION, matrix, &VYRDEVICE::projection);
}

HRESULT VYRSetViewTransform(const D3DMATRIX* matrix) { return SetKept(D3DTS_VIEW, matrix, &VYRDEVICE::view); }

HRESULT VYRSetWorldTransform(const D3DMATRIX* matrix) {
  VYRDEVICE* device = vyr::Device();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  return device->device->SetTransform(D3DTS_WORLD, matrix != nullptr ? matrix : &device->identity);
}

HRESULT VYRGetProjTransform(D3DMATRIX* matrix) { return GetKept(matrix, &VYRDEVICE::projection); }

HRESULT VYRGetViewTransform(D3DMATRIX* matrix) { return GetKept(matrix, &VYRDEVICE::view); }

HRESULT VYRGetWorldTransform(D3DMATRIX* matrix) {
  IDirect3DDevice9* device = Direct3DDevice();
  return device != nullptr ? device->GetTransform(D3DTS_WORLD, matrix) : D3DERR_INVALIDCALL;
}

HRESULT VYRSetViewport(D3DVIEWPORT9* viewport) {
  IDirect3DDevice9* device = Direct3DDevice();
  return device != nullptr ? device->SetViewport(viewport) : D3DERR_INVALIDCALL;
}

HRESULT VYRGetViewport(D3DVIEWPORT9* viewport) {
  IDirect3DDevice9* device = Direct3DDevice();
  return device != nullptr ? device->GetViewport(viewport) : D3DERR_INVALIDCALL;
}

HRESULT VYRSetFlatTransform(DWORD width, DWORD height) {
  VYRDEVICE* device = vyr::Device();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  D3DXMATRIX projection;
  // Bottom is the height and top is 0, which turns y downwards. On 800 x 600, the point (0, 0)
  // lands at (-1, 1) in clip space, (400, 300) at (0, 0) and (800, 600) at (1, -1).
  D3DXMatrixOrthoOffCenterLH(&projection, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 0.0f,
                             100.0f);
  device->device->SetTransform(D3DTS_PROJECTION, &projection);
  device->device->SetTransform(D3DTS_VIEW, &device->identity);
  return device->device->SetTransform(D3DTS_WORLD, &device->identity);
}

HRESULT VYRSetLight(DWORD index, const D3DLIGHT9* light) {
  IDirect3DDevice9* device = Direct3DDevice();
  return device != nullptr ? device->SetLight(index, light) : D3DERR_INVALIDCALL;
}

HRESULT VYRTurnLight(DWORD index, int on) {
  IDirect3DDevice9* device = Direct3DDevice();
  return device != nullptr ? device->LightEnable(index, on ? TRUE : FALSE) : D3DERR_INVALIDCALL;
}

HRESULT VYRSetMaterial(const D3DMATERIAL9* material) {
  IDirect3DDevice9* device = Direct3DDevice();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  if (material != nullptr) return device->SetMaterial(material);
  // A local is enough, as Direct3D copies the material during the call.
  const D3DMATERIAL9 white = WhiteMaterial();
  return device->SetMaterial(&white);
}

HRESULT VYRResetResource(void) {
  VYRDEVICE* device = vyr::Device();
  if (device == nullptr) return D3DERR_INVALIDCALL;
  VYRSetMaterial(nullptr);
  // The device's own entry for stage 0 is cleared together with the Direct3D binding; clearing
  // just one would leave the two disagreeing about what is bound.
  device->bound_textures[0] = nullptr;
  return device->device->SetTexture(0, nullptr);
}

D3DCOLOR VYRSetBackgroundColor(D3DCOLOR color) {
  VYRDEVICE* device = vyr::Device();
  // Without a device the colour is stored nowhere, yet it is still returned.
  if (device != nullptr) device->background_color = color;
  return color;
}
