/*
 * Turns Direct3D shader bytecode into GL shaders, links them into programs and sends the constant
 * registers to those programs as uniforms. Bytecode is decoded to GLSL and compiled when a shader
 * object is created; linking then looks up where each of its constants landed. At a draw, the
 * registers are repacked into the copy each uniform keeps of its last values, and GL is called
 * only when that copy changed. The uniform calls act on the program in use, so a program must be
 * in use before its samplers, constants or target size are set.
 */
#include "shader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "device.h"

namespace bxd3d9 {
namespace {

// Returns 0 when GL rejects the source, with the failed shader already deleted; otherwise the
// caller owns the returned name.
GLuint CompileGl(ShaderStage stage, const std::string& glsl) {
  GLuint shader = glCreateShader(stage == ShaderStage::kVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
  const char* source = glsl.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  glDeleteShader(shader);
  return 0;
}

// Repacks registers into the values GL holds for a uniform, noting whether any value
// differs in its bits (a uniform never sent has none to keep).
class Repacker {
 public:
  // The size is compared before the resize, and the data pointer taken after it because resizing
  // can move the storage. New elements are zero, so without resized_ a first upload of all zeros
  // would pass for unchanged.
  Repacker(std::vector<GLfloat>* sent, size_t size) : resized_(sent->size() != size) {
    sent->resize(size);
    out_ = sent->data();
  }
  // Without a branch a value: a uniform is repacked for every draw that changed a register.
  void Put(float value) {
    uint32_t bits = 0, kept = 0;
    std::memcpy(&bits, &value, sizeof bits);
    std::memcpy(&kept, out_, sizeof kept);
    // Differing bits pile up across the values, so one test at the end covers the whole uniform.
    // Comparing bits rather than floats makes 0.0 and -0.0 differ, and lets a NaN equal an
    // identical NaN.
    differences_ |= bits ^ kept;
    *out_++ = value;
  }
  bool changed() const { return resized_ || differences_ != 0; }

 private:
  bool resized_;
  uint32_t differences_ = 0;
  GLfloat* out_ = nullptr;
};

// Registers packed as a uniform array takes them: the first `width` components of
// each register.
bool Pack(const float* registers, UINT count, UINT width, std::vector<GLfloat>* sent) {
  Repacker packed(sent, static_cast<size_t>(count) * width);
  // A register is four floats apart from the next whatever the width: two registers at width 3
  // give floats 0, 1, 2, 4, 5, 6.
  for (UINT r = 0; r < count; ++r)
    for (UINT c = 0; c < width; ++c) packed.Put(registers[r * 4 + c]);
  return packed.changed();
}

// One 4 x 4 matrix in registers holding its columns, the usual constant of a draw, packed
// across in one piece.
bool PackMatrixAcross(const float* registers, std::vector<GLfloat>* sent) {
  GLfloat packed[16];
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) packed[row * 4 + column] = registers[column * 4 + row];
  // The size test comes first, so an empty copy from before the first upload is never compared and
  // counts as changed.
  if (sent->size() == 16 && std::memcmp(sent->data(), packed, sizeof packed) == 0) return false;
  sent->assign(packed, packed + 16);
  return true;
}

// A matrix constant's registers packed as GLSL's columns, which are the HLSL matrix's
// rows: registers holding rows go in as they are, registers holding columns across.
bool PackMatrices(const float* registers, const ShaderConstant& constant, std::vector<GLfloat>* sent) {
  if (constant.row_major) return Pack(registers, constant.register_count, constant.columns, sent);
  if (constant.elements == 1 && constant.rows == 4 && constant.columns == 4) return PackMatrixAcross(registers, sent);
  Repacker packed(sent, static_cast<size_t>(constant.elements) * constant.rows * constant.columns);
  // Each element takes one register per column. With 2 rows and 3 columns the floats are read in
  // the order 0, 4, 8, 1, 5, 9, and the next element starts 12 floats on.
  for (UINT element = 0; element < constant.elements; ++element, registers += constant.columns * 4)
    for (UINT row = 0; row < constant.rows; ++row)
      for (UINT column = 0; column < constant.columns; ++column) packed.Put(registers[column * 4 + row]);
  return packed.changed();
}

// The count is in array elements, not floats, and a width outside 1 to 3 is sent as four
// components.
void UploadFloats(GLint location, UINT width, GLsizei count, const GLfloat* values) {
  switch (width) {
    case 1:
      glUniform1fv(location, count, values);
      break;
    case 2:
      glUniform2fv(location, count, values);
      break;
    case 3:
      glUniform3fv(location, count, values);
      break;
    default:
      glUniform4fv(location, count, values);
      break;
  }
}

void UploadInts(GLint location, UINT width, GLsizei count, const GLint* values) {
  switch (width) {
    case 1:
      glUniform1iv(location, count, values);
      break;
    case 2:
      glUniform2iv(location, count, values);
      break;
    case 3:
      glUniform3iv(location, count, values);
      break;
    default:
      glUniform4iv(location, count, values);
      break;
  }
}

void UploadUnsigned(GLint location, UINT width, GLsizei count, const GLuint* values) {
  switch (width) {
    case 1:
      glUniform1uiv(location, count, values);
      break;
    case 2:
      glUniform2uiv(location, count, values);
      break;
    case 3:
      glUniform3uiv(location, count, values);
      break;
    default:
      glUniform4uiv(location, count, values);
      break;
  }
}

// A GLSL matrix with `columns` columns of `rows` components.
void UploadMatrices(GLint location, UINT columns, UINT rows, GLsizei count, GLboolean transpose,
                    const GLfloat* values) {
  using Upload = void (*)(GLint, GLsizei, GLboolean, const GLfloat*);
  // Indexed by columns, then rows, each less two, as GL names these calls: 4 columns of 3 rows
  // picks [2][1], glUniformMatrix4x3fv.
  static const Upload kUploads[3][3] = {
      {glUniformMatrix2fv, glUniformMatrix2x3fv, glUniformMatrix2x4fv},
      {glUniformMatrix3x2fv, glUniformMatrix3fv, glUniformMatrix3x4fv},
      {glUniformMatrix4x2fv, glUniformMatrix4x3fv, glUniformMatrix4fv},
  };
  // GLSL matrices have at least two columns and rows; a smaller unsigned size would wrap in the
  // subtraction below.
  if (columns < 2 || rows < 2) return;
  kUploads[columns - 2][rows - 2](location, count, transpose, values);
}

}  // namespace

// ---- shaders ----

ShaderObject* ShaderObject::Create(Device& device, ShaderStage stage, const DWORD* function, HRESULT* result) {
  *result = D3DERR_INVALIDCALL;
  CompiledShader code;
  // The result already holds the failure code, so these early returns need only give null.
  // Bytecode of the other stage is refused here, before any GL object exists.
  if (!DecodeShader(function, &code) || code.stage != stage) return nullptr;
  const GLuint gl_shader = CompileGl(stage, code.glsl);
  if (gl_shader == 0) return nullptr;
  ShaderObject* shader = nullptr;
  if (stage == ShaderStage::kVertex) {
    shader = new (std::nothrow) VertexShader(device, std::move(code), gl_shader);
  } else {
    shader = new (std::nothrow) PixelShader(device, std::move(code), gl_shader);
  }
  // Until an object takes the GL shader over, it belongs to this function and must be deleted
  // here.
  if (shader == nullptr) {
    glDeleteShader(gl_shader);
    *result = E_OUTOFMEMORY;
    return nullptr;
  }
  *result = D3D_OK;
  return shader;
}

ShaderObject::ShaderObject(Device& device, CompiledShader code, GLuint gl_shader)
    : DeviceObject(device, Owner::kCaller, false), code_(std::move(code)), gl_shader_(gl_shader) {}

ShaderObject::~ShaderObject() {
  // Deleting needs the device's context, and the device is told while the GL name is still valid.
  device().MakeContextCurrent();
  device().ForgetShader(this);
  glDeleteShader(gl_shader_);
}

// ---- programs ----

std::unique_ptr<ShaderProgram> ShaderProgram::Link(const ShaderObject* vertex, const ShaderObject* pixel,
                                                   GLuint placing) {
  const GLuint name = glCreateProgram();
  if (vertex != nullptr) glAttachShader(name, vertex->gl_shader());
  // The placing shader stands in only when there is no vertex shader. A stage left with nothing
  // attached stays with GL's fixed-function processing.
  if (vertex == nullptr && placing != 0) glAttachShader(name, placing);
  if (pixel != nullptr) glAttachShader(name, pixel->gl_shader());
  glLinkProgram(name);
  GLint linked = GL_FALSE;
  glGetProgramiv(name, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    glDeleteProgram(name);
    return nullptr;
  }
  std::unique_ptr<ShaderProgram> program(new ShaderProgram(name));
  // Uniform locations exist only after a successful link, so all lookups wait until here.
  if (vertex != nullptr) program->Gather(*vertex, &program->vertex_uniforms_);
  if (pixel != nullptr) program->Gather(*pixel, &program->pixel_uniforms_);
  program->target_location_ = glGetUniformLocation(name, kTargetUniform);
  program->pixel_to_clip_ = glGetUniformLocation(name, "pixel_to_clip");
  program->depth_to_clip_ = glGetUniformLocation(name, "depth_to_clip");
  return program;
}

ShaderProgram::~ShaderProgram() { glDeleteProgram(program_); }

// Constants the linker dropped (unused) have no location and are left out.
void ShaderProgram::Gather(const ShaderObject& shader, std::vector<Uniform>* uniforms) {
  // Each entry keeps the address of the shader's own constant, so that list must outlive every
  // upload through this program. Samplers of both stages share one list.
  for (const ShaderConstant& constant : shader.code().constants) {
    const GLint location = glGetUniformLocation(program_, constant.gl_name.c_str());
    if (location < 0) continue;
    (constant.is_sampler() ? samplers_ : *uniforms).push_back(Uniform{&constant, location, {}});
  }
}

void ShaderProgram::BindSamplers() const {
  // The sampler register number serves as the texture unit: register 3 reads unit 3.
  for (const Uniform& sampler : samplers_)
    glUniform1i(sampler.location, static_cast<GLint>(sampler.constant->register_index));
}

void ShaderProgram::Upload(const float* vertex_registers, uint64_t vertex_version, const float* pixel_registers,
                           uint64_t pixel_version) {
  // Uniform values belong to the program, so each program remembers the versions it last received.
  // The caller must pass a new version whenever registers change, or the stale values stay.
  if (vertex_version != vertex_version_) {
    for (Uniform& uniform : vertex_uniforms_) UploadOne(&uniform, vertex_registers, kVertexConstantRegisters);
    vertex_version_ = vertex_version;
  }
  if (pixel_version != pixel_version_) {
    for (Uniform& uniform : pixel_uniforms_) UploadOne(&uniform, pixel_registers, kPixelConstantRegisters);
    pixel_version_ = pixel_version;
  }
}

// A uniform whose values are those it was last given is left alone: a write to the
// registers changes few of the constants a program reads.
void ShaderProgram::UploadOne(Uniform* uniform, const float* registers, UINT register_limit) {
  const ShaderConstant& constant = *uniform->constant;
  // Summed in 64 bits so that a large index cannot wrap past the test. A constant running beyond
  // the registers is skipped: index 250 with 8 registers fails a limit of 256.
  if (static_cast<uint64_t>(constant.register_index) + constant.register_count > register_limit) return;
  const float* first = registers + constant.register_index * 4;
  const bool changed = constant.is_matrix()
                           ? PackMatrices(first, constant, &uniform->sent)
                           : Pack(first, constant.register_count, constant.register_width(), &uniform->sent);
  if (!changed) return;
  const std::vector<GLfloat>& values = uniform->sent;
  const auto count = static_cast<GLsizei>(constant.elements);
  if (constant.is_matrix()) {
    // Rows are passed as GLSL's columns because the packing put one HLSL row after another; a
    // 3-row, 4-column constant goes out through glUniformMatrix3x4fv, with no transpose left for
    // GL.
    UploadMatrices(uniform->location, constant.rows, constant.columns, count, GL_FALSE, values.data());
  } else if (constant.type == ConstantType::kFloat) {
    UploadFloats(uniform->location, constant.columns, count, values.data());
  } else if (constant.type == ConstantType::kInt) {
    // The conversion drops fractions, so 2.9 is sent as 2.
    converted_.assign(values.begin(), values.end());
    UploadInts(uniform->location, constant.columns, count, converted_.data());
  } else {
    // Bools reach GLSL as uint or bool, which both take unsigned values.
    converted_.resize(values.size());
    // Any nonzero register counts as true, so 0.5 gives 1 where the integer conversion would give
    // 0.
    for (size_t i = 0; i < values.size(); ++i) converted_[i] = values[i] != 0.0f ? 1 : 0;
    UploadUnsigned(uniform->location, constant.columns, count, reinterpret_cast<const GLuint*>(converted_.data()));
  }
}

void ShaderProgram::SetTarget(UINT width, UINT height) {
  // A program that does not use the uniform has location -1 and skips the work, as does one that
  // already holds this size.
  if (target_location_ < 0 || (width == target_width_ && height == target_height_)) return;
  // Sends reciprocals, so neither side may be zero: 800 by 600 gives 0.00125 and about 0.00167.
  glUniform4f(target_location_, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height), 0.0f, 0.0f);
  target_width_ = width;
  target_height_ = height;
}

}  // namespace bxd3d9
