// ID3DXConstantTable: where a compiled shader's constants live, and the setters
// that write them to the device's constant registers.
#pragma once

#include <d3dx9shader.h>

#include <vector>

#include "shader_code.h"

namespace bxd3d9 {

class ConstantTable final : public ID3DXConstantTable {
 public:
  struct Default {
    std::string name;
    std::vector<float> values;  // row after row
  };

  ConstantTable(ShaderStage stage, std::vector<ShaderConstant> constants, std::vector<Default> defaults);

  ULONG AddRef() override { return ++references_; }
  ULONG Release() override;

  D3DXHANDLE GetConstantByName(D3DXHANDLE parent, LPCSTR name) override;
  HRESULT SetDefaults(IDirect3DDevice9* device) override;
  HRESULT SetValue(IDirect3DDevice9* device, D3DXHANDLE constant, LPCVOID data, UINT bytes) override;
  HRESULT SetBool(IDirect3DDevice9* device, D3DXHANDLE constant, BOOL value) override;
  HRESULT SetBoolArray(IDirect3DDevice9* device, D3DXHANDLE constant, const BOOL* values, UINT count) override;
  HRESULT SetInt(IDirect3DDevice9* device, D3DXHANDLE constant, INT value) override;
  HRESULT SetIntArray(IDirect3DDevice9* device, D3DXHANDLE constant, const INT* values, UINT count) override;
  HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, FLOAT value) override;
  HRESULT SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE constant, const FLOAT* values, UINT count) override;
  HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector) override;
  HRESULT SetVectorArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vectors,
                         UINT count) override;
  HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrix) override;
  HRESULT SetMatrixArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrices,
                         UINT count) override;
  HRESULT SetMatrixPointerArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX** matrices,
                                UINT count) override;
  HRESULT SetMatrixTranspose(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrix) override;
  HRESULT SetMatrixTransposeArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrices,
                                  UINT count) override;
  HRESULT SetMatrixTransposePointerArray(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX** matrices,
                                         UINT count) override;

  const std::vector<ShaderConstant>& constants() const { return constants_; }
  // The numeric constant a handle or name stands for, or null.
  const ShaderConstant* Resolve(D3DXHANDLE constant) const;
  // Writes `count` values of the constant (row after row) to its registers.
  HRESULT WriteValues(IDirect3DDevice9* device, const ShaderConstant& constant, const float* values,
                      size_t count) const;

 private:
  ~ConstantTable() = default;

  HRESULT WriteMatrices(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* const* matrices, UINT count,
                        bool transpose);

  ShaderStage stage_;
  std::vector<ShaderConstant> constants_;
  std::vector<Default> defaults_;
  ULONG references_ = 1;
};

// Setter arguments as the values of a constant, row after row: the upper left
// `rows` x `columns` of each matrix (of its transpose when asked), the first `used`
// components of each vector.
// The same written to `out`, at most `room` values; the number written.
size_t CopyMatrixValues(const D3DXMATRIX* const* matrices, UINT count, UINT rows, UINT columns, bool transpose,
                        float* out, size_t room);
std::vector<float> MatrixValues(const D3DXMATRIX* const* matrices, UINT count, UINT rows, UINT columns, bool transpose);
std::vector<float> VectorValues(const D3DXVECTOR4* vectors, UINT count, UINT used);

}  // namespace bxd3d9
