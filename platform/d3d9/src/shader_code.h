// Compiled shaders as the D3DX compiler hands them to the device: GLSL for the
// compatibility context and where each constant lives, in registers as Direct3D 9
// shaders address them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace bxd3d9 {

enum class ShaderStage : DWORD { kVertex = 0, kPixel = 1 };

// Float, int and bool constants all live in the float register file (4 floats per
// register); samplers name a texture stage.
enum class ConstantType : DWORD { kFloat = 0, kInt = 1, kBool = 2, kSampler2D = 3, kSamplerCube = 4 };

struct ShaderConstant {
  std::string name;     // as the HLSL text names it
  std::string gl_name;  // the uniform of the GLSL program
  ConstantType type = ConstantType::kFloat;
  UINT rows = 1;     // 1 for scalars and vectors
  UINT columns = 1;  // components of a vector, columns of a matrix
  UINT elements = 1;
  // Registers of a matrix hold its columns (HLSL's default packing) or its rows.
  bool row_major = false;
  UINT register_index = 0;  // the first register, or the sampler's stage
  UINT register_count = 0;

  bool is_sampler() const { return type == ConstantType::kSampler2D || type == ConstantType::kSamplerCube; }
  bool is_matrix() const { return rows > 1; }
  // Registers one element takes.
  UINT element_registers() const { return is_matrix() ? (row_major ? rows : columns) : 1; }
  // Components a register of it holds.
  UINT register_width() const { return is_matrix() ? (row_major ? columns : rows) : columns; }
};

struct CompiledShader {
  ShaderStage stage = ShaderStage::kVertex;
  std::string glsl;
  std::vector<ShaderConstant> constants;
};

// The compiled shader as the DWORD tokens CreateVertexShader and CreatePixelShader
// take: a header with a magic word and the size in bytes, then the text form.
std::vector<DWORD> EncodeShader(const CompiledShader& shader);
// False when the tokens are not a shader of ours or are cut short.
bool DecodeShader(const DWORD* tokens, CompiledShader* shader);

// The uniform through which each program gets the size of the render target, for
// Direct3D's pixel-centre convention.
constexpr const char* kTargetUniform = "bx_target";

}  // namespace bxd3d9
