// The fixed-function states of a device (render states, transforms, viewport,
// lights, material, texture stages and samplers) and their GL form.
//
// Direct3D's conventions are mapped here once: GL rows hold the surface from its top
// row down, so clip-space y is negated and the winding that Direct3D calls clockwise
// is GL's counter-clockwise; clip depth 0..1 becomes GL's -1..1; geometry moves by half
// a pixel so that pixel centres fall on integer coordinates; row-vector matrices load
// as they are, since their memory order is GL's column order of the transposed matrix.
#pragma once

#include <array>
#include <map>

#include "declaration.h"
#include "gl_api.h"

namespace bxd3d9 {

class TextureStorage;

// An ARGB colour as GL's four floats, red first.
void ColorFromArgb(DWORD argb, GLfloat* rgba);

constexpr UINT kRenderStateCount = 256;
constexpr UINT kTextureStages = 8;
constexpr UINT kTextureStageStateCount = 33;
constexpr UINT kSamplers = 16;
constexpr UINT kSamplerStateCount = 14;
constexpr UINT kMaxActiveLights = 8;

class PipelineState {
 public:
  PipelineState() = default;
  ~PipelineState();
  PipelineState(const PipelineState&) = delete;
  PipelineState& operator=(const PipelineState&) = delete;

  // Builds the programs that place pre-transformed vertices (context current).
  bool Initialize();
  // Every state back to Direct3D's default, the viewport over the whole target.
  void Reset(UINT target_width, UINT target_height, bool depth_buffer);

  HRESULT SetRenderState(DWORD state, DWORD value);
  HRESULT GetRenderState(DWORD state, DWORD* value) const;
  HRESULT SetTextureStageState(DWORD stage, DWORD type, DWORD value);
  HRESULT GetTextureStageState(DWORD stage, DWORD type, DWORD* value) const;
  HRESULT SetSamplerState(DWORD sampler, DWORD type, DWORD value);
  HRESULT GetSamplerState(DWORD sampler, DWORD type, DWORD* value) const;
  // A render, texture stage or sampler state and a value, for exchanging several at once.
  struct StateExchange {
    enum Kind { kRender, kStage, kSampler } kind;
    DWORD unit;  // the stage or sampler; 0 for render states
    DWORD type;
    DWORD value;
  };
  // Gives each state its value and leaves the value it replaced in its place, so a
  // second call with the same list puts the states back. The states (and the values,
  // for stage operations) must be ones the setters take. True when a stage now reads
  // another texture coordinate set.
  bool ExchangeStates(StateExchange* exchanges, size_t count);
  HRESULT SetTransform(DWORD state, const D3DMATRIX* matrix);
  HRESULT GetTransform(DWORD state, D3DMATRIX* matrix) const;
  // The viewport must lie inside the render target.
  HRESULT SetViewport(const D3DVIEWPORT9* viewport, UINT target_width, UINT target_height);
  void SetFullViewport(UINT target_width, UINT target_height);
  const D3DVIEWPORT9& viewport() const { return viewport_; }
  HRESULT SetMaterial(const D3DMATERIAL9* material);
  HRESULT GetMaterial(D3DMATERIAL9* material) const;
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light);
  HRESULT GetLight(DWORD index, D3DLIGHT9* light) const;
  HRESULT LightEnable(DWORD index, BOOL enable);
  HRESULT GetLightEnable(DWORD index, BOOL* enable) const;

  // The texture a stage samples; without one it reads opaque black.
  void SetTexture(DWORD stage, TextureStorage* texture);
  // GL's texture bindings were changed behind Apply's back (by an upload).
  void ForgetStageBindings() {
    dirty_ |= kStages;
    stages_lost_ = true;
  }
  // A texture is going away: GL unbinds it wherever Apply last bound it.
  void ForgetTexture(const TextureStorage* texture);
  // The texture coordinate set stage `stage` reads.
  UINT TexCoordSet(DWORD stage) const {
    return stage < kTextureStages ? stage_states_[stage][D3DTSS_TEXCOORDINDEX] : 0;
  }

  // Brings GL up to date for drawing geometry of `layout`, and puts the fixed-function
  // program in use unless the device puts a shader program in use next (switching
  // programs twice a draw makes GL validate everything again).
  void Apply(const VertexLayout& layout, bool shader_program);
  // Puts a shader program in use in place of the one Apply chose.
  void UseProgram(GLuint program);
  // The vertex shader placing pre-transformed vertices with every stage's coordinates,
  // for programs that pair it with a pixel shader; they load its placement with
  // PlacePretransformed, giving the locations of their "pixel_to_clip" and
  // "depth_to_clip" (the program in use).
  GLuint pretransformed_shader() const { return placing_[kFull].shader; }
  void PlacePretransformed(GLint pixel_to_clip, GLint depth_to_clip) const;
  // A pixel shader samples every stage's texture, whatever the stage operations.
  void SetShaderSampling(bool on);
  // GL's depth write mask was changed behind Apply's back (by a clear).
  void ForgetDepthMask() {
    dirty_ |= kRaster;
    raster_lost_ = true;
  }

 private:
  enum Dirty : DWORD {
    kViewport = 1u << 0,
    kProjection = 1u << 1,
    kModelView = 1u << 2,
    kRaster = 1u << 3,
    kLights = 1u << 4,
    kLighting = 1u << 5,
    kStages = 1u << 6,    // texture stages, their textures and samplers, the texture factor
    kFragment = 1u << 7,  // blending, alpha test and fog
    kPoints = 1u << 8,    // point sizes and sprites
    kAll = 0xFFFFFFFFu,
    kNoGroup = 0,             // kept, but feeds nothing
    kNotDrawn = 0xFFFFFFFEu,  // refused: not a state this layer draws
  };
  struct Light {
    D3DLIGHT9 light;
    bool enabled;
  };

  static DWORD DrawnGroupOf(DWORD state);
  // A new value of a state the setters have checked, counted as a change.
  void StoreRenderState(DWORD state, DWORD value, DWORD group);
  void StoreStageState(DWORD* current, DWORD value, DWORD applied);
  // What Apply last sent to GL for the groups that depend on nothing else.
  struct Applied {
    std::array<DWORD, kRenderStateCount> render_states{};
    std::array<std::array<DWORD, kTextureStageStateCount>, kTextureStages> stage_states{};
    std::array<std::array<DWORD, kSamplerStateCount>, kSamplers> sampler_states{};
    std::array<TextureStorage*, kTextureStages> textures{};
    bool shader_sampling = false;
    bool valid = false;
  };
  // States set and set back between two draws need nothing sent: the dirty groups
  // whose states are what GL already has are dropped.
  void DropUnchangedGroups();
  void RememberApplied();
  // Keeps `*changes` counting the states that differ from what Apply sent, as one goes
  // from `before` to `after`.
  static void CountChange(DWORD before, DWORD after, DWORD applied, UINT* changes);

  void ApplyViewport();
  void ApplyProjection();
  void ApplyModelView();
  void ApplyRaster();
  void ApplyLights();
  void ApplyLighting(bool vertex_diffuse);
  void SelectProgram(bool pretransformed);
  // pipeline_stages.cpp
  // False for a stage operation or argument the stages cannot carry out.
  static bool StageStateSupported(DWORD type, DWORD value);
  bool CreateMissingTexture();
  void ApplyStages();
  void ApplyStage(DWORD stage);
  void ApplySampler(DWORD stage, TextureStorage& texture);
  // pipeline_fragment.cpp
  void ApplyBlending();
  void ApplyAlphaTest();
  void ApplyFog();
  void ApplyPoints(bool pretransformed);

  // A program placing pre-transformed vertices. What it passes on costs every vertex:
  // the bare one passes the diffuse colour and the first stage's coordinates, enough
  // for one stage without specular colour or fog; the full one passes everything.
  enum PlacingKind { kBare, kFull, kPlacingKinds };
  struct PlacingProgram {
    GLuint shader = 0;
    GLuint program = 0;
    GLint pixel_to_clip = -1;
    GLint depth_to_clip = -1;
    bool viewport_current = false;  // the placement loaded is the viewport's
  };
  bool BuildPlacing(PlacingKind kind);

  std::array<DWORD, kRenderStateCount> render_states_{};
  std::array<std::array<DWORD, kTextureStageStateCount>, kTextureStages> stage_states_{};
  std::array<std::array<DWORD, kSamplerStateCount>, kSamplers> sampler_states_{};
  D3DMATRIX view_{};
  D3DMATRIX projection_{};
  D3DMATRIX world_{};
  std::array<D3DMATRIX, 8> texture_transforms_{};
  D3DVIEWPORT9 viewport_{};
  D3DMATERIAL9 material_{};
  std::map<DWORD, Light> lights_;
  std::array<TextureStorage*, kTextureStages> textures_{};
  // What each texture unit was last given, so a draw that changes only a texture sets
  // only the binding. Unit state changes only here; invalid (empty) until first set.
  struct UnitState {
    GLenum target = 0;      // enabled target; 0 while the unit is off
    DWORD combine[7] = {};  // colour op and arguments, alpha op and arguments, factor
    bool valid = false;
  };
  std::array<UnitState, kTextureStages> units_{};
  // Every unit from this stage on is known to be off: the stages after a chain that
  // ends there need no look.
  DWORD units_off_from_ = kTextureStages;

  DWORD dirty_ = kAll;
  Applied applied_;
  // The states differing from applied_ (render states; stage and sampler states),
  // counted as they are set while applied_ is valid.
  UINT render_changes_ = 0;
  UINT stage_changes_ = 0;
  bool stages_lost_ = false;
  bool raster_lost_ = false;
  bool lit_with_vertex_diffuse_ = false;
  bool points_pretransformed_ = false;
  GLuint missing_texture_ = 0;  // opaque black, what a stage without a texture reads
  GLfloat max_anisotropy_ = 1.0f;
  GLuint program_in_use_ = 0;
  bool shader_sampling_ = false;
  UINT running_stages_ = 0;  // as ApplyStages last found them
  bool color_sum_ = false;   // as ApplyLighting last set it
  bool fog_ = false;         // as ApplyFog last set it
  std::array<PlacingProgram, kPlacingKinds> placing_{};
};

}  // namespace bxd3d9
