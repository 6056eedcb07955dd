// The Direct3D 9 device: one OpenGL context, a back buffer in a GL framebuffer
// object (with rows from the top, as Direct3D addresses surfaces) that Present copies
// into the window, the fixed-function states and the draws.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <d3d9test.h>

#include "buffer.h"
#include "declaration.h"
#include "gl_context.h"
#include "pipeline_state.h"
#include "shader.h"
#include "surface.h"
#include "texture.h"

namespace bxd3d9 {

class Direct3D;

// Limits the device reports in its capabilities and enforces.
constexpr DWORD kMaxPrimitiveCount = 0x555555;
constexpr DWORD kMaxVertexIndex = 0xFFFFFF;

class Device final : public IDirect3DDevice9 {
 public:
  // `focus_window` (or the parameters' device window) must be an OpenGL window of the
  // window layer; the resolved parameters are written back.
  static HRESULT Create(Direct3D& direct3d, HWND focus_window, D3DPRESENT_PARAMETERS* parameters,
                        IDirect3DDevice9** out);

  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT TestCooperativeLevel() override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
  HRESULT Present(const RECT* source, const RECT* destination, HWND window_override, const RGNDATA* dirty) override;
  HRESULT GetSwapChain(UINT index, IDirect3DSwapChain9** swap_chain) override;
  HRESULT GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;

  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                             HANDLE* shared) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                            HANDLE* shared) override;
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                  IDirect3DVertexDeclaration9** declaration) override;
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture9** texture, HANDLE* shared) override;
  HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DCubeTexture9** texture, HANDLE* shared) override;
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample,
                                    DWORD quality, BOOL discard, IDirect3DSurface9** surface, HANDLE* shared) override;
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** surface, HANDLE* shared) override;

  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
  HRESULT GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* destination) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;

  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
  HRESULT SetMaterial(const D3DMATERIAL9* material) override;
  HRESULT GetMaterial(D3DMATERIAL9* material) override;
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
  HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
  HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;

  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
  HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
  HRESULT SetFVF(DWORD fvf) override;
  HRESULT GetFVF(DWORD* fvf) override;
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;

  HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
  HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
  HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
  HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
  HRESULT SetVertexShaderConstantF(UINT start_register, const float* data, UINT register_count) override;
  HRESULT GetVertexShaderConstantF(UINT start_register, float* data, UINT register_count) override;
  HRESULT SetPixelShaderConstantF(UINT start_register, const float* data, UINT register_count) override;
  HRESULT GetPixelShaderConstantF(UINT start_register, float* data, UINT register_count) override;

  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base_vertex, UINT min_vertex, UINT vertex_count,
                               UINT start_index, UINT primitive_count) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* vertices, UINT stride) override;
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT min_vertex, UINT vertex_count, UINT primitive_count,
                                 const void* indices, D3DFORMAT index_format, const void* vertices,
                                 UINT stride) override;

  // For the device's objects: GL calls need the context current.
  void MakeContextCurrent() { context_->EnsureCurrent(); }
  void CountResetBlocker(int delta) { reset_blockers_ += delta; }
  // A GL buffer is about to be deleted: GL unbinds it and may hand its name out again.
  void ForgetGlBuffer(GLuint buffer);
  // The same for a texture.
  void ForgetTexture(const TextureStorage* texture) { pipeline_.ForgetTexture(texture); }
  // Binds a texture for sending texels to it; the stages bind theirs again before
  // the next draw.
  void BindTextureForUpload(GLenum target, GLuint texture);
  // A shader is being destroyed: the programs linked with it go (context current).
  void ForgetShader(const ShaderObject* shader);

  // The parameters the device was created or last reset with, resolved.
  const D3DPRESENT_PARAMETERS& parameters() const { return parameters_; }

  using StateExchange = PipelineState::StateExchange;
  // Exchanges the states and their values (the D3DX font draws so).
  void ExchangeStates(StateExchange* exchanges, size_t count) {
    // A stage reading another coordinate set reads another vertex array.
    if (pipeline_.ExchangeStates(exchanges, count)) arrays_dirty_ = true;
  }

  // Test hooks (d3d9test.h).
  HRESULT LoseForTest(HRESULT present_error, UINT lost_checks);
  HRESULT ReadRenderTarget(const RECT* rect, D3DCOLOR* pixels);
  const BxD3D9DrawCounts& DrawCounts() const { return draw_counts_; }
  // Counted by the device's buffers as they copy their bytes to GL.
  BxD3D9BufferUploads& buffer_uploads() { return buffer_uploads_; }

 private:
  enum class Loss { kNone, kLost, kNotReset };
  struct Stream {
    VertexBuffer* buffer = nullptr;
    UINT offset = 0;
    UINT stride = 0;
  };
  // Where a stream's vertices come from: a GL buffer and an offset in it, or user
  // memory (buffer 0 and its address).
  struct ArraySource {
    GLuint buffer;
    uintptr_t base;
    UINT stride;
  };
  // Holds the Direct3D object for the device's whole life, released last.
  struct Direct3DHold {
    explicit Direct3DHold(Direct3D& direct3d);
    ~Direct3DHold();
    Direct3D& direct3d;
  };

  Device(Direct3D& direct3d, HWND window, std::unique_ptr<GlContext> context);
  ~Device();

  bool Initialize(const D3DPRESENT_PARAMETERS& parameters);
  bool MakeTargets(const D3DPRESENT_PARAMETERS& parameters, Surface** color, Surface** depth);
  void InstallTargets(Surface* color, Surface* depth);
  void DestroyTargets();
  void ApplyTargets();
  // Every state back to its default and nothing bound but the back buffer.
  void ResetState();
  void UnbindInputs();

  template <class Object>
  void Rebind(Object*& slot, Object* object);
  void UnbindStream(UINT stream);

  const VertexLayout* CurrentLayout() const;
  UINT StreamCapacity(const VertexLayout& layout) const;
  // Binds the vertex arrays of the streams and brings GL up to date; null when the
  // layout cannot be drawn (no position, a stream it reads unset or too short).
  const VertexLayout* PrepareStreams();
  // The layout of a user-memory draw of `count` vertices of `stride` bytes, copied to
  // the start of the device's own copy, which the client arrays read.
  const VertexLayout* PrepareUserMemory(const void* vertices, UINT count, UINT stride);
  void BindArrays(const VertexLayout& layout, const ArraySource* sources);
  void SetClientArrays(DWORD enabled);
  // The unit the client texture-coordinate array calls name, set only when it changes.
  void SelectClientTextureUnit(UINT unit);
  void SetLeftOutValues(const VertexLayout& layout);
  void BindArrayBuffer(GLuint buffer);
  void BindElementBuffer(GLuint buffer);
  bool CanRender() const { return loss_ == Loss::kNone; }
  // device_shader.cpp
  // Puts the program of the bound shaders in use with their constants; false when
  // they cannot be linked. Nothing to do without shaders.
  bool ApplyShaders(const VertexLayout& layout);
  bool ShadersBound() const { return vertex_shader_ != nullptr || pixel_shader_ != nullptr; }
  void UnbindShaders();

  Direct3DHold direct3d_;
  std::unique_ptr<GlContext> context_;
  PipelineState pipeline_;
  ULONG references_ = 1;
  int reset_blockers_ = 0;

  HWND focus_window_;
  HWND device_window_;
  D3DPRESENT_PARAMETERS parameters_{};
  Loss loss_ = Loss::kNone;
  HRESULT present_error_ = D3DERR_DEVICELOST;
  UINT lost_checks_ = 0;
  bool in_scene_ = false;
  BxD3D9DrawCounts draw_counts_{};
  BxD3D9BufferUploads buffer_uploads_{};
  // `call` indexes BxD3D9DrawCounts::calls.
  void CountDraw(int call, UINT primitives) {
    ++draw_counts_.calls[call];
    draw_counts_.primitives += primitives;
    DWORD blending = FALSE;
    DWORD testing = FALSE;
    pipeline_.GetRenderState(D3DRS_ALPHABLENDENABLE, &blending);
    pipeline_.GetRenderState(D3DRS_ALPHATESTENABLE, &testing);
    if (blending != FALSE) draw_counts_.blended_primitives += primitives;
    if (testing != FALSE) draw_counts_.alpha_tested_primitives += primitives;
  }

  SwapChain* swap_chain_ = nullptr;
  Surface* back_buffer_ = nullptr;
  Surface* depth_stencil_ = nullptr;
  Surface* render_target_ = nullptr;
  Surface* depth_target_ = nullptr;  // the depth buffer drawn with: the automatic one, another, or none
  GLuint draw_framebuffer_ = 0;
  GLuint present_framebuffer_ = 0;
  GLuint read_framebuffer_ = 0;  // GetRenderTargetData reads through it
  bool targets_dirty_ = true;

  VertexDeclaration* declaration_ = nullptr;
  DWORD fvf_ = 0;
  VertexLayout fvf_layout_;
  Stream streams_[kMaxStreams];
  IndexBuffer* indices_ = nullptr;
  TextureStorage* textures_[kTextureStages] = {};
  IDirect3DBaseTexture9* texture_interfaces_[kTextureStages] = {};  // what SetTexture was given
  bool arrays_dirty_ = true;
  // The stride of the copied user-memory vertices while the arrays read them; 0 while
  // they read the streams.
  UINT user_stride_ = 0;
  // The last user-memory draw's vertices. GL reads client arrays during the draw call,
  // so each draw copies its vertices to the same place and the arrays stay bound from
  // draw to draw; a buffer object would cost an upload a draw and walk cold memory.
  std::vector<BYTE> user_vertices_;
  UINT capacity_ = 0;  // vertices the bound streams hold, valid while the arrays are
  DWORD client_arrays_ = 0;
  UINT client_texture_unit_ = 0;  // GL's client active texture unit, the first at the start
  // Which of GL's current diffuse, specular and normal hold the value a vertex that
  // leaves it out takes (SetLeftOutValues).
  DWORD left_out_values_ = 0;
  GLuint array_buffer_ = 0;
  GLuint element_buffer_ = 0;

  // (vertex shader, pixel shader); a pixel shader over pre-transformed vertices
  // without a vertex shader pairs with kPlacingShader.
  using ProgramKey = std::pair<const void*, const ShaderObject*>;
  VertexShader* vertex_shader_ = nullptr;
  PixelShader* pixel_shader_ = nullptr;
  std::array<float, kVertexConstantRegisters * 4> vertex_constants_{};
  std::array<float, kPixelConstantRegisters * 4> pixel_constants_{};
  uint64_t vertex_constants_version_ = 1;  // counts the writes, so programs know what they missed
  uint64_t pixel_constants_version_ = 1;
  std::map<ProgramKey, std::unique_ptr<ShaderProgram>> programs_;
};

// Binds `object` in `slot`, letting go of what the slot held.
template <class Object>
void Device::Rebind(Object*& slot, Object* object) {
  if (slot == object) return;
  if (object != nullptr) object->Bind();
  Object* previous = slot;
  slot = object;
  if (previous != nullptr) previous->Unbind();
}

}  // namespace bxd3d9
