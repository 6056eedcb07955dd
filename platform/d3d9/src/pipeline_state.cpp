/*
 * Keeps Direct3D 9 fixed-function state in CPU copies and turns it into OpenGL calls when Apply
 * runs. The setters check and store values and mark groups in dirty_. Apply drops groups whose
 * states match what GL last received, sends the rest in a fixed order and records the result in
 * applied_. That order matters, because applying the viewport or the lights marks further groups
 * for later steps. Vertices already in pixels go through one of two small vertex programs, chosen
 * from what the stage, fog and lighting steps left behind. Initialize must succeed and Reset must
 * supply the starting states before Apply is used.
 */
#include "pipeline_state.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace bxd3d9 {
namespace {

DWORD FloatBits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Render states whose default is not 0, by number; ZENABLE depends on the depth buffer.
struct StateDefault {
  DWORD state;
  DWORD value;
};
// Reset zeroes the array before writing these entries, so a state left out reads back as 0. Some
// entries are for states DrawnGroupOf does not list: SetRenderState refuses those, yet
// GetRenderState still reports their default.
const StateDefault kRenderStateDefaults[] = {
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_ZWRITEENABLE, TRUE},
    {16, TRUE},  // LASTPIXEL
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_FOGEND, FloatBits(1.0f)},
    {D3DRS_FOGDENSITY, FloatBits(1.0f)},
    {53, 1},              // STENCILFAIL: KEEP
    {54, 1},              // STENCILZFAIL: KEEP
    {55, 1},              // STENCILPASS: KEEP
    {56, D3DCMP_ALWAYS},  // STENCILFUNC
    {58, 0xFFFFFFFFu},    // STENCILMASK
    {59, 0xFFFFFFFFu},    // STENCILWRITEMASK
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu},
    {136, TRUE},  // CLIPPING
    {D3DRS_LIGHTING, TRUE},
    {D3DRS_COLORVERTEX, TRUE},
    {D3DRS_LOCALVIEWER, TRUE},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
    {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
    {D3DRS_POINTSIZE, FloatBits(1.0f)},
    {D3DRS_POINTSIZE_MIN, FloatBits(1.0f)},
    {D3DRS_POINTSCALE_A, FloatBits(1.0f)},
    {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
    {162, 0xFFFFFFFFu},       // MULTISAMPLEMASK
    {166, FloatBits(64.0f)},  // POINTSIZE_MAX
    {168, 0xFu},              // COLORWRITEENABLE
    {171, 1},                 // BLENDOP: ADD
    {172, 3},                 // POSITIONDEGREE: cubic
    {173, 1},                 // NORMALDEGREE: linear
    {178, FloatBits(1.0f)},   // MINTESSELLATIONLEVEL
    {179, FloatBits(1.0f)},   // MAXTESSELLATIONLEVEL
    {182, FloatBits(1.0f)},   // ADAPTIVETESS_Z
    {186, 1},                 // CCW_STENCILFAIL: KEEP
    {187, 1},                 // CCW_STENCILZFAIL: KEEP
    {188, 1},                 // CCW_STENCILPASS: KEEP
    {189, D3DCMP_ALWAYS},     // CCW_STENCILFUNC
    {190, 0xFu},              // COLORWRITEENABLE1
    {191, 0xFu},              // COLORWRITEENABLE2
    {192, 0xFu},              // COLORWRITEENABLE3
    {193, 0xFFFFFFFFu},       // BLENDFACTOR
    {207, D3DBLEND_ONE},      // SRCBLENDALPHA
    {208, D3DBLEND_ZERO},     // DESTBLENDALPHA
    {209, 1},                 // BLENDOPALPHA: ADD
};

// Reset gives these three stage states D3DTA_CURRENT, so GetTextureStageState has a default to
// report for them.
constexpr DWORD kStageColorArg0 = 26;
constexpr DWORD kStageAlphaArg0 = 27;
constexpr DWORD kStageResultArg = 28;

D3DMATRIX Identity() {
  D3DMATRIX matrix{};
  matrix._11 = matrix._22 = matrix._33 = matrix._44 = 1.0f;
  return matrix;
}

// Row-vector product: a point goes through `first`, then `second`.
D3DMATRIX Multiply(const D3DMATRIX& first, const D3DMATRIX& second) {
  // The loop only adds to the product, so it has to start at zero.
  D3DMATRIX product{};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      for (int k = 0; k < 4; ++k) product.m[row][column] += first.m[row][k] * second.m[k][column];
  return product;
}

// From Direct3D's clip space to GL's for a viewport of `width` x `height` pixels:
// y negated (GL rows run from the surface's top), half a pixel right and down, and
// depth 0..w spread over -w..w.
D3DMATRIX ClipAdjustment(DWORD width, DWORD height) {
  // The offsets sit in the fourth row, where they are multiplied by w and so survive the
  // perspective divide. Clip space is 2 wide, so at 640 pixels one pixel is 2/640 and _41 adds
  // half of it, 1/640. Depth becomes 2z - w, which takes 0 to -w and w to w.
  D3DMATRIX adjust{};
  adjust._11 = 1.0f;
  adjust._22 = -1.0f;
  adjust._33 = 2.0f;
  // The lower bound of 1 avoids dividing by zero for an empty viewport, which SetFullViewport does
  // not refuse.
  adjust._41 = 1.0f / static_cast<float>(std::max<DWORD>(width, 1));
  adjust._42 = 1.0f / static_cast<float>(std::max<DWORD>(height, 1));
  adjust._43 = -1.0f;
  adjust._44 = 1.0f;
  return adjust;
}

// Gives `*kept` the value of `matrix`; false when it held it already, bit for bit.
bool Replace(D3DMATRIX* kept, const D3DMATRIX& matrix) {
  // Comparing bits makes 0.0 and -0.0 different, which costs no more than a needless reload, while
  // a NaN with the same bits counts as unchanged.
  if (std::memcmp(kept, &matrix, sizeof matrix) == 0) return false;
  *kept = matrix;
  return true;
}

// D3DCMP values start at 1, hence the - 1: D3DCMP_LESSEQUAL is 4 and picks entry 3, GL_LEQUAL. A
// value out of range also gives GL_LEQUAL, in line with the default of D3DRS_ZFUNC.
GLenum CompareFunction(DWORD function) {
  static constexpr GLenum kFunctions[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                          GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return function >= D3DCMP_NEVER && function <= D3DCMP_ALWAYS ? kFunctions[function - 1] : GL_LEQUAL;
}

void SetColor(GLenum light, GLenum name, const D3DCOLORVALUE& color) {
  const GLfloat value[4] = {color.r, color.g, color.b, color.a};
  glLightfv(light, name, value);
}

void SetMaterialColor(GLenum name, const D3DCOLORVALUE& color) {
  const GLfloat value[4] = {color.r, color.g, color.b, color.a};
  glMaterialfv(GL_FRONT_AND_BACK, name, value);
}

void Toggle(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

// Places pre-transformed vertices: x and y in pixels of the render target, z the
// depth, w the reciprocal of the homogeneous w (for perspective-correct colours and
// texture coordinates). The diffuse colour and the first stage's coordinates pass
// through to the fixed-function fragment stage, and when `full` the specular colour,
// the fog depth and every stage's coordinates too; back colours are never read, as
// two-sided colouring stays off.
std::string PlacingShaderSource(bool full) {
  // Multiplying the whole position by w cancels GL's divide, so the pixel stays where
  // pixel_to_clip puts it while interpolation still uses the real w. A reciprocal of 0 is read as
  // w = 1 to avoid dividing by zero.
  std::string source = R"(#version 120
uniform vec4 pixel_to_clip;
uniform vec2 depth_to_clip;
void main() {
  float w = gl_Vertex.w != 0.0 ? 1.0 / gl_Vertex.w : 1.0;
  vec2 xy = gl_Vertex.xy * pixel_to_clip.xy + pixel_to_clip.zw;
  float z = gl_Vertex.z * depth_to_clip.x + depth_to_clip.y;
  gl_Position = vec4(xy, z, 1.0) * w;
  gl_FrontColor = gl_Color;
  gl_TexCoord[0] = gl_MultiTexCoord0;
)";
  // The bare form ends here, and SelectProgram takes it only when fog, the specular sum and stages
  // past the first are all out of use.
  if (!full) return source + "}\n";
  // Table fog of pre-transformed vertices runs on their eye depth.
  source += "  gl_FogFragCoord = w;\n  gl_FrontSecondaryColor = gl_SecondaryColor;\n";
  // Starts at 1 because the common part has already written coordinate set 0.
  for (UINT stage = 1; stage < kTextureStages; ++stage) {
    const std::string set = std::to_string(stage);
    source += "  gl_TexCoord[" + set + "] = gl_MultiTexCoord" + set + ";\n";
  }
  return source + "}\n";
}

}  // namespace

// The DWORD is laid out as 0xAARRGGBB while GL wants red first: 0xFF800000 gives red 128/255,
// about 0.5, green and blue 0, and alpha 1.
void ColorFromArgb(DWORD argb, GLfloat* rgba) {
  rgba[0] = static_cast<GLfloat>((argb >> 16) & 0xFF) / 255.0f;
  rgba[1] = static_cast<GLfloat>((argb >> 8) & 0xFF) / 255.0f;
  rgba[2] = static_cast<GLfloat>(argb & 0xFF) / 255.0f;
  rgba[3] = static_cast<GLfloat>(argb >> 24) / 255.0f;
}

// Deleting GL objects needs their context to be current. The zero checks skip objects that were
// not created, as after an Initialize that stopped early.
PipelineState::~PipelineState() {
  for (const PlacingProgram& placing : placing_) {
    if (placing.program != 0) glDeleteProgram(placing.program);
    if (placing.shader != 0) glDeleteShader(placing.shader);
  }
  if (missing_texture_ != 0) glDeleteTextures(1, &missing_texture_);
}

// The shader and program names are stored before their status is checked, so after a failed build
// the destructor can still delete them.
bool PipelineState::BuildPlacing(PlacingKind kind) {
  PlacingProgram& placing = placing_[kind];
  const std::string source = PlacingShaderSource(kind == kFull);
  const char* text = source.c_str();
  placing.shader = glCreateShader(GL_VERTEX_SHADER);
  glShaderSource(placing.shader, 1, &text, nullptr);
  glCompileShader(placing.shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(placing.shader, GL_COMPILE_STATUS, &compiled);
  if (compiled != GL_TRUE) return false;
  placing.program = glCreateProgram();
  glAttachShader(placing.program, placing.shader);
  glLinkProgram(placing.program);
  GLint linked = GL_FALSE;
  glGetProgramiv(placing.program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) return false;
  // Locations are fixed once the program is linked, so they are looked up once here and handed to
  // PlacePretransformed by SelectProgram.
  placing.pixel_to_clip = glGetUniformLocation(placing.program, "pixel_to_clip");
  placing.depth_to_clip = glGetUniformLocation(placing.program, "depth_to_clip");
  return true;
}

bool PipelineState::Initialize() {
  // Both programs are built up front because SelectProgram may switch between them from one draw
  // to the next.
  if (!BuildPlacing(kBare) || !BuildPlacing(kFull)) return false;
  if (!CreateMissingTexture()) return false;
  // Sprite coordinates start at the top row, which is GL's first.
  glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
  // Flat shading takes the first vertex's colour, as Direct3D does.
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  // The choice of GL_FRONT or GL_BACK in ApplyRaster rests on this winding.
  glFrontFace(GL_CCW);
  // ApplyModelView and ApplyLights load matrices without selecting a mode, so this one has to stay
  // current. ApplyProjection switches away and back again.
  glMatrixMode(GL_MODELVIEW);
  return true;
}

// Makes no GL calls itself: it rewrites the stored state and marks all of it dirty for the next
// Apply.
void PipelineState::Reset(UINT target_width, UINT target_height, bool depth_buffer) {
  // The bulk writes below bypass CountChange, so the change counts lose their meaning. With valid
  // false, DropUnchangedGroups ignores them, and RememberApplied copies the arrays whole and
  // restarts the counts at 0.
  applied_.valid = false;
  render_states_.fill(0);
  for (const StateDefault& entry : kRenderStateDefaults) render_states_[entry.state] = entry.value;
  render_states_[D3DRS_ZENABLE] = depth_buffer ? D3DZB_TRUE : D3DZB_FALSE;
  for (DWORD stage = 0; stage < kTextureStages; ++stage) {
    auto& states = stage_states_[stage];
    states.fill(0);
    // Only the first stage starts with an operation. ApplyStages ends the chain at the first
    // D3DTOP_DISABLE, here in stage 1.
    states[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    states[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    states[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    states[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    states[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    states[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    states[D3DTSS_TEXCOORDINDEX] = stage;
    states[kStageColorArg0] = D3DTA_CURRENT;
    states[kStageAlphaArg0] = D3DTA_CURRENT;
    states[kStageResultArg] = D3DTA_CURRENT;
  }
  for (auto& states : sampler_states_) {
    states.fill(0);
    states[D3DSAMP_ADDRESSU] = states[D3DSAMP_ADDRESSV] = states[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    states[D3DSAMP_MAGFILTER] = states[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    states[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    states[D3DSAMP_MAXANISOTROPY] = 1;
  }
  view_ = projection_ = world_ = Identity();
  texture_transforms_.fill(Identity());
  material_ = D3DMATERIAL9{};
  lights_.clear();
  textures_.fill(nullptr);
  // With the unit records cleared and the bound below at its maximum, the next ApplyStages
  // switches off each unit that is not running instead of assuming it is off.
  units_.fill(UnitState{});
  units_off_from_ = kTextureStages;
  SetFullViewport(target_width, target_height);
  dirty_ = kAll;
}

// ---- states ----

// The part of the pipeline a render state feeds; kNotDrawn for a state this layer does
// not draw.
DWORD PipelineState::DrawnGroupOf(DWORD state) {
  switch (state) {
    case D3DRS_ZENABLE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ZFUNC:
    case D3DRS_CULLMODE:
    case D3DRS_FILLMODE:
    case D3DRS_SHADEMODE:
      return kRaster;
    case D3DRS_LIGHTING:
    case D3DRS_AMBIENT:
    case D3DRS_SPECULARENABLE:
    case D3DRS_NORMALIZENORMALS:
    case D3DRS_COLORVERTEX:
    case D3DRS_LOCALVIEWER:
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
      return kLighting;
    // This is a render state, but ApplyStage sends it as the environment colour of each running
    // unit, so it is grouped with the stages. DropUnchangedGroups compares it separately for the
    // same reason.
    case D3DRS_TEXTUREFACTOR:
      return kStages;
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_BLENDFACTOR:
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAREF:
    case D3DRS_ALPHAFUNC:
    case D3DRS_FOGENABLE:
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
      return kFragment;
    case D3DRS_POINTSIZE:
    case D3DRS_POINTSIZE_MIN:
    case D3DRS_POINTSIZE_MAX:
    case D3DRS_POINTSPRITEENABLE:
    case D3DRS_POINTSCALEENABLE:
    case D3DRS_POINTSCALE_A:
    case D3DRS_POINTSCALE_B:
    case D3DRS_POINTSCALE_C:
      return kPoints;
    // One sample per pixel: as on Direct3D, antialiasing changes nothing.
    case D3DRS_MULTISAMPLEANTIALIAS:
      return kNoGroup;
    default:
      return kNotDrawn;
  }
}

HRESULT PipelineState::SetRenderState(DWORD state, DWORD value) {
  // A number past the end of the array is handled like a state that is not drawn, so it never
  // reaches render_states_ as an index.
  const DWORD group = state < kRenderStateCount ? DrawnGroupOf(state) : kNotDrawn;
  // A state that is not drawn is refused rather than kept, so no caller takes it for applied.
  if (group == kNotDrawn) return D3DERR_INVALIDCALL;
  if (render_states_[state] != value) StoreRenderState(state, value, group);
  return D3D_OK;
}

void PipelineState::StoreRenderState(DWORD state, DWORD value, DWORD group) {
  // The old value is needed for the count, so this comes before the store. Both callers have
  // already checked that the new value differs, which CountChange relies on.
  CountChange(render_states_[state], value, applied_.render_states[state], &render_changes_);
  render_states_[state] = value;
  dirty_ |= group;
}

HRESULT PipelineState::GetRenderState(DWORD state, DWORD* value) const {
  if (state >= kRenderStateCount || value == nullptr) return D3DERR_INVALIDCALL;
  *value = render_states_[state];
  return D3D_OK;
}

HRESULT PipelineState::SetTextureStageState(DWORD stage, DWORD type, DWORD value) {
  if (stage >= kTextureStages || type >= kTextureStageStateCount || !StageStateSupported(type, value))
    return D3DERR_INVALIDCALL;
  if (stage_states_[stage][type] != value)
    StoreStageState(&stage_states_[stage][type], value, applied_.stage_states[stage][type]);
  return D3D_OK;
}

// A texture stage or sampler state.
void PipelineState::StoreStageState(DWORD* current, DWORD value, DWORD applied) {
  // Stage and sampler states share this one counter, so RememberApplied has to copy both tables
  // whenever it is not 0.
  CountChange(*current, value, applied, &stage_changes_);
  *current = value;
  dirty_ |= kStages;
}

HRESULT PipelineState::GetTextureStageState(DWORD stage, DWORD type, DWORD* value) const {
  if (stage >= kTextureStages || type >= kTextureStageStateCount || value == nullptr) return D3DERR_INVALIDCALL;
  *value = stage_states_[stage][type];
  return D3D_OK;
}

HRESULT PipelineState::SetSamplerState(DWORD sampler, DWORD type, DWORD value) {
  // Only the indices are checked. MinifyFilter and Wrap send a value they do not list to their
  // default case.
  if (sampler >= kSamplers || type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
  if (sampler_states_[sampler][type] != value)
    StoreStageState(&sampler_states_[sampler][type], value, applied_.sampler_states[sampler][type]);
  return D3D_OK;
}

HRESULT PipelineState::GetSamplerState(DWORD sampler, DWORD type, DWORD* value) const {
  if (sampler >= kSamplers || type >= kSamplerStateCount || value == nullptr) return D3DERR_INVALIDCALL;
  *value = sampler_states_[sampler][type];
  return D3D_OK;
}

// Swaps each entry's value with the current one, so running the same list again puts the old
// states back. That holds only if a state appears once: with a current value of 5 and entries 7
// and 9, the list comes back as 5 and 7, and a second run ends on 7. Nothing is checked here, so
// units, types and values must already be ones the setters would accept.
bool PipelineState::ExchangeStates(StateExchange* exchanges, size_t count) {
  bool sets_changed = false;
  for (StateExchange* exchange = exchanges; exchange != exchanges + count; ++exchange) {
    const DWORD unit = exchange->unit, type = exchange->type, value = exchange->value;
    DWORD previous;
    if (exchange->kind == StateExchange::kRender) {
      previous = render_states_[type];
      if (previous != value) StoreRenderState(type, value, DrawnGroupOf(type));
    } else if (exchange->kind == StateExchange::kStage) {
      previous = stage_states_[unit][type];
      if (previous != value) StoreStageState(&stage_states_[unit][type], value, applied_.stage_states[unit][type]);
      // TEXCOORDINDEX selects which vertex coordinates a stage reads, so a change to it is
      // reported to the caller as well as marked dirty.
      sets_changed |= type == D3DTSS_TEXCOORDINDEX && previous != value;
    } else {
      previous = sampler_states_[unit][type];
      if (previous != value) StoreStageState(&sampler_states_[unit][type], value, applied_.sampler_states[unit][type]);
    }
    exchange->value = previous;
  }
  return sets_changed;
}

// ---- transforms and viewport ----

// A matrix set again as it is (the interface's identity world, draw after draw) leaves
// GL's as it is: nothing to multiply and load at the next draw.
HRESULT PipelineState::SetTransform(DWORD state, const D3DMATRIX* matrix) {
  if (matrix == nullptr) return D3DERR_INVALIDCALL;
  if (state == D3DTS_VIEW) {
    // ApplyLights places the lights under the view matrix, so a new view has to send them again. A
    // new world matrix does not move them.
    if (Replace(&view_, *matrix)) dirty_ |= kModelView | kLights;
  } else if (state == D3DTS_PROJECTION) {
    if (Replace(&projection_, *matrix)) dirty_ |= kProjection;
  } else if (state == D3DTS_WORLD) {
    if (Replace(&world_, *matrix)) dirty_ |= kModelView;
  } else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) {
    // Nothing is marked dirty because StageStateSupported refuses to enable texture transforms.
    // The matrix is kept for GetTransform.
    texture_transforms_[state - D3DTS_TEXTURE0] = *matrix;
  } else {
    return D3DERR_INVALIDCALL;
  }
  return D3D_OK;
}

HRESULT PipelineState::GetTransform(DWORD state, D3DMATRIX* matrix) const {
  if (matrix == nullptr) return D3DERR_INVALIDCALL;
  if (state == D3DTS_VIEW) {
    *matrix = view_;
  } else if (state == D3DTS_PROJECTION) {
    *matrix = projection_;
  } else if (state == D3DTS_WORLD) {
    *matrix = world_;
  } else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) {
    *matrix = texture_transforms_[state - D3DTS_TEXTURE0];
  } else {
    return D3DERR_INVALIDCALL;
  }
  return D3D_OK;
}

HRESULT PipelineState::SetViewport(const D3DVIEWPORT9* viewport, UINT target_width, UINT target_height) {
  // The 64-bit sums cannot wrap: in 32 bits, X = 0xFFFFFFFF with Width = 2 would come to 1 and
  // pass. Writing the depth tests as negations also refuses a NaN. MinZ equal to MaxZ is allowed,
  // and PlacePretransformed has a case for it.
  if (viewport == nullptr || viewport->Width == 0 || viewport->Height == 0 ||
      static_cast<uint64_t>(viewport->X) + viewport->Width > target_width ||
      static_cast<uint64_t>(viewport->Y) + viewport->Height > target_height || !(viewport->MinZ >= 0.0f) ||
      !(viewport->MaxZ <= 1.0f) || viewport->MinZ > viewport->MaxZ)
    return D3DERR_INVALIDCALL;
  viewport_ = *viewport;
  dirty_ |= kViewport;
  // Each placing program holds its own uniforms, so both must be refreshed when they are next
  // selected.
  for (PlacingProgram& placing : placing_) placing.viewport_current = false;
  return D3D_OK;
}

void PipelineState::SetFullViewport(UINT target_width, UINT target_height) {
  viewport_ = D3DVIEWPORT9{0, 0, target_width, target_height, 0.0f, 1.0f};
  dirty_ |= kViewport;
  for (PlacingProgram& placing : placing_) placing.viewport_current = false;
}

// ---- lights and material ----

HRESULT PipelineState::SetMaterial(const D3DMATERIAL9* material) {
  if (material == nullptr) return D3DERR_INVALIDCALL;
  material_ = *material;
  dirty_ |= kLighting;
  return D3D_OK;
}

HRESULT PipelineState::GetMaterial(D3DMATERIAL9* material) const {
  if (material == nullptr) return D3DERR_INVALIDCALL;
  *material = material_;
  return D3D_OK;
}

HRESULT PipelineState::SetLight(DWORD index, const D3DLIGHT9* light) {
  // The three light types run from 1 to 3, so a zeroed structure is refused.
  if (light == nullptr || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
  auto found = lights_.find(index);
  // Redefining a light keeps its enabled flag. A disabled light needs no GL work, because
  // ApplyLights skips it and LightEnable marks the group when it is switched on.
  bool enabled = found != lights_.end() && found->second.enabled;
  lights_[index] = Light{*light, enabled};
  if (enabled) dirty_ |= kLights;
  return D3D_OK;
}

HRESULT PipelineState::GetLight(DWORD index, D3DLIGHT9* light) const {
  auto found = lights_.find(index);
  if (light == nullptr || found == lights_.end()) return D3DERR_INVALIDCALL;
  *light = found->second.light;
  return D3D_OK;
}

HRESULT PipelineState::LightEnable(DWORD index, BOOL enable) {
  auto found = lights_.find(index);
  if (found == lights_.end()) {
    // Enabling an index that was never set creates Direct3D's default light, white and directional
    // along +z. GetLight then succeeds for that index too.
    D3DLIGHT9 white{};
    white.Type = D3DLIGHT_DIRECTIONAL;
    white.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
    white.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
    found = lights_.emplace(index, Light{white, false}).first;
  }
  found->second.enabled = enable != FALSE;
  dirty_ |= kLights;
  return D3D_OK;
}

HRESULT PipelineState::GetLightEnable(DWORD index, BOOL* enable) const {
  auto found = lights_.find(index);
  if (enable == nullptr || found == lights_.end()) return D3DERR_INVALIDCALL;
  *enable = found->second.enabled ? TRUE : FALSE;
  return D3D_OK;
}

// ---- GL ----

void PipelineState::ForgetTexture(const TextureStorage* texture) {
  // DropUnchangedGroups compares textures by pointer, so new storage at the same address would
  // pass for the old one. Clearing valid makes the next comparison drop nothing.
  for (const TextureStorage* applied : applied_.textures)
    if (applied == texture) applied_.valid = false;
}

void PipelineState::CountChange(DWORD before, DWORD after, DWORD applied, UINT* changes) {
  // Keeps a running count of states that differ from what GL has. With 1 applied, setting 5 counts
  // one, going on to 6 changes nothing, and returning to 1 takes the count back to 0. `before` and
  // `after` must differ, or setting an applied value again would count as a change.
  if (before == applied) {
    ++*changes;
  } else if (after == applied) {
    --*changes;
  }
}

void PipelineState::DropUnchangedGroups() {
  if (!applied_.valid) return;
  // The fragment and raster steps read render states alone, so equal states mean the same GL
  // calls. Lighting and points also depend on the material, the vertex layout or the viewport, so
  // they are not dropped here.
  const bool same_render_states = render_changes_ == 0;
  if (same_render_states) dirty_ &= ~kFragment;
  // raster_lost_ keeps the group even when the states agree, and stages_lost_ does the same for
  // the stages below. RememberApplied clears both.
  if (same_render_states && !raster_lost_) dirty_ &= ~kRaster;
  if (!stages_lost_ && render_states_[D3DRS_TEXTUREFACTOR] == applied_.render_states[D3DRS_TEXTUREFACTOR] &&
      stage_changes_ == 0 && textures_ == applied_.textures && shader_sampling_ == applied_.shader_sampling)
    dirty_ &= ~kStages;
}

// Only the arrays that differ are copied: a state set and set back leaves them equal.
void PipelineState::RememberApplied() {
  if (!applied_.valid || render_changes_ != 0) applied_.render_states = render_states_;
  if (!applied_.valid || stage_changes_ != 0) {
    applied_.stage_states = stage_states_;
    applied_.sampler_states = sampler_states_;
  }
  applied_.textures = textures_;
  applied_.shader_sampling = shader_sampling_;
  applied_.valid = true;
  // The applied copies now equal the current states, so counting starts again from 0.
  render_changes_ = stage_changes_ = 0;
  stages_lost_ = false;
  raster_lost_ = false;
}

void PipelineState::Apply(const VertexLayout& layout, bool shader_program) {
  bool vertex_diffuse = layout.has_diffuse;
  // A layout can change what GL needs without any state being set: colour tracking depends on a
  // vertex diffuse colour, and point scaling on whether vertices are pre-transformed.
  if (vertex_diffuse != lit_with_vertex_diffuse_) dirty_ |= kLighting;
  if (layout.pretransformed != points_pretransformed_) dirty_ |= kPoints;
  if (dirty_ != 0) DropUnchangedGroups();
  // Tested a second time because the call above may have cleared the last groups.
  if (dirty_ != 0) {
    // The viewport comes first because it marks the projection and the points, and the lights come
    // before the model-view matrix because they overwrite it. Moved later, either would set bits
    // that have already been passed and are then cleared at the end.
    if (dirty_ & kViewport) ApplyViewport();
    if (dirty_ & kLights) ApplyLights();
    if (dirty_ & kProjection) ApplyProjection();
    if (dirty_ & kModelView) ApplyModelView();
    if (dirty_ & kRaster) ApplyRaster();
    if (dirty_ & kLighting) ApplyLighting(vertex_diffuse);
    if (dirty_ & kStages) ApplyStages();
    if (dirty_ & kFragment) {
      ApplyBlending();
      ApplyAlphaTest();
      ApplyFog();
    }
    if (dirty_ & kPoints) ApplyPoints(layout.pretransformed);
    dirty_ = 0;
    RememberApplied();
  }
  // Runs even when nothing was dirty, since the layout alone can call for another program. It
  // follows the steps above because it reads running_stages_, color_sum_ and fog_. With a shader
  // program the choice is left to the caller.
  if (!shader_program) SelectProgram(layout.pretransformed);
}

void PipelineState::ApplyViewport() {
  // Y is passed on unflipped because rows run from the top of the surface, as the negated y in
  // ClipAdjustment arranges.
  glViewport(static_cast<GLint>(viewport_.X), static_cast<GLint>(viewport_.Y), static_cast<GLsizei>(viewport_.Width),
             static_cast<GLsizei>(viewport_.Height));
  glDepthRange(viewport_.MinZ, viewport_.MaxZ);
  dirty_ |= kProjection | kPoints;  // scaled points grow with the viewport's height
}

// GL's current matrix is always the model-view one outside these functions.
void PipelineState::ApplyProjection() {
  // The adjustment goes second because it works on clip coordinates. It depends on the viewport
  // size, which is why ApplyViewport marks the projection.
  D3DMATRIX clip = Multiply(projection_, ClipAdjustment(viewport_.Width, viewport_.Height));
  glMatrixMode(GL_PROJECTION);
  // No transpose is needed: a row-vector matrix stored by rows has the same memory layout as the
  // column-vector matrix GL reads by columns.
  glLoadMatrixf(&clip.m[0][0]);
  glMatrixMode(GL_MODELVIEW);
}

void PipelineState::ApplyModelView() {
  D3DMATRIX model_view = Multiply(world_, view_);
  glLoadMatrixf(&model_view.m[0][0]);
}

void PipelineState::ApplyRaster() {
  // GL writes no depth while the test is off, whatever glDepthMask says below.
  Toggle(GL_DEPTH_TEST, render_states_[D3DRS_ZENABLE] != D3DZB_FALSE);
  glDepthMask(render_states_[D3DRS_ZWRITEENABLE] != 0 ? GL_TRUE : GL_FALSE);
  glDepthFunc(CompareFunction(render_states_[D3DRS_ZFUNC]));
  DWORD cull = render_states_[D3DRS_CULLMODE];
  Toggle(GL_CULL_FACE, cull != D3DCULL_NONE);
  // Direct3D's clockwise is GL's counter-clockwise (front) in top-down rows.
  glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
  DWORD fill = render_states_[D3DRS_FILLMODE];
  glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
  glShadeModel(render_states_[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
}

// Directional and spot lights shine along Direction; GL wants the way to the light.
// Positions and directions are in world space, so they are given under the view.
void PipelineState::ApplyLights() {
  // GL transforms a light position or spot direction by the model-view matrix current at the call,
  // so the view has to be loaded before any light is sent.
  glLoadMatrixf(&view_.m[0][0]);
  GLenum next = GL_LIGHT0;
  for (const auto& entry : lights_) {
    const Light& slot = entry.second;
    // Enabled lights are packed into consecutive GL lights whatever their Direct3D index. Those
    // beyond kMaxActiveLights, in the order of lights_, are left out.
    if (!slot.enabled || next >= GL_LIGHT0 + kMaxActiveLights) continue;
    const D3DLIGHT9& light = slot.light;
    SetColor(next, GL_DIFFUSE, light.Diffuse);
    SetColor(next, GL_SPECULAR, light.Specular);
    SetColor(next, GL_AMBIENT, light.Ambient);
    if (light.Type == D3DLIGHT_DIRECTIONAL) {
      // A fourth component of 0 makes this a direction rather than a place.
      const GLfloat toward[4] = {-light.Direction.x, -light.Direction.y, -light.Direction.z, 0.0f};
      glLightfv(next, GL_POSITION, toward);
      // The same GL light may have held a spot or an attenuated point light before, so its cutoff
      // and attenuation are put back to neutral values.
      glLightf(next, GL_SPOT_CUTOFF, 180.0f);
      glLightf(next, GL_CONSTANT_ATTENUATION, 1.0f);
      glLightf(next, GL_LINEAR_ATTENUATION, 0.0f);
      glLightf(next, GL_QUADRATIC_ATTENUATION, 0.0f);
    } else {
      const GLfloat position[4] = {light.Position.x, light.Position.y, light.Position.z, 1.0f};
      glLightfv(next, GL_POSITION, position);
      glLightf(next, GL_CONSTANT_ATTENUATION, light.Attenuation0);
      glLightf(next, GL_LINEAR_ATTENUATION, light.Attenuation1);
      glLightf(next, GL_QUADRATIC_ATTENUATION, light.Attenuation2);
      if (light.Type == D3DLIGHT_SPOT) {
        const GLfloat direction[3] = {light.Direction.x, light.Direction.y, light.Direction.z};
        glLightfv(next, GL_SPOT_DIRECTION, direction);
        // Phi is the full cone angle in radians, while GL wants half of it in degrees: pi/2
        // becomes 45. GL accepts 0 to 90 here, or 180 for no cone.
        glLightf(next, GL_SPOT_CUTOFF, std::clamp(light.Phi * 0.5f * 57.29578f, 0.0f, 90.0f));
        glLightf(next, GL_SPOT_EXPONENT, std::clamp(light.Falloff, 0.0f, 128.0f));
      } else {
        glLightf(next, GL_SPOT_CUTOFF, 180.0f);
      }
    }
    glEnable(next++);
  }
  // Continues from the first unused GL light, so lights left on by an earlier call go out.
  for (; next < GL_LIGHT0 + kMaxActiveLights; ++next) glDisable(next);
  // The view alone is still loaded, without the world matrix. Apply tests this bit after the
  // lights, so ApplyModelView repairs it before the draw.
  dirty_ |= kModelView;
}

void PipelineState::ApplyLighting(bool vertex_diffuse) {
  // Remembered so that Apply can tell when a later layout differs and lighting has to be set
  // again.
  lit_with_vertex_diffuse_ = vertex_diffuse;
  Toggle(GL_LIGHTING, render_states_[D3DRS_LIGHTING] != 0);
  GLfloat ambient[4];
  ColorFromArgb(render_states_[D3DRS_AMBIENT], ambient);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, render_states_[D3DRS_LOCALVIEWER] != 0 ? GL_TRUE : GL_FALSE);
  bool specular = render_states_[D3DRS_SPECULARENABLE] != 0;
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, specular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
  Toggle(GL_COLOR_SUM, specular);
  // SelectProgram reads this: the bare placing program writes no specular colour for GL to add.
  color_sum_ = specular;
  Toggle(GL_NORMALIZE, render_states_[D3DRS_NORMALIZENORMALS] != 0);

  // The material goes in whole, since colour tracking overwrote what it tracked.
  glDisable(GL_COLOR_MATERIAL);
  SetMaterialColor(GL_AMBIENT, material_.Ambient);
  SetMaterialColor(GL_DIFFUSE, material_.Diffuse);
  // With specular off the material colour goes in as black, so the lights contribute no highlight
  // to the single colour.
  SetMaterialColor(GL_SPECULAR, specular ? material_.Specular : D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 0.0f});
  SetMaterialColor(GL_EMISSION, material_.Emissive);
  // GL raises an error for a shininess outside 0 to 128.
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(material_.Power, 0.0f, 128.0f));

  // GL tracks one material colour (or ambient and diffuse together) from the vertex
  // diffuse colour; sources naming the specular vertex colour keep the material.
  if (render_states_[D3DRS_COLORVERTEX] == 0 || !vertex_diffuse) return;
  bool diffuse = render_states_[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
  bool from_ambient = render_states_[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
  // The first match wins. If both diffuse and emissive name the vertex colour, diffuse is tracked
  // and the emissive colour stays the material's.
  GLenum tracked = diffuse && from_ambient                                                     ? GL_AMBIENT_AND_DIFFUSE
                   : diffuse                                                                   ? GL_DIFFUSE
                   : from_ambient                                                              ? GL_AMBIENT
                   : render_states_[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1             ? GL_EMISSION
                   : specular && render_states_[D3DRS_SPECULARMATERIALSOURCE] == D3DMCS_COLOR1 ? GL_SPECULAR
                                                                                               : 0;
  if (tracked == 0) return;
  // The tracked property is chosen before tracking is enabled, because enabling it immediately
  // copies the current colour into whatever is selected at that moment.
  glColorMaterial(GL_FRONT_AND_BACK, tracked);
  glEnable(GL_COLOR_MATERIAL);
}

void PipelineState::UseProgram(GLuint program) {
  // Skips a redundant switch by trusting program_in_use_, which holds only while program changes
  // go through this method.
  if (program_in_use_ != program) glUseProgram(program);
  program_in_use_ = program;
}

void PipelineState::SelectProgram(bool pretransformed) {
  // Program 0 returns to GL's fixed-function vertex processing, which uses the matrices and lights
  // loaded above.
  if (!pretransformed) return UseProgram(0);
  PlacingProgram& placing = placing_[running_stages_ <= 1 && !color_sum_ && !fog_ ? kBare : kFull];
  // glUniform writes to the program in use, so this has to come before PlacePretransformed.
  UseProgram(placing.program);
  if (placing.viewport_current) return;
  PlacePretransformed(placing.pixel_to_clip, placing.depth_to_clip);
  placing.viewport_current = true;
}

void PipelineState::PlacePretransformed(GLint pixel_to_clip, GLint depth_to_clip) const {
  // Pixel centres sit on integer coordinates: x + 0.5 is the GL window position.
  float width = static_cast<float>(viewport_.Width);
  float height = static_cast<float>(viewport_.Height);
  // Maps a pixel to -1..1 within the viewport. With X = 100 and Width = 640, x = 100 gives 1/640 -
  // 1, the centre of the viewport's first column. y is not negated, since pixel rows already run
  // from the top.
  glUniform4f(pixel_to_clip, 2.0f / width, 2.0f / height,
              (0.5f - static_cast<float>(viewport_.X)) * 2.0f / width - 1.0f,
              (0.5f - static_cast<float>(viewport_.Y)) * 2.0f / height - 1.0f);
  // The depth is z itself, whatever the viewport's depth range.
  float range = viewport_.MaxZ - viewport_.MinZ;
  // This undoes glDepthRange. For MinZ 0.25 and MaxZ 0.75 the scale is 4 and the offset -2, so z =
  // 0.5 becomes 0, which GL maps back to 0.5.
  if (range > 0.0f) {
    glUniform2f(depth_to_clip, 2.0f / range, -2.0f * viewport_.MinZ / range - 1.0f);
  } else {
    // An empty range would divide by zero. Any clip depth then lands on MinZ, so 0 is sent for
    // each vertex, which also keeps it inside the clip volume.
    glUniform2f(depth_to_clip, 0.0f, 0.0f);
  }
}

}  // namespace bxd3d9
