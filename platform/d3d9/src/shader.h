// Vertex and pixel shaders of a device: the GL shader compiled from the code, and
// the programs that link a vertex shader with a pixel shader (either may be the
// fixed-function stage).
#pragma once

#include <d3d9.h>

#include <array>
#include <memory>
#include <vector>

#include "device_object.h"
#include "gl_api.h"
#include "shader_code.h"

namespace bxd3d9 {

constexpr UINT kVertexConstantRegisters = 256;
constexpr UINT kPixelConstantRegisters = 224;

class ShaderObject : public DeviceObject {
 public:
  // Null with D3DERR_INVALIDCALL in `result` when the code is no shader of `stage`
  // or GL refuses it (context current).
  static ShaderObject* Create(Device& device, ShaderStage stage, const DWORD* function, HRESULT* result);

  GLuint gl_shader() const { return gl_shader_; }
  const CompiledShader& code() const { return code_; }

 protected:
  ShaderObject(Device& device, CompiledShader code, GLuint gl_shader);
  ~ShaderObject() override;

 private:
  CompiledShader code_;
  GLuint gl_shader_;
};

class VertexShader final : public IDirect3DVertexShader9, public ShaderObject {
 public:
  VertexShader(Device& device, CompiledShader code, GLuint gl_shader)
      : ShaderObject(device, std::move(code), gl_shader) {}
  BXD3D9_DEVICE_OBJECT_REFERENCES
};

class PixelShader final : public IDirect3DPixelShader9, public ShaderObject {
 public:
  PixelShader(Device& device, CompiledShader code, GLuint gl_shader)
      : ShaderObject(device, std::move(code), gl_shader) {}
  BXD3D9_DEVICE_OBJECT_REFERENCES
};

// A linked program and what it needs from the constant registers.
class ShaderProgram {
 public:
  // Null when GL cannot link the pair; either may be null (not both). A GL vertex
  // shader of the device's own (`placing`) may stand in for a missing vertex shader.
  static std::unique_ptr<ShaderProgram> Link(const ShaderObject* vertex, const ShaderObject* pixel, GLuint placing = 0);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  GLuint name() const { return program_; }
  // Samplers read the stages their registers name (the program in use).
  void BindSamplers() const;
  // Sends the registers to the uniforms when they changed since the last time
  // (the program in use).
  void Upload(const float* vertex_registers, uint64_t vertex_version, const float* pixel_registers,
              uint64_t pixel_version);
  // The viewport's size, for the pixel-centre convention (the program in use).
  void SetTarget(UINT width, UINT height);
  // Where the placing shader takes its placement; -1 without one.
  GLint pixel_to_clip() const { return pixel_to_clip_; }
  GLint depth_to_clip() const { return depth_to_clip_; }

 private:
  struct Uniform {
    const ShaderConstant* constant;
    GLint location;
    std::vector<GLfloat> sent;  // the values GL has; empty before the first upload
  };

  explicit ShaderProgram(GLuint program) : program_(program) {}
  void Gather(const ShaderObject& shader, std::vector<Uniform>* uniforms);
  void UploadOne(Uniform* uniform, const float* registers, UINT register_limit);

  GLuint program_;
  std::vector<Uniform> vertex_uniforms_;
  std::vector<Uniform> pixel_uniforms_;
  std::vector<Uniform> samplers_;
  GLint target_location_ = -1;
  GLint pixel_to_clip_ = -1;
  GLint depth_to_clip_ = -1;
  uint64_t vertex_version_ = 0;  // 0: never sent
  uint64_t pixel_version_ = 0;
  UINT target_width_ = 0;
  UINT target_height_ = 0;
  std::vector<GLint> converted_;
};

}  // namespace bxd3d9
