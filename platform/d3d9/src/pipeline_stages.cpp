// Texture stages as GL texture-environment combiners, and sampler states as the
// parameters of the bound GL textures.
#include <algorithm>

#include "pipeline_state.h"
#include "texture.h"

namespace bxd3d9 {
namespace {

// OperandOf can turn these flags into a GL operand. StageStateSupported refuses an argument with
// bits outside them and the select mask.
constexpr DWORD kArgumentModifiers = D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE;

// One stage operation as a GL combine function, the argument it starts with and a
// scale of its result.
struct Combine {
  GLenum function;
  // GL_REPLACE reads source 0 alone, so selecting the second argument means SetCombine has to move
  // it there.
  bool second_argument_only;
  // GL accepts 1, 2 or 4 as a combiner scale, which is enough for the 2X and 4X operations.
  GLfloat scale;
};

// Doubles as the test for a supported operation. A false result leaves `*combine` untouched, and
// SetCombine counts on that to keep its pass-through default.
bool CombineOf(DWORD operation, Combine* combine) {
  switch (operation) {
    case D3DTOP_SELECTARG1:
      *combine = {GL_REPLACE, false, 1.0f};
      return true;
    case D3DTOP_SELECTARG2:
      *combine = {GL_REPLACE, true, 1.0f};
      return true;
    case D3DTOP_MODULATE:
      *combine = {GL_MODULATE, false, 1.0f};
      return true;
    case D3DTOP_MODULATE2X:
      *combine = {GL_MODULATE, false, 2.0f};
      return true;
    case D3DTOP_MODULATE4X:
      *combine = {GL_MODULATE, false, 4.0f};
      return true;
    case D3DTOP_ADD:
      *combine = {GL_ADD, false, 1.0f};
      return true;
    // Signed addition is a + b - 0.5, so 0.75 and 0.5 give 0.75. The 2X form doubles the sum after
    // the bias is taken off.
    case D3DTOP_ADDSIGNED:
      *combine = {GL_ADD_SIGNED, false, 1.0f};
      return true;
    case D3DTOP_ADDSIGNED2X:
      *combine = {GL_ADD_SIGNED, false, 2.0f};
      return true;
    // Argument order matters here: GL subtracts source 1 from source 0, which is first minus
    // second as SetCombine assigns them.
    case D3DTOP_SUBTRACT:
      *combine = {GL_SUBTRACT, false, 1.0f};
      return true;
    default:
      return false;
  }
}

// The current colour of the first stage is the diffuse colour, which GL's "previous"
// is there too.
GLenum SourceOf(DWORD argument) {
  switch (argument & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
      return GL_PRIMARY_COLOR;
    case D3DTA_TEXTURE:
      return GL_TEXTURE;
    case D3DTA_TFACTOR:
      return GL_CONSTANT;
    // D3DTA_CURRENT lands here. Selectors above D3DTA_TFACTOR would too, but StageStateSupported
    // refuses them.
    default:
      return GL_PREVIOUS;
  }
}

GLenum OperandOf(DWORD argument, bool alpha) {
  const bool complement = (argument & D3DTA_COMPLEMENT) != 0;
  // The alpha combiner accepts only alpha operands, so `alpha` forces one even without
  // D3DTA_ALPHAREPLICATE.
  if (alpha || (argument & D3DTA_ALPHAREPLICATE) != 0) return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// Sets the colour (or alpha) half of the bound unit's combiner.
void SetCombine(bool alpha, DWORD operation, DWORD first, DWORD second) {
  const GLenum function_name = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
  static constexpr GLenum kColorNames[4] = {GL_SRC0_RGB, GL_SRC1_RGB, GL_OPERAND0_RGB, GL_OPERAND1_RGB};
  static constexpr GLenum kAlphaNames[4] = {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA};
  const GLenum* names = alpha ? kAlphaNames : kColorNames;
  // Each name table holds two sources and then two operands, so index 0 or 1 means the same
  // argument through both pointers.
  const GLenum* source_names = names;
  const GLenum* operand_names = names + 2;
  Combine combine{GL_REPLACE, false, 1.0f};
  // A stage whose alpha is disabled passes the alpha it receives on.
  if (!CombineOf(operation, &combine)) first = D3DTA_CURRENT;
  // The default combine has this flag false, so an operation that is passed through keeps
  // D3DTA_CURRENT as its source.
  if (combine.second_argument_only) first = second;
  glTexEnvi(GL_TEXTURE_ENV, function_name, static_cast<GLint>(combine.function));
  glTexEnvi(GL_TEXTURE_ENV, source_names[0], static_cast<GLint>(SourceOf(first)));
  glTexEnvi(GL_TEXTURE_ENV, operand_names[0], static_cast<GLint>(OperandOf(first, alpha)));
  glTexEnvi(GL_TEXTURE_ENV, source_names[1], static_cast<GLint>(SourceOf(second)));
  glTexEnvi(GL_TEXTURE_ENV, operand_names[1], static_cast<GLint>(OperandOf(second, alpha)));
  glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, combine.scale);
}

// GL folds the minify and mip choices into one value: linear minification with point mips becomes
// GL_LINEAR_MIPMAP_NEAREST. Anisotropic counts as linear here, and ApplySampler sets its degree
// separately.
GLint MinifyFilter(DWORD minify, DWORD mip) {
  const bool linear = minify == D3DTEXF_LINEAR || minify == D3DTEXF_ANISOTROPIC;
  switch (mip) {
    case D3DTEXF_NONE:
      return linear ? GL_LINEAR : GL_NEAREST;
    case D3DTEXF_POINT:
      return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    default:
      return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  }
}

// An address mode not listed repeats, just as D3DTADDRESS_WRAP does.
GLint Wrap(DWORD address) {
  switch (address) {
    case D3DTADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
      return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE:
      return GL_MIRROR_CLAMP_TO_EDGE;
    default:
      return GL_REPEAT;
  }
}

}  // namespace

// SetTextureStageState asks this before it stores a value, so an operation CombineOf cannot
// express is refused when it is set, not at the draw.
bool PipelineState::StageStateSupported(DWORD type, DWORD value) {
  Combine combine;
  switch (type) {
    case D3DTSS_COLOROP:
    case D3DTSS_ALPHAOP:
      return value == D3DTOP_DISABLE || CombineOf(value, &combine);
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
      // D3DTA_TEXTURE | D3DTA_COMPLEMENT is 0x12: selector 2 is within the limit of 3 and the flag
      // is known, so it passes. D3DTA_SPECULAR, selector 4, is refused.
      return (value & D3DTA_SELECTMASK) <= D3DTA_TFACTOR && (value & ~(D3DTA_SELECTMASK | kArgumentModifiers)) == 0;
    // Coordinates come from the vertices, unchanged: generated coordinates (the high
    // bits) and texture transforms are not drawn, so they are refused, not ignored.
    case D3DTSS_TEXCOORDINDEX:
      return value < kTextureStages;
    case D3DTSS_TEXTURETRANSFORMFLAGS:
      return value == D3DTTFF_DISABLE;
    default:
      return true;
  }
}

bool PipelineState::CreateMissingTexture() {
  const GLubyte opaque_black[4] = {0x00, 0x00, 0x00, 0xFF};
  glGenTextures(1, &missing_texture_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, missing_texture_);
  // GL's default minifying filter needs mipmaps, and ApplySampler does not run for this texture.
  // Ending the chain at level 0 makes the single level complete, so it can be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, opaque_black);
  if (glIsTexture(missing_texture_) != GL_TRUE) return false;
  // Anisotropic filtering where GL offers it; otherwise it stays linear.
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &max_anisotropy_);
  // Where GL does not know the query it raises an error, which this call also clears. A maximum of
  // 1 then tells ApplySampler to leave anisotropy alone.
  if (glGetError() != GL_NO_ERROR || max_anisotropy_ < 1.0f) max_anisotropy_ = 1.0f;
  return true;
}

void PipelineState::SetTexture(DWORD stage, TextureStorage* texture) {
  // A stage out of range is ignored without an error, and setting the same pointer again marks
  // nothing dirty.
  if (stage >= kTextureStages || textures_[stage] == texture) return;
  textures_[stage] = texture;
  dirty_ |= kStages;
}

// While this is on, ApplyStages treats each stage as running, whatever its colour operation or
// texture.
void PipelineState::SetShaderSampling(bool on) {
  if (shader_sampling_ == on) return;
  shader_sampling_ = on;
  dirty_ |= kStages;
}

// A stage runs while it and every stage before it has a colour operation; the first
// disabled stage ends the chain. A stage without a texture whose first colour argument
// is the texture counts as disabled too, so untextured geometry shows its vertex
// colours with the default stages.
void PipelineState::ApplyStages() {
  bool running = true;
  running_stages_ = 0;
  for (DWORD stage = 0; stage < kTextureStages; ++stage) {
    const auto& states = stage_states_[stage];
    const bool reads_missing_texture =
        textures_[stage] == nullptr && (states[D3DTSS_COLORARG1] & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
    // Feeding `running` back in makes the end of the chain final: a later stage with a valid
    // operation stays off once an earlier one has stopped.
    running = shader_sampling_ || (running && states[D3DTSS_COLOROP] != D3DTOP_DISABLE && !reads_missing_texture);
    if (running) {
      ApplyStage(stage);
      ++running_stages_;
      continue;
    }
    // Units from units_off_from_ on were switched off by an earlier run. If three stages ran
    // before and one runs now, units 1 and 2 are switched off and the loop ends at 3.
    if (stage >= units_off_from_) break;
    UnitState& unit = units_[stage];
    if (unit.valid && unit.target == 0) continue;
    glActiveTexture(GL_TEXTURE0 + stage);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    unit.target = 0;
    unit.valid = true;
  }
  // The running stages come first; every unit after them is off now.
  units_off_from_ = running_stages_;
}

void PipelineState::ApplyStage(DWORD stage) {
  glActiveTexture(GL_TEXTURE0 + stage);
  TextureStorage* texture = textures_[stage];
  const GLenum target = texture != nullptr ? texture->target() : GL_TEXTURE_2D;
  glBindTexture(target, texture != nullptr ? texture->name() : missing_texture_);
  UnitState& unit = units_[stage];
  // Cube maps take precedence over 2D textures in GL's fixed-function units, so the other target
  // has to be disabled when the target changes.
  if (!unit.valid || unit.target != target) {
    glEnable(target);
    glDisable(target == GL_TEXTURE_2D ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D);
  }
  if (texture != nullptr) ApplySampler(stage, *texture);

  const auto& states = stage_states_[stage];
  const DWORD combine[7] = {
      states[D3DTSS_COLOROP],   states[D3DTSS_COLORARG1], states[D3DTSS_COLORARG2],           states[D3DTSS_ALPHAOP],
      states[D3DTSS_ALPHAARG1], states[D3DTSS_ALPHAARG2], render_states_[D3DRS_TEXTUREFACTOR]};
  // This has to be read before the unit's record is overwritten below. A unit with target 0 was
  // marked valid by being switched off and may never have received a combiner, so its stored
  // values prove nothing.
  const bool combine_kept = unit.valid && unit.target != 0 && std::equal(combine, combine + 7, unit.combine);
  unit.target = target;
  unit.valid = true;
  if (combine_kept) return;
  std::copy(combine, combine + 7, unit.combine);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  SetCombine(false, combine[0], combine[1], combine[2]);
  SetCombine(true, combine[3], combine[4], combine[5]);
  GLfloat factor[4];
  ColorFromArgb(combine[6], factor);
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
}

// GL keeps these parameters in the texture object, so the record of what was last set lives with
// the texture, not the stage. The texture must already be bound to the active unit, as ApplyStage
// does.
void PipelineState::ApplySampler(DWORD stage, TextureStorage& texture) {
  const auto& states = sampler_states_[stage];
  SamplerParameters wanted;
  wanted.min_filter = MinifyFilter(states[D3DSAMP_MINFILTER], states[D3DSAMP_MIPFILTER]);
  const DWORD magnify = states[D3DSAMP_MAGFILTER];
  wanted.mag_filter = magnify == D3DTEXF_LINEAR || magnify == D3DTEXF_ANISOTROPIC ? GL_LINEAR : GL_NEAREST;
  wanted.wrap_s = Wrap(states[D3DSAMP_ADDRESSU]);
  wanted.wrap_t = Wrap(states[D3DSAMP_ADDRESSV]);
  wanted.wrap_r = Wrap(states[D3DSAMP_ADDRESSW]);
  const bool anisotropic = states[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || magnify == D3DTEXF_ANISOTROPIC;
  // CreateMissingTexture keeps max_anisotropy_ at 1 or more, so the bounds are in order. A request
  // for 16 with a maximum of 8 gives 8, and 0 gives 1.
  wanted.anisotropy =
      anisotropic ? std::clamp(static_cast<GLfloat>(states[D3DSAMP_MAXANISOTROPY]), 1.0f, max_anisotropy_) : 1.0f;
  wanted.border = states[D3DSAMP_BORDERCOLOR];
  SamplerParameters& current = texture.sampler_parameters();
  if (current == wanted) return;
  const GLenum target = texture.target();
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, wanted.min_filter);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, wanted.mag_filter);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, wanted.wrap_s);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, wanted.wrap_t);
  glTexParameteri(target, GL_TEXTURE_WRAP_R, wanted.wrap_r);
  // Without anisotropic support GL would raise an error for this parameter name.
  if (max_anisotropy_ > 1.0f) glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY, wanted.anisotropy);
  GLfloat border[4];
  ColorFromArgb(wanted.border, border);
  glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, border);
  current = wanted;
}

}  // namespace bxd3d9
