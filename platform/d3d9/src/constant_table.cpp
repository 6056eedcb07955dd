#include "constant_table.h"

#include <algorithm>
#include <cstring>

namespace bxd3d9 {

namespace {

// A whole 4 x 4 matrix, given row by row, as it is or `across` (column by column).
void PlaceMatrix(const float* rows, bool across, float* out) {
  if (!across) {
    std::memcpy(out, rows, 16 * sizeof(float));
    return;
  }
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) out[column * 4 + row] = rows[row * 4 + column];
}

// The values of `elements` elements of `constant` into its registers at `data`; what the
// values leave out is 0.
void WriteElements(const ShaderConstant& constant, const float* values, size_t count, size_t elements, bool across,
                   float* data) {
  std::fill(data, data + elements * constant.element_registers() * 4, 0.0f);
  const UINT row_step = across ? 1 : 4, column_step = across ? 4 : 1;
  const float* value = values;
  for (size_t element = 0; element < elements; ++element) {
    float* registers_of_element = data + element * constant.element_registers() * 4;
    for (UINT row = 0; row < constant.rows; ++row)
      for (UINT column = 0; column < constant.columns && value != values + count; ++column)
        registers_of_element[row * row_step + column * column_step] = *value++;
  }
}

}  // namespace

// Whole 4 x 4 matrices, the usual ones, go in one piece: this runs for every draw of an
// effect.
size_t CopyMatrixValues(const D3DXMATRIX* const* matrices, UINT count, UINT rows, UINT columns, bool transpose,
                        float* out, size_t room) {
  size_t written = 0;
  for (UINT i = 0; i < count; ++i) {
    const D3DXMATRIX& matrix = *matrices[i];
    if (rows == 4 && columns == 4 && room - written >= 16) {
      PlaceMatrix(&matrix.m[0][0], transpose, out + written);
      written += 16;
      continue;
    }
    for (UINT row = 0; row < rows; ++row)
      for (UINT column = 0; column < columns; ++column) {
        if (written == room) return written;
        out[written++] = transpose ? matrix.m[column][row] : matrix.m[row][column];
      }
  }
  return written;
}

std::vector<float> MatrixValues(const D3DXMATRIX* const* matrices, UINT count, UINT rows, UINT columns,
                                bool transpose) {
  std::vector<float> values(static_cast<size_t>(count) * rows * columns);
  CopyMatrixValues(matrices, count, rows, columns, transpose, values.data(), values.size());
  return values;
}

std::vector<float> VectorValues(const D3DXVECTOR4* vectors, UINT count, UINT used) {
  std::vector<float> values;
  values.reserve(static_cast<size_t>(count) * used);
  for (UINT i = 0; i < count; ++i) {
    const float components[4] = {vectors[i].x, vectors[i].y, vectors[i].z, vectors[i].w};
    values.insert(values.end(), components, components + std::min<UINT>(used, 4));
  }
  return values;
}

ConstantTable::ConstantTable(ShaderStage stage, std::vector<ShaderConstant> constants, std::vector<Default> defaults)
    : stage_(stage), constants_(std::move(constants)), defaults_(std::move(defaults)) {}

ULONG ConstantTable::Release() {
  if (--references_ > 0) return references_;
  delete this;
  return 0;
}

D3DXHANDLE ConstantTable::GetConstantByName(D3DXHANDLE parent, LPCSTR name) {
  if (parent != nullptr || name == nullptr) return nullptr;
  for (const ShaderConstant& constant : constants_)
    if (constant.name == name) return constant.name.c_str();
  return nullptr;
}

// A handle is the address of a constant's name; anything else is taken as a name.
const ShaderConstant* ConstantTable::Resolve(D3DXHANDLE handle) const {
  if (handle == nullptr) return nullptr;
  for (const ShaderConstant& constant : constants_)
    if (constant.name.c_str() == handle) return constant.is_sampler() ? nullptr : &constant;
  for (const ShaderConstant& constant : constants_)
    if (constant.name == handle) return constant.is_sampler() ? nullptr : &constant;
  return nullptr;
}

HRESULT ConstantTable::WriteValues(IDirect3DDevice9* device, const ShaderConstant& constant, const float* values,
                                   size_t count) const {
  if (device == nullptr) return D3DERR_INVALIDCALL;
  const size_t per_element = static_cast<size_t>(constant.rows) * constant.columns;
  count = std::min(count, per_element * constant.elements);
  if (count == 0) return D3D_OK;
  // Whole elements are written; what the values leave out is 0.
  const bool all_elements = count == per_element * constant.elements;
  const size_t elements = all_elements ? constant.elements : (count + per_element - 1) / per_element;
  const UINT registers = static_cast<UINT>(elements * constant.element_registers());
  // Most constants are a few registers: those are built on the stack.
  constexpr size_t kStackRegisters = 16;
  float stack[kStackRegisters * 4];
  std::vector<float> heap;
  float* data = stack;
  if (registers > kStackRegisters) {
    heap.resize(static_cast<size_t>(registers) * 4);
    data = heap.data();
  }
  // A matrix's registers hold its rows or its columns; a vector's one register its components.
  const bool across = constant.is_matrix() && !constant.row_major;
  if (all_elements && constant.rows == 4 && constant.columns == 4) {
    // Whole 4 x 4 matrices fill their registers whole.
    for (size_t element = 0; element < elements; ++element)
      PlaceMatrix(values + element * 16, across, data + element * 16);
  } else {
    WriteElements(constant, values, count, elements, across, data);
  }
  return stage_ == ShaderStage::kVertex ? device->SetVertexShaderConstantF(constant.register_index, data, registers)
                                        : device->SetPixelShaderConstantF(constant.register_index, data, registers);
}

HRESULT ConstantTable::SetDefaults(IDirect3DDevice9* device) {
  if (device == nullptr) return D3DERR_INVALIDCALL;
  for (const Default& entry : defaults_) {
    const ShaderConstant* constant = Resolve(entry.name.c_str());
    if (constant == nullptr) continue;
    HRESULT result = WriteValues(device, *constant, entry.values.data(), entry.values.size());
    if (FAILED(result)) return result;
  }
  return D3D_OK;
}

HRESULT ConstantTable::SetValue(IDirect3DDevice9* device, D3DXHANDLE handle, LPCVOID data, UINT bytes) {
  const ShaderConstant* constant = Resolve(handle);
  if (constant == nullptr || data == nullptr) return D3DERR_INVALIDCALL;
  std::vector<float> values(bytes / 4);
  for (size_t i = 0; i < values.size(); ++i) {
    if (constant->type == ConstantType::kFloat) {
      std::memcpy(&values[i], static_cast<const BYTE*>(data) + i * 4, 4);
    } else {
      INT value = 0;
      std::memcpy(&value, static_cast<const BYTE*>(data) + i * 4, 4);
      values[i] = constant->type == ConstantType::kBool ? (value != 0 ? 1.0f : 0.0f) : static_cast<float>(value);
    }
  }
  return WriteValues(device, *constant, values.data(), values.size());
}

HRESULT ConstantTable::SetBool(IDirect3DDevice9* device, D3DXHANDLE handle, BOOL value) {
  return SetBoolArray(device, handle, &value, 1);
}

HRESULT ConstantTable::SetBoolArray(IDirect3DDevice9* device, D3DXHANDLE handle, const BOOL* values, UINT count) {
  const ShaderConstant* constant = Resolve(handle);
  if (constant == nullptr || values == nullptr) return D3DERR_INVALIDCALL;
  std::vector<float> converted(count);
  for (UINT i = 0; i < count; ++i) converted[i] = values[i] != FALSE ? 1.0f : 0.0f;
  return WriteValues(device, *constant, converted.data(), count);
}

HRESULT ConstantTable::SetInt(IDirect3DDevice9* device, D3DXHANDLE handle, INT value) {
  return SetIntArray(device, handle, &value, 1);
}

HRESULT ConstantTable::SetIntArray(IDirect3DDevice9* device, D3DXHANDLE handle, const INT* values, UINT count) {
  const ShaderConstant* constant = Resolve(handle);
  if (constant == nullptr || values == nullptr) return D3DERR_INVALIDCALL;
  std::vector<float> converted(values, values + count);
  return WriteValues(device, *constant, converted.data(), count);
}

HRESULT ConstantTable::SetFloat(IDirect3DDevice9* device, D3DXHANDLE handle, FLOAT value) {
  return SetFloatArray(device, handle, &value, 1);
}

HRESULT ConstantTable::SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE handle, const FLOAT* values, UINT count) {
  const ShaderConstant* constant = Resolve(handle);
  if (constant == nullptr || values == nullptr) return D3DERR_INVALIDCALL;
  return WriteValues(device, *constant, values, count);
}

HRESULT ConstantTable::SetVector(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXVECTOR4* vector) {
  return SetVectorArray(device, handle, vector, 1);
}

HRESULT ConstantTable::SetVectorArray(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXVECTOR4* vectors,
                                      UINT count) {
  const ShaderConstant* constant = Resolve(handle);
  if (constant == nullptr || vectors == nullptr) return D3DERR_INVALIDCALL;
  const std::vector<float> values = VectorValues(vectors, count, constant->columns);
  return WriteValues(device, *constant, values.data(), values.size());
}

HRESULT ConstantTable::WriteMatrices(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXMATRIX* const* matrices,
                                     UINT count, bool transpose) {
  const ShaderConstant* constant = Resolve(handle);
  if (constant == nullptr || matrices == nullptr) return D3DERR_INVALIDCALL;
  for (UINT i = 0; i < count; ++i)
    if (matrices[i] == nullptr) return D3DERR_INVALIDCALL;
  const std::vector<float> values = MatrixValues(matrices, count, constant->rows, constant->columns, transpose);
  return WriteValues(device, *constant, values.data(), values.size());
}

HRESULT ConstantTable::SetMatrix(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXMATRIX* matrix) {
  return WriteMatrices(device, handle, &matrix, 1, false);
}

HRESULT ConstantTable::SetMatrixArray(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXMATRIX* matrices,
                                      UINT count) {
  if (matrices == nullptr) return D3DERR_INVALIDCALL;
  std::vector<const D3DXMATRIX*> pointers(count);
  for (UINT i = 0; i < count; ++i) pointers[i] = &matrices[i];
  return WriteMatrices(device, handle, pointers.data(), count, false);
}

HRESULT ConstantTable::SetMatrixPointerArray(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXMATRIX** matrices,
                                             UINT count) {
  return WriteMatrices(device, handle, matrices, count, false);
}

HRESULT ConstantTable::SetMatrixTranspose(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXMATRIX* matrix) {
  return WriteMatrices(device, handle, &matrix, 1, true);
}

HRESULT ConstantTable::SetMatrixTransposeArray(IDirect3DDevice9* device, D3DXHANDLE handle, const D3DXMATRIX* matrices,
                                               UINT count) {
  if (matrices == nullptr) return D3DERR_INVALIDCALL;
  std::vector<const D3DXMATRIX*> pointers(count);
  for (UINT i = 0; i < count; ++i) pointers[i] = &matrices[i];
  return WriteMatrices(device, handle, pointers.data(), count, true);
}

HRESULT ConstantTable::SetMatrixTransposePointerArray(IDirect3DDevice9* device, D3DXHANDLE handle,
                                                      const D3DXMATRIX** matrices, UINT count) {
  return WriteMatrices(device, handle, matrices, count, true);
}

}  // namespace bxd3d9
