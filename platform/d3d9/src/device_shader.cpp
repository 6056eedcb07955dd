// Vertex and pixel shaders of the device and their constant registers.
#include <algorithm>
#include <cstring>

#include "device.h"

namespace bxd3d9 {
namespace {

// The key part that stands for the device's placing shader.
const char kPlacingShader = 0;

template <class Interface>
HRESULT CreateShader(Device& device, ShaderStage stage, const DWORD* function, Interface** out) {
  if (out == nullptr) return D3DERR_INVALIDCALL;
  *out = nullptr;
  device.MakeContextCurrent();
  // `result` starts as a failure, so a null shader for which Create sets no code still reaches the
  // caller as D3DERR_INVALIDCALL.
  HRESULT result = D3DERR_INVALIDCALL;
  ShaderObject* shader = ShaderObject::Create(device, stage, function, &result);
  if (shader != nullptr) *out = dynamic_cast<Interface*>(shader);
  return result;
}

// An empty slot is a success with a null result; otherwise the caller gets a reference it has to
// release.
template <class Interface, class Object>
HRESULT GetShader(Object* bound, Interface** out) {
  if (out == nullptr) return D3DERR_INVALIDCALL;
  if (bound != nullptr) bound->AddRef();
  *out = bound;
  return D3D_OK;
}

HRESULT WriteRegisters(float* file, UINT file_registers, UINT start, const float* data, UINT count, uint64_t* version) {
  // The sum is taken in 64 bits so that it can't wrap: start 0xFFFFFFFF with count 2 would be 1 in
  // 32 bits and pass. A count of zero is accepted, even with start equal to the file's size.
  if (data == nullptr || static_cast<uint64_t>(start) + count > file_registers) return D3DERR_INVALIDCALL;
  // Each register is four floats, so start 3 with count 2 fills floats 12 to 19 of the file.
  std::memcpy(file + static_cast<size_t>(start) * 4, data, static_cast<size_t>(count) * 4 * sizeof(float));
  // The version goes up on each accepted write, even one of equal values, and is handed to the
  // program's Upload with the data.
  ++*version;
  return D3D_OK;
}

HRESULT ReadRegisters(const float* file, UINT file_registers, UINT start, float* data, UINT count) {
  if (data == nullptr || static_cast<uint64_t>(start) + count > file_registers) return D3DERR_INVALIDCALL;
  std::memcpy(data, file + static_cast<size_t>(start) * 4, static_cast<size_t>(count) * 4 * sizeof(float));
  return D3D_OK;
}

}  // namespace

HRESULT Device::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
  return CreateShader(*this, ShaderStage::kVertex, function, shader);
}

HRESULT Device::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
  return CreateShader(*this, ShaderStage::kPixel, function, shader);
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) {
  auto* object = static_cast<VertexShader*>(shader);
  if (object != nullptr && &object->device() != this) return D3DERR_INVALIDCALL;
  // Texture coordinates go by set number to a shader, by stage to the fixed stages.
  if ((object == nullptr) != (vertex_shader_ == nullptr)) arrays_dirty_ = true;
  Rebind(vertex_shader_, object);
  return D3D_OK;
}

HRESULT Device::GetVertexShader(IDirect3DVertexShader9** shader) {
  return GetShader<IDirect3DVertexShader9>(vertex_shader_, shader);
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
  auto* object = static_cast<PixelShader*>(shader);
  if (object != nullptr && &object->device() != this) return D3DERR_INVALIDCALL;
  Rebind(pixel_shader_, object);
  pipeline_.SetShaderSampling(object != nullptr);
  return D3D_OK;
}

HRESULT Device::GetPixelShader(IDirect3DPixelShader9** shader) {
  return GetShader<IDirect3DPixelShader9>(pixel_shader_, shader);
}

HRESULT Device::SetVertexShaderConstantF(UINT start_register, const float* data, UINT register_count) {
  return WriteRegisters(vertex_constants_.data(), kVertexConstantRegisters, start_register, data, register_count,
                        &vertex_constants_version_);
}

HRESULT Device::GetVertexShaderConstantF(UINT start_register, float* data, UINT register_count) {
  return ReadRegisters(vertex_constants_.data(), kVertexConstantRegisters, start_register, data, register_count);
}

HRESULT Device::SetPixelShaderConstantF(UINT start_register, const float* data, UINT register_count) {
  return WriteRegisters(pixel_constants_.data(), kPixelConstantRegisters, start_register, data, register_count,
                        &pixel_constants_version_);
}

HRESULT Device::GetPixelShaderConstantF(UINT start_register, float* data, UINT register_count) {
  return ReadRegisters(pixel_constants_.data(), kPixelConstantRegisters, start_register, data, register_count);
}

// Drops each linked program that has the shader as either half of its key. Keys hold bare
// addresses, so an entry that outlived its shader could be found again by a new shader allocated
// at the same address.
void Device::ForgetShader(const ShaderObject* shader) {
  for (auto entry = programs_.begin(); entry != programs_.end();) {
    if (entry->first.first == shader || entry->first.second == shader) {
      entry = programs_.erase(entry);
    } else {
      ++entry;
    }
  }
}

// A reset takes the shaders and the constants back to none and zero.
void Device::UnbindShaders() {
  Rebind<VertexShader>(vertex_shader_, nullptr);
  Rebind<PixelShader>(pixel_shader_, nullptr);
  pipeline_.SetShaderSampling(false);
  vertex_constants_.fill(0.0f);
  pixel_constants_.fill(0.0f);
  // Counting on instead of restarting keeps the zeroed registers from sharing a version number
  // with earlier contents.
  ++vertex_constants_version_;
  ++pixel_constants_version_;
}

// Makes the linked program for the bound shaders current and gives it the constants, the target
// size and, for the placing shader, the placement; false means linking failed. With no shader
// bound it succeeds without choosing a program.
bool Device::ApplyShaders(const VertexLayout& layout) {
  if (!ShadersBound()) return true;
  // Pre-transformed vertices reach a lone pixel shader through the placing shader.
  const bool placing = vertex_shader_ == nullptr && layout.pretransformed;
  // A lone pixel shader P has two possible programs: (null, P) for ordinary vertices and (address
  // of kPlacingShader, P) for pre-transformed ones. The distinct address keeps them apart.
  const ProgramKey key(placing ? static_cast<const void*>(&kPlacingShader) : vertex_shader_, pixel_shader_);
  auto found = programs_.find(key);
  if (found == programs_.end()) {
    std::unique_ptr<ShaderProgram> program =
        ShaderProgram::Link(vertex_shader_, pixel_shader_, placing ? pipeline_.pretransformed_shader() : 0);
    // Nothing is cached on failure, so the next call with the same shaders links again.
    if (program == nullptr) return false;
    found = programs_.emplace(key, std::move(program)).first;
    // GL sets uniforms on the current program, so it is made current before BindSamplers, which
    // runs once per linked program.
    pipeline_.UseProgram(found->second->name());
    found->second->BindSamplers();
  }
  ShaderProgram& program = *found->second;
  pipeline_.UseProgram(program.name());
  program.Upload(vertex_constants_.data(), vertex_constants_version_, pixel_constants_.data(),
                 pixel_constants_version_);
  const D3DVIEWPORT9& viewport = pipeline_.viewport();
  program.SetTarget(viewport.Width, viewport.Height);
  if (placing) pipeline_.PlacePretransformed(program.pixel_to_clip(), program.depth_to_clip());
  return true;
}

}  // namespace bxd3d9
