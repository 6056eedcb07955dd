// D3DX shaders: HLSL text compiled into code for CreateVertexShader and
// CreatePixelShader, and the table of the shader's constants.
//
// The compiled shader runs as GLSL on the device's OpenGL context. Constants are
// placed as Direct3D 9 compilers place them: every global in the order of the text
// takes whole float registers (a matrix one register per column, or per row when
// declared row_major), samplers take the stage their register names or the next free
// one. Vertex shaders read POSITION, NORMAL, COLOR0-1 and TEXCOORD0-7 and may write
// POSITION, COLOR0-1, TEXCOORD0-7, PSIZE and FOG; pixel shaders read COLOR0-1 and
// TEXCOORD0-7 and write COLOR0-3 and DEPTH.
#pragma once

#include <d3d9.h>

#include "d3dx9math.h"

// A constant, parameter or technique: a value from a Get...ByName call, or the name
// itself.
typedef const char* D3DXHANDLE;

struct D3DXMACRO {
  LPCSTR Name;
  LPCSTR Definition;
};

// Include handlers are not taken; callers pass null.
struct ID3DXInclude;

struct ID3DXBuffer : public IUnknown {
  virtual LPVOID GetBufferPointer() = 0;
  virtual DWORD GetBufferSize() = 0;
};

// Setters write the constant's registers on the device; values beyond the constant
// are left out, values the call does not give are written as 0 in the registers it
// touches. Matrices are given as D3DXMATRIX (row after row); a constant smaller than
// 4 x 4 takes the matrix's upper left part. D3DERR_INVALIDCALL for an unknown
// handle, a null pointer or a sampler.
struct ID3DXConstantTable : public IUnknown {
  // Top-level constants only: a parent other than null finds nothing.
  virtual D3DXHANDLE GetConstantByName(D3DXHANDLE parent, LPCSTR name) = 0;
  // Writes the initial values the text gave its constants.
  virtual HRESULT SetDefaults(IDirect3DDevice9* device) = 0;
  // The bytes are the constant's values, 4 bytes each (floats, or ints and BOOLs for
  // int and bool constants), row after row.
  virtual HRESULT SetValue(IDirect3DDevice9* device, D3DXHANDLE constant, LPCVOID data, UINT bytes) = 0;
  virtual HRESULT SetBool(IDirect3DDevice9* device, D3DXHANDLE constant, BOOL value) = 0;
  virtual HRESULT SetBoolArray(IDirect3DDevice9* device, D3DXHANDLE constant, const BOOL* values, UINT count) = 0;
  virtual HRESULT SetInt(IDirect3DDevice9* device, D3DXHANDLE constant, INT value) = 0;
  virtual HRESULT SetIntArray(IDirect3DDevice9* device, D3DXHANDLE constant, const INT* values, UINT count) = 0;
  virtual HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, FLOAT value) = 0;
  virtual HRESULT SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE constant, const FLOAT* values, UINT count) = 0;
  virtual HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector) = 0;
  virtual HRESULT SetVectorArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vectors,
                                 UINT count) = 0;
  virtual HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrix) = 0;
  virtual HRESULT SetMatrixArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrices,
                                 UINT count) = 0;
  virtual HRESULT SetMatrixPointerArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX** matrices,
                                        UINT count) = 0;
  virtual HRESULT SetMatrixTranspose(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrix) = 0;
  virtual HRESULT SetMatrixTransposeArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrices,
                                          UINT count) = 0;
  virtual HRESULT SetMatrixTransposePointerArray(IDirect3DDevice9* device, D3DXHANDLE constant,
                                                 const D3DXMATRIX** matrices, UINT count) = 0;
};

typedef ID3DXBuffer* LPD3DXBUFFER;
typedef ID3DXConstantTable* LPD3DXCONSTANTTABLE;

// Compiles `function` of the text for `profile` ("vs_1_1" to "vs_3_sw", "ps_1_1" to
// "ps_3_sw"). Defines and an include handler are not taken (D3DERR_INVALIDCALL).
// Compiler messages, errors and warnings alike, come back as text in `errors` when
// it is given (also on success when there are warnings). A failed compile returns
// E_FAIL and no shader or table. `flags` are accepted and change nothing.
HRESULT D3DXCompileShader(LPCSTR source, UINT length, const D3DXMACRO* defines, ID3DXInclude* include, LPCSTR function,
                          LPCSTR profile, DWORD flags, ID3DXBuffer** shader, ID3DXBuffer** errors,
                          ID3DXConstantTable** constant_table);
