/*
 * Free functions through which tests make a device report loss, refuse vertex processing flags,
 * read back rendered pixels and copy out the device's counters.
 */
#include <d3d9test.h>

#include "device.h"
#include "direct3d.h"

HRESULT BxD3D9TestLoseDevice(IDirect3DDevice9* device, HRESULT present_error, UINT lost_checks) {
  if (device == nullptr) return D3DERR_INVALIDCALL;
  // The cast is unchecked: the pointer must come from this library's own Device, here and in the
  // hooks below.
  return static_cast<bxd3d9::Device*>(device)->LoseForTest(present_error, lost_checks);
}

// Takes no device, so a test can call it before creating one.
void BxD3D9TestRefuseVertexProcessing(DWORD behavior_flags) { bxd3d9::RefuseVertexProcessing(behavior_flags); }

HRESULT BxD3D9TestReadRenderTarget(IDirect3DDevice9* device, const RECT* rect, D3DCOLOR* pixels) {
  if (device == nullptr) return D3DERR_INVALIDCALL;
  return static_cast<bxd3d9::Device*>(device)->ReadRenderTarget(rect, pixels);
}

HRESULT BxD3D9TestDrawCounts(IDirect3DDevice9* device, BxD3D9DrawCounts* counts) {
  if (device == nullptr || counts == nullptr) return D3DERR_INVALIDCALL;
  *counts = static_cast<bxd3d9::Device*>(device)->DrawCounts();
  return D3D_OK;
}

HRESULT BxD3D9TestBufferUploads(IDirect3DDevice9* device, BxD3D9BufferUploads* uploads) {
  if (device == nullptr || uploads == nullptr) return D3DERR_INVALIDCALL;
  *uploads = static_cast<bxd3d9::Device*>(device)->buffer_uploads();
  return D3D_OK;
}
