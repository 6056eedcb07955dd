// Hooks through which tests reach what the Direct3D layer only shows on real
// hardware: a lost device, missing vertex processing, the pixels drawn, and the draws
// and buffer bytes that reached the GPU.
#pragma once

#include <d3d9.h>

// Loses the device as switching away from a full-screen application does: Present
// fails with `present_error` (D3DERR_DEVICELOST or D3DERR_DRIVERINTERNALERROR) and
// draws do nothing; TestCooperativeLevel reports D3DERR_DEVICELOST `lost_checks` times,
// then D3DERR_DEVICENOTRESET until a Reset succeeds; Reset fails with
// D3DERR_DEVICELOST until then. D3DERR_INVALIDCALL for any other error code.
HRESULT BxD3D9TestLoseDevice(IDirect3DDevice9* device, HRESULT present_error, UINT lost_checks);

// The D3DCREATE_*_VERTEXPROCESSING flags that CreateDevice refuses from now on with
// D3DERR_NOTAVAILABLE, as a machine without them does; 0 accepts all again.
void BxD3D9TestRefuseVertexProcessing(DWORD behavior_flags);

// Reads a rectangle of render target 0 into `pixels` as D3DCOLOR values, top row
// first, `rect->right - rect->left` values per row.
HRESULT BxD3D9TestReadRenderTarget(IDirect3DDevice9* device, const RECT* rect, D3DCOLOR* pixels);

// The draws the device sent to the GPU since it was made, by the call that made them
// (DrawPrimitive, DrawIndexedPrimitive, DrawPrimitiveUP, DrawIndexedPrimitiveUP), and
// their primitives, also counted apart for the draws made with alpha blending on and
// with the alpha test on (the states that change what filling a pixel costs); refused
// draws, and draws of a lost device, are not counted.
struct BxD3D9DrawCounts {
  UINT calls[4];
  UINT primitives;
  UINT blended_primitives;
  UINT alpha_tested_primitives;
};
HRESULT BxD3D9TestDrawCounts(IDirect3DDevice9* device, BxD3D9DrawCounts* counts);

// The copies of vertex and index buffer bytes to the GPU since the device was made and
// the bytes they carried, and the bytes the device's buffers now keep in memory besides.
struct BxD3D9BufferUploads {
  UINT copies;
  ULONGLONG bytes;
  ULONGLONG bytes_in_memory;
};
HRESULT BxD3D9TestBufferUploads(IDirect3DDevice9* device, BxD3D9BufferUploads* uploads);
