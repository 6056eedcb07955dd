// D3DX effects: effect text (HLSL with parameters, sampler states, techniques and
// passes) compiled into an object that sets the device up pass by pass.
//
// A pass takes render states by their Direct3D names (ZEnable, CullMode,
// AlphaBlendEnable, SrcBlend ...), Texture[n], VertexShader and PixelShader as
// `compile <profile> <function>()` or NULL. sampler_state blocks take Texture,
// AddressU/V/W, MinFilter, MagFilter, MipFilter, MaxAnisotropy and BorderColor.
#pragma once

#include "d3dx9shader.h"

#define D3DXFX_NOT_CLONEABLE (1u << 11)
// Begin flag: End leaves the states the passes set as they are.
#define D3DXFX_DONOTSAVESTATE (1u << 0)

// Effect pools are not taken; callers pass null.
struct ID3DXEffectPool;

// Parameter setters store the value in the effect; it reaches the device at
// BeginPass and CommitChanges. They return D3DERR_INVALIDCALL for an unknown handle,
// a null pointer, or a parameter of another kind (textures take SetTexture only).
struct ID3DXEffect : public IUnknown {
  // Top-level parameters only: a parent other than null finds nothing.
  virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) = 0;
  virtual D3DXHANDLE GetTechniqueByName(LPCSTR name) = 0;
  virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
  // Starts the current technique and gives its pass count. Unless the flags hold
  // D3DXFX_DONOTSAVESTATE, End puts back the states the passes change.
  virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
  virtual HRESULT BeginPass(UINT pass) = 0;
  // Sends the parameters changed inside the pass to the device.
  virtual HRESULT CommitChanges() = 0;
  virtual HRESULT EndPass() = 0;
  virtual HRESULT End() = 0;
  // Around a device reset: while lost, Begin fails with D3DERR_INVALIDCALL.
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;

  virtual HRESULT SetValue(D3DXHANDLE parameter, LPCVOID data, UINT bytes) = 0;
  virtual HRESULT SetBool(D3DXHANDLE parameter, BOOL value) = 0;
  virtual HRESULT SetBoolArray(D3DXHANDLE parameter, const BOOL* values, UINT count) = 0;
  virtual HRESULT SetInt(D3DXHANDLE parameter, INT value) = 0;
  virtual HRESULT SetIntArray(D3DXHANDLE parameter, const INT* values, UINT count) = 0;
  virtual HRESULT SetFloat(D3DXHANDLE parameter, FLOAT value) = 0;
  virtual HRESULT SetFloatArray(D3DXHANDLE parameter, const FLOAT* values, UINT count) = 0;
  virtual HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) = 0;
  virtual HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count) = 0;
  virtual HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
  virtual HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) = 0;
  virtual HRESULT SetMatrixPointerArray(D3DXHANDLE parameter, const D3DXMATRIX** matrices, UINT count) = 0;
  virtual HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
  virtual HRESULT SetMatrixTransposeArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) = 0;
  virtual HRESULT SetMatrixTransposePointerArray(D3DXHANDLE parameter, const D3DXMATRIX** matrices, UINT count) = 0;
  // The texture of a texture parameter, which sampler_state blocks name.
  virtual HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) = 0;
};

typedef ID3DXEffect* LPD3DXEFFECT;

// Builds an effect from its text, compiling every shader its passes name. Defines,
// an include handler and a pool are not taken (D3DERR_INVALIDCALL). Messages come
// back as text in `errors` when it is given; a text that does not parse or compile
// returns E_FAIL and no effect.
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, LPCVOID data, UINT length, const D3DXMACRO* defines,
                         ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                         ID3DXBuffer** errors);
