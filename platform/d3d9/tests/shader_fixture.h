// Compiling HLSL in tests: the code and table of a shader, with the messages.
#pragma once

#include <d3dx9.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "d3d9_fixture.h"

namespace d3d9test {

// The text of a message buffer ("" for none).
inline std::string Messages(ID3DXBuffer* buffer) {
  if (buffer == nullptr) return std::string();
  std::string text(static_cast<const char*>(buffer->GetBufferPointer()));
  buffer->Release();
  return text;
}

struct Compiled {
  HRESULT result = E_FAIL;
  ID3DXBuffer* code = nullptr;
  ID3DXConstantTable* table = nullptr;
  std::string messages;

  Compiled() = default;
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;
  ~Compiled() {
    if (code != nullptr) code->Release();
    if (table != nullptr) table->Release();
  }
  const DWORD* tokens() const { return static_cast<const DWORD*>(code->GetBufferPointer()); }
};

inline void Compile(const std::string& text, const char* profile, Compiled* out, const char* entry = "vsmain") {
  ID3DXBuffer* errors = nullptr;
  out->result = D3DXCompileShader(text.c_str(), static_cast<UINT>(text.size()), nullptr, nullptr, entry, profile, 0,
                                  &out->code, &errors, &out->table);
  out->messages = Messages(errors);
}

// An identity matrix.
inline D3DXMATRIX Identity() {
  D3DXMATRIX matrix{};
  matrix._11 = matrix._22 = matrix._33 = matrix._44 = 1.0f;
  return matrix;
}

// A vertex in clip space (x, y from -1 to 1) with a texture coordinate.
struct ClipVertex {
  float x, y, z;
  float u, v;
};
constexpr DWORD kClipFvf = D3DFVF_XYZ | D3DFVF_TEX1;

// Two triangles over the whole target, u running 0 to 1 from left to right and v
// from top to bottom.
inline std::vector<ClipVertex> FullQuad(float z = 0.5f) {
  return {{-1, 1, z, 0, 0}, {1, 1, z, 1, 0}, {-1, -1, z, 0, 1}, {-1, -1, z, 0, 1}, {1, 1, z, 1, 0}, {1, -1, z, 1, 1}};
}

// The fifteen setters of the effect and constant-table families, on one handle.
class ValueSink {
 public:
  virtual ~ValueSink() = default;
  virtual HRESULT SetBool(BOOL value) = 0;
  virtual HRESULT SetBoolArray(const BOOL* values, UINT count) = 0;
  virtual HRESULT SetFloat(float value) = 0;
  virtual HRESULT SetFloatArray(const float* values, UINT count) = 0;
  virtual HRESULT SetInt(INT value) = 0;
  virtual HRESULT SetIntArray(const INT* values, UINT count) = 0;
  virtual HRESULT SetMatrix(const D3DXMATRIX* matrix) = 0;
  virtual HRESULT SetMatrixArray(const D3DXMATRIX* matrices, UINT count) = 0;
  virtual HRESULT SetMatrixTranspose(const D3DXMATRIX* matrix) = 0;
  virtual HRESULT SetMatrixTransposeArray(const D3DXMATRIX* matrices, UINT count) = 0;
  virtual HRESULT SetMatrixPointerArray(const D3DXMATRIX** matrices, UINT count) = 0;
  virtual HRESULT SetMatrixTransposePointerArray(const D3DXMATRIX** matrices, UINT count) = 0;
  virtual HRESULT SetValue(const void* data, UINT bytes) = 0;
  virtual HRESULT SetVector(const D3DXVECTOR4* vector) = 0;
  virtual HRESULT SetVectorArray(const D3DXVECTOR4* vectors, UINT count) = 0;
};

// One kind of value: the global "x" as declared, what the pixel shader makes a
// colour of, how it is set, and the colour that shows it arrived unchanged.
struct ValueKind {
  const char* name;
  const char* declaration;
  const char* color;
  std::function<HRESULT(ValueSink&)> set;
  D3DCOLOR expected;
};

// A matrix whose row r holds (r + 1) * 0.2, 0.4, 0.6, 1 in row 0 and distinct values
// elsewhere, so a transposed or misplaced upload shows in the colour.
inline D3DXMATRIX TestMatrix() {
  D3DXMATRIX matrix{};
  const float rows[4][4] = {
      {0.2f, 0.4f, 0.6f, 1.0f}, {0.8f, 0.0f, 0.2f, 1.0f}, {0.4f, 0.8f, 0.2f, 1.0f}, {0.0f, 0.2f, 0.4f, 1.0f}};
  std::memcpy(matrix.m, rows, sizeof rows);
  return matrix;
}

inline D3DXMATRIX Transposed(const D3DXMATRIX& matrix) {
  D3DXMATRIX result{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) result.m[r][c] = matrix.m[c][r];
  return result;
}

// Shader text around one declaration: a pass-through vertex shader and a pixel
// shader returning `color`.
inline std::string ValueShaderText(const char* declaration, const char* color) {
  return std::string(declaration) +
         "\nfloat4 vsmain(float3 p : POSITION) : POSITION { return float4(p, 1.0); }\n"
         "float4 psmain() : COLOR { return " +
         color + "; }\n";
}

// Every setter with a value the pixel shader turns into a colour.
inline std::vector<ValueKind> ValueKinds() {
  static const D3DXMATRIX matrix = TestMatrix();
  static const D3DXMATRIX transposed = Transposed(TestMatrix());
  static const D3DXMATRIX pair[2] = {Transposed(TestMatrix()), TestMatrix()};
  static const D3DXMATRIX transposed_pair[2] = {TestMatrix(), Transposed(TestMatrix())};
  constexpr D3DCOLOR kRow0 = 0xFF336699u;  // (0.2, 0.4, 0.6) of the test matrix's row 0
  return {
      {"Boolean", "bool x;", "x ? float4(0, 1, 0, 1) : float4(1, 0, 0, 1)",
       [](ValueSink& sink) { return sink.SetBool(TRUE); }, 0xFF00FF00u},
      {"BooleanArray", "bool x[2];", "float4(x[0] ? 1 : 0, x[1] ? 1 : 0, 0, 1)",
       [](ValueSink& sink) {
         const BOOL values[2] = {FALSE, TRUE};
         return sink.SetBoolArray(values, 2);
       },
       0xFF00FF00u},
      {"Float", "float x;", "float4(x, 0, 0, 1)", [](ValueSink& sink) { return sink.SetFloat(0.6f); }, 0xFF990000u},
      {"FloatArray", "float x[3];", "float4(x[0], x[1], x[2], 1)",
       [](ValueSink& sink) {
         const float values[3] = {0.2f, 0.4f, 0.6f};
         return sink.SetFloatArray(values, 3);
       },
       kRow0},
      {"Int", "int x;", "float4(x / 5.0, 0, 0, 1)", [](ValueSink& sink) { return sink.SetInt(3); }, 0xFF990000u},
      {"IntArray", "int x[2];", "float4(x[0] / 5.0, x[1] / 5.0, 0, 1)",
       [](ValueSink& sink) {
         const INT values[2] = {1, 2};
         return sink.SetIntArray(values, 2);
       },
       0xFF336600u},
      {"Matrix", "float4x4 x;", "mul(float4(1, 0, 0, 0), x)", [](ValueSink& sink) { return sink.SetMatrix(&matrix); },
       kRow0},
      {"MatrixRowMajor", "row_major float4x4 x;", "mul(float4(1, 0, 0, 0), x)",
       [](ValueSink& sink) { return sink.SetMatrix(&matrix); }, kRow0},
      {"MatrixNotSquare", "float4x3 x;", "float4(mul(float4(1, 0, 0, 0), x), 1)",
       [](ValueSink& sink) { return sink.SetMatrix(&matrix); }, kRow0},
      {"MatrixArray", "float4x4 x[2];", "mul(float4(1, 0, 0, 0), x[1])",
       [](ValueSink& sink) { return sink.SetMatrixArray(pair, 2); }, kRow0},
      {"MatrixTranspose", "float4x4 x;", "mul(float4(1, 0, 0, 0), x)",
       [](ValueSink& sink) { return sink.SetMatrixTranspose(&transposed); }, kRow0},
      {"MatrixTransposeArray", "float4x4 x[2];", "mul(float4(1, 0, 0, 0), x[1])",
       [](ValueSink& sink) { return sink.SetMatrixTransposeArray(transposed_pair, 2); }, kRow0},
      {"MatrixPtrArray", "float4x4 x[2];", "mul(float4(1, 0, 0, 0), x[1])",
       [](ValueSink& sink) {
         const D3DXMATRIX* pointers[2] = {&transposed, &matrix};
         return sink.SetMatrixPointerArray(pointers, 2);
       },
       kRow0},
      {"MatrixTransposePtrArray", "float4x4 x[2];", "mul(float4(1, 0, 0, 0), x[1])",
       [](ValueSink& sink) {
         const D3DXMATRIX* pointers[2] = {&matrix, &transposed};
         return sink.SetMatrixTransposePointerArray(pointers, 2);
       },
       kRow0},
      {"Value", "float4 x;", "x",
       [](ValueSink& sink) {
         const float values[4] = {0.2f, 0.4f, 0.6f, 1.0f};
         return sink.SetValue(values, sizeof values);
       },
       kRow0},
      {"Vector4", "float4 x;", "x",
       [](ValueSink& sink) {
         const D3DXVECTOR4 vector(0.2f, 0.4f, 0.6f, 1.0f);
         return sink.SetVector(&vector);
       },
       kRow0},
      {"Vector4Array", "float4 x[2];", "x[1]",
       [](ValueSink& sink) {
         const D3DXVECTOR4 vectors[2] = {{0.8f, 0.8f, 0.8f, 1.0f}, {0.2f, 0.4f, 0.6f, 1.0f}};
         return sink.SetVectorArray(vectors, 2);
       },
       kRow0},
  };
}

}  // namespace d3d9test
