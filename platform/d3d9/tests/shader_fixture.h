// Compiling HLSL in tests: the code and table of a shader, with the messages.
#pragma once

#include <d3dx9.h>
#include <gtest/gtest.h>

#include <cstring>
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

}  // namespace d3d9test
