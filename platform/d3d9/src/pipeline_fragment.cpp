// Blending, the alpha test, fog and points: the fixed-function steps after the
// texture stages.
#include <algorithm>
#include <cstring>

#include "pipeline_state.h"

namespace bxd3d9 {
namespace {

float FloatOf(DWORD bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void Toggle(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

GLenum BlendFactor(DWORD blend) {
  switch (blend) {
    case D3DBLEND_ZERO:
      return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
      return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR:
      return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
      return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
      return GL_ONE;
  }
}

GLenum CompareFunction(DWORD function) {
  static constexpr GLenum kFunctions[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                          GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return function >= D3DCMP_NEVER && function <= D3DCMP_ALWAYS ? kFunctions[function - 1] : GL_ALWAYS;
}

}  // namespace

void PipelineState::ApplyBlending() {
  Toggle(GL_BLEND, render_states_[D3DRS_ALPHABLENDENABLE] != 0);
  DWORD source = render_states_[D3DRS_SRCBLEND];
  DWORD destination = render_states_[D3DRS_DESTBLEND];
  // The two combined factors set both ends at once from the source's choice.
  if (source == D3DBLEND_BOTHSRCALPHA) {
    source = D3DBLEND_SRCALPHA;
    destination = D3DBLEND_INVSRCALPHA;
  } else if (source == D3DBLEND_BOTHINVSRCALPHA) {
    source = D3DBLEND_INVSRCALPHA;
    destination = D3DBLEND_SRCALPHA;
  }
  glBlendFunc(BlendFactor(source), BlendFactor(destination));
  GLfloat factor[4];
  ColorFromArgb(render_states_[D3DRS_BLENDFACTOR], factor);
  glBlendColor(factor[0], factor[1], factor[2], factor[3]);
}

// GL turns the reference into a fixed-point alpha of the target's precision, so an
// 8-bit reference compares with 8-bit alpha as Direct3D's does.
void PipelineState::ApplyAlphaTest() {
  Toggle(GL_ALPHA_TEST, render_states_[D3DRS_ALPHATESTENABLE] != 0);
  glAlphaFunc(CompareFunction(render_states_[D3DRS_ALPHAFUNC]),
              static_cast<GLfloat>(render_states_[D3DRS_ALPHAREF] & 0xFFu) / 255.0f);
}

// Table fog over the eye depth (GL's fragment depth coordinate, the same for
// transformed vertices, and the vertex shader's for pre-transformed ones).
void PipelineState::ApplyFog() {
  const DWORD mode = render_states_[D3DRS_FOGTABLEMODE];
  const bool fog = render_states_[D3DRS_FOGENABLE] != 0 && mode >= D3DFOG_EXP && mode <= D3DFOG_LINEAR;
  Toggle(GL_FOG, fog);
  fog_ = fog;
  if (!fog) return;
  glFogi(GL_FOG_MODE, mode == D3DFOG_LINEAR ? GL_LINEAR : mode == D3DFOG_EXP ? GL_EXP : GL_EXP2);
  glFogf(GL_FOG_START, FloatOf(render_states_[D3DRS_FOGSTART]));
  glFogf(GL_FOG_END, FloatOf(render_states_[D3DRS_FOGEND]));
  glFogf(GL_FOG_DENSITY, FloatOf(render_states_[D3DRS_FOGDENSITY]));
  GLfloat color[4];
  ColorFromArgb(render_states_[D3DRS_FOGCOLOR], color);
  glFogfv(GL_FOG_COLOR, color);
}

// Sizes are in pixels. With scaling, a point of transformed vertices is
// viewport height x size x sqrt(1 / (A + B d + C d^2)) pixels at eye distance d,
// which is GL's distance attenuation of a point as large as the viewport is high.
void PipelineState::ApplyPoints(bool pretransformed) {
  points_pretransformed_ = pretransformed;
  const float size = FloatOf(render_states_[D3DRS_POINTSIZE]);
  const float smallest = std::max(FloatOf(render_states_[D3DRS_POINTSIZE_MIN]), 0.0f);
  const float largest = std::max(FloatOf(render_states_[D3DRS_POINTSIZE_MAX]), smallest);
  const bool scaled = render_states_[D3DRS_POINTSCALEENABLE] != 0 && !pretransformed;
  const GLfloat attenuation[3] = {scaled ? FloatOf(render_states_[D3DRS_POINTSCALE_A]) : 1.0f,
                                  scaled ? FloatOf(render_states_[D3DRS_POINTSCALE_B]) : 0.0f,
                                  scaled ? FloatOf(render_states_[D3DRS_POINTSCALE_C]) : 0.0f};
  glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
  glPointParameterf(GL_POINT_SIZE_MIN, smallest);
  glPointParameterf(GL_POINT_SIZE_MAX, largest);
  // The vertex program of pre-transformed vertices takes the size as it is.
  float pixels = scaled ? size * static_cast<float>(viewport_.Height) : size;
  if (pretransformed) pixels = std::clamp(pixels, smallest, largest);
  glPointSize(std::max(pixels, 1.0f / 64.0f));

  const bool sprites = render_states_[D3DRS_POINTSPRITEENABLE] != 0;
  Toggle(GL_POINT_SPRITE, sprites);
  for (DWORD stage = 0; stage < kTextureStages; ++stage) {
    glActiveTexture(GL_TEXTURE0 + stage);
    glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, sprites ? GL_TRUE : GL_FALSE);
  }
}

}  // namespace bxd3d9
