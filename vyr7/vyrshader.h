// Shader objects: one compiled vertex shader, pixel shader or effect, built from
// HLSL or effect text in memory or in a file. They set the device's shader slots,
// run an effect's techniques and passes, keep a table of registered handles
// addressed by small indices, and set values three ways: by registered index, by
// constant-table handle, by effect parameter handle. Effects follow the device
// through its loss and reset.
#pragma once

#include <d3dx9.h>
#include <kzzga.h>

#include "vyrdevice.h"

// The profile a shader object is built for.
enum VYRSHADERPROFILE : DWORD {
  VYRSHADERPROFILE_VS_1_1 = 0,
  VYRSHADERPROFILE_VS_2_0 = 1,
  VYRSHADERPROFILE_VS_2_SW = 2,
  VYRSHADERPROFILE_VS_3_0 = 3,
  VYRSHADERPROFILE_VS_3_SW = 4,
  VYRSHADERPROFILE_PS_1_1 = 5,
  VYRSHADERPROFILE_PS_1_2 = 6,
  VYRSHADERPROFILE_PS_1_4 = 7,
  VYRSHADERPROFILE_PS_2_0 = 8,
  VYRSHADERPROFILE_PS_2_SW = 9,
  VYRSHADERPROFILE_PS_3_0 = 10,
  VYRSHADERPROFILE_PS_3_SW = 11,
  VYRSHADERPROFILE_FX_2_0 = 12,  // refused
  VYRSHADERPROFILE_FX = 13,      // an effect
};

// What a shader object holds.
#define VYR_SHADER_SORT_VERTEX 0u
#define VYR_SHADER_SORT_PIXEL 1u
#define VYR_SHADER_SORT_EFFECT 3u

// A shader object, description "VYRISHADER", kind VYRSUBSET_VERTEX_SHADER for all
// three sorts.
struct VYRISHADER {
  KZINTERFACE header;
  IUnknown* shader;               // IDirect3DVertexShader9, IDirect3DPixelShader9 or ID3DXEffect
  ID3DXConstantTable* constants;  // vertex and pixel shaders only
  __KZARRAY* handles;             // registered D3DXHANDLEs
  DWORD sort;                     // VYR_SHADER_SORT_*
};

// ---- creation and life ----
// Compiles `text` (of `size` bytes): profiles 0 to 11 from the entry point "vsmain",
// 13 as an effect; 12 and above 13 are refused. Compiler messages are logged, also
// for a compile that succeeds. 1 with the object in out, 0 without.
VYRAPI int VYRCreateShader(void** out, const char* text, DWORD size, VYRSHADERPROFILE profile);
// The same from a whole file of the archive (or the disk when null).
VYRAPI int VYRLoadShader(void** out, __KZZGA* archive, const char* file_name, VYRSHADERPROFILE profile);
VYRAPI int VYRCloseShader(void* shader);
// VYROBJEVENT_LOST and VYROBJEVENT_RESET reach effects (OnLostDevice, OnResetDevice);
// VYROBJEVENT_CLOSE closes. 0 for an object that is not a shader object, else 1.
VYRAPI int VYREventShader(void* shader, DWORD code, KZITEM parameter);

// ---- using the shader ----
// A top-level constant of a vertex or pixel shader; null otherwise.
VYRAPI D3DXHANDLE VYRShaderGetConstant(VYRISHADER* shader, const char* name);
// A top-level parameter of an effect; null otherwise.
VYRAPI D3DXHANDLE VYRShaderGetEffect(VYRISHADER* shader, const char* name);
// Appends the handle of the name (a parameter of an effect, a constant otherwise) to
// the registered handles and returns its index; -1 for a null shader, a name the
// shader does not have, or a failed growth. The same name twice gives two indices.
VYRAPI int VYRShaderRegister(VYRISHADER* shader, const char* name);
// 1 when the device took the shader (a vertex shader object for VS, pixel for PS).
VYRAPI int VYRShaderBeginVS(VYRISHADER* shader);
VYRAPI int VYRShaderEndVS(void);
VYRAPI int VYRShaderBeginPS(VYRISHADER* shader);
VYRAPI int VYRShaderEndPS(void);
VYRAPI D3DXHANDLE VYRShaderGetTechnique(VYRISHADER* shader, const char* name);
// 1 when the effect accepted the technique.
VYRAPI int VYRShaderSetTechnique(VYRISHADER* shader, D3DXHANDLE technique);
// The effect's Begin, BeginPass, EndPass and End, with their result codes.
VYRAPI HRESULT VYRShaderBeginFX(VYRISHADER* shader, DWORD flags, UINT* passes);
VYRAPI HRESULT VYRShaderBeginPass(VYRISHADER* shader, UINT pass);
VYRAPI HRESULT VYRShaderEndPass(VYRISHADER* shader);
VYRAPI HRESULT VYRShaderEndFX(VYRISHADER* shader);
// CommitChanges of the effect: 1 on success.
VYRAPI int VYRShaderCommit(VYRISHADER* shader);
// The constant table's initial values onto the device.
VYRAPI HRESULT VYRShaderConstantSetDefaults(VYRISHADER* shader);

// ---- setters ----
// Three families with one member per value type, each returning the D3DX result:
// VYRShaderConstantSet<T> (constant handle, through the constant table on the
// device), VYRShaderEffectSet<T> (parameter handle, through the effect) and
// VYRShaderSet<T> (registered index, through the effect for an effect object and the
// constant table otherwise). A wrong sort of object, or an index outside the
// registered handles, gives D3DERR_INVALIDCALL and sets nothing.
#define VYR_SHADER_SETTER_FAMILY(prefix, key)                                                                       \
  VYRAPI HRESULT prefix##Boolean(VYRISHADER* shader, key, BOOL value);                                              \
  VYRAPI HRESULT prefix##BooleanArray(VYRISHADER* shader, key, const BOOL* values, UINT count);                     \
  VYRAPI HRESULT prefix##Float(VYRISHADER* shader, key, float value);                                               \
  VYRAPI HRESULT prefix##FloatArray(VYRISHADER* shader, key, const float* values, UINT count);                      \
  VYRAPI HRESULT prefix##Int(VYRISHADER* shader, key, int value);                                                   \
  VYRAPI HRESULT prefix##IntArray(VYRISHADER* shader, key, const int* values, UINT count);                          \
  VYRAPI HRESULT prefix##Matrix(VYRISHADER* shader, key, const D3DXMATRIX* matrix);                                 \
  VYRAPI HRESULT prefix##MatrixArray(VYRISHADER* shader, key, const D3DXMATRIX* matrices, UINT count);              \
  VYRAPI HRESULT prefix##MatrixTranspose(VYRISHADER* shader, key, const D3DXMATRIX* matrix);                        \
  VYRAPI HRESULT prefix##MatrixTransposeArray(VYRISHADER* shader, key, const D3DXMATRIX* matrices, UINT count);     \
  VYRAPI HRESULT prefix##MatrixPtrArray(VYRISHADER* shader, key, const D3DXMATRIX** matrices, UINT count);          \
  VYRAPI HRESULT prefix##MatrixTransposePtrArray(VYRISHADER* shader, key, const D3DXMATRIX** matrices, UINT count); \
  VYRAPI HRESULT prefix##Value(VYRISHADER* shader, key, const void* data, UINT bytes);                              \
  VYRAPI HRESULT prefix##Vector4(VYRISHADER* shader, key, const D3DXVECTOR4* vector);                               \
  VYRAPI HRESULT prefix##Vector4Array(VYRISHADER* shader, key, const D3DXVECTOR4* vectors, UINT count);

VYR_SHADER_SETTER_FAMILY(VYRShaderConstantSet, D3DXHANDLE constant)
VYR_SHADER_SETTER_FAMILY(VYRShaderEffectSet, D3DXHANDLE parameter)
VYR_SHADER_SETTER_FAMILY(VYRShaderSet, int index)
#undef VYR_SHADER_SETTER_FAMILY

// Second names of VYRShaderSetVector4 and VYRShaderSetVector4Array.
VYRAPI HRESULT VYRShaderSetColor(VYRISHADER* shader, int index, const D3DXVECTOR4* color);
VYRAPI HRESULT VYRShaderSetColorArray(VYRISHADER* shader, int index, const D3DXVECTOR4* colors, UINT count);
