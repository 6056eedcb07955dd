/*
 * Runs a Direct3D 9 device on an OpenGL context. Create settles the presentation parameters, makes
 * the context and lets Initialize build the framebuffers, swap chain, pipeline and back buffer.
 * Changing a target only marks it dirty; ApplyTargets attaches it to the draw framebuffer when a
 * clear or a read needs it. The back buffer also stays attached to a framebuffer of its own, from
 * which Present copies to the window. State calls go to the pipeline, and the loss state decides
 * what Present, TestCooperativeLevel and Reset answer until a reset succeeds.
 */
#include "device.h"

#include <algorithm>
#include <new>

#include "direct3d.h"
#include "hlsl_compiler.h"

namespace bxd3d9 {
namespace {

constexpr UINT kMaxBackBuffers = 3;

// Fills what the caller left to the device and checks the rest; the window's client
// size stands in for a windowed back buffer of size 0.
HRESULT ResolveParameters(Direct3D& direct3d, HWND window, D3DPRESENT_PARAMETERS* parameters) {
  D3DPRESENT_PARAMETERS& p = *parameters;
  if (p.BackBufferCount > kMaxBackBuffers || p.SwapEffect < D3DSWAPEFFECT_DISCARD ||
      p.SwapEffect > D3DSWAPEFFECT_COPY || p.MultiSampleType != D3DMULTISAMPLE_NONE)
    return D3DERR_INVALIDCALL;
  // Written back to the caller with the other resolved values once the device exists or the reset
  // has worked.
  if (p.BackBufferCount == 0) p.BackBufferCount = 1;
  if (p.Windowed) {
    RECT client{};
    if (!GetClientRect(window, &client)) return D3DERR_INVALIDCALL;
    // At least 1, because a window with an empty client area would otherwise ask for a back buffer
    // without pixels.
    if (p.BackBufferWidth == 0) p.BackBufferWidth = static_cast<UINT>(std::max<LONG>(1, client.right - client.left));
    if (p.BackBufferHeight == 0) p.BackBufferHeight = static_cast<UINT>(std::max<LONG>(1, client.bottom - client.top));
    if (p.BackBufferFormat == D3DFMT_UNKNOWN) {
      D3DDISPLAYMODE display{};
      HRESULT result = direct3d.GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &display);
      if (FAILED(result)) return result;
      p.BackBufferFormat = display.Format;
    }
  } else if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0 || p.BackBufferFormat == D3DFMT_UNKNOWN) {
    // Full screen takes nothing from the window or the desktop, so size and format must be given.
    return D3DERR_INVALIDCALL;
  }
  // The two format checks answer differently: an unsupported back buffer format is
  // D3DERR_NOTAVAILABLE, an unsupported depth format D3DERR_INVALIDCALL.
  if (ColorStorageFormat(p.BackBufferFormat) == 0) return D3DERR_NOTAVAILABLE;
  if (p.EnableAutoDepthStencil && DepthStorageFormat(p.AutoDepthStencilFormat) == 0) return D3DERR_INVALIDCALL;
  return D3D_OK;
}

// Works on whatever framebuffer is bound to GL_FRAMEBUFFER. Name 0 detaches, so a null surface
// removes both attachments, and a format without stencil removes the stencil that an earlier
// surface may have left attached.
void AttachDepth(Surface* depth) {
  GLuint name = depth != nullptr ? depth->renderbuffer() : 0;
  bool stencil = depth != nullptr && depth->has_stencil();
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, name);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil ? name : 0);
}

}  // namespace

// Held as a member of the device, so the reference on Direct3D is given back only after the body
// of ~Device has run.
Device::Direct3DHold::Direct3DHold(Direct3D& direct3d) : direct3d(direct3d) { direct3d.AddRef(); }

Device::Direct3DHold::~Direct3DHold() { direct3d.Release(); }

// ---- creation and destruction ----

HRESULT Device::Create(Direct3D& direct3d, HWND focus_window, D3DPRESENT_PARAMETERS* parameters,
                       IDirect3DDevice9** out) {
  HWND window = parameters->hDeviceWindow != nullptr ? parameters->hDeviceWindow : focus_window;
  // Resolved in a copy, so the caller's structure changes only if creation succeeds.
  D3DPRESENT_PARAMETERS resolved = *parameters;
  HRESULT result = ResolveParameters(direct3d, window, &resolved);
  if (FAILED(result)) return result;
  std::unique_ptr<GlContext> context = GlContext::Create(window);
  // Without any window the fault lies in the arguments; with one, the system could not supply a
  // context.
  if (context == nullptr) return window == nullptr ? D3DERR_INVALIDCALL : D3DERR_NOTAVAILABLE;
  auto* device = new (std::nothrow) Device(direct3d, focus_window, std::move(context));
  if (device == nullptr) return E_OUTOFMEMORY;
  device->device_window_ = window;
  if (!device->Initialize(resolved)) {
    // Ends in ~Device, which therefore also runs on a device whose Initialize stopped half way,
    // with the swap chain or the targets still missing.
    device->Release();
    return D3DERR_NOTAVAILABLE;
  }
  ReadyHlslCompiler();
  *parameters = resolved;
  *out = device;
  return D3D_OK;
}

Device::Device(Direct3D& direct3d, HWND window, std::unique_ptr<GlContext> context)
    : direct3d_(direct3d), context_(std::move(context)), focus_window_(window), device_window_(window) {}

bool Device::Initialize(const D3DPRESENT_PARAMETERS& parameters) {
  glGenFramebuffers(1, &draw_framebuffer_);
  glGenFramebuffers(1, &present_framebuffer_);
  glGenFramebuffers(1, &read_framebuffer_);
  swap_chain_ = new (std::nothrow) SwapChain(*this);
  Surface* color = nullptr;
  Surface* depth = nullptr;
  // MakeTargets comes last in the chain, so a failure before it leaves no surfaces to free, and it
  // cleans up after its own failure.
  if (swap_chain_ == nullptr || !pipeline_.Initialize() || !MakeTargets(parameters, &color, &depth)) return false;
  InstallTargets(color, depth);
  parameters_ = parameters;
  // D3DPRESENT_INTERVAL_IMMEDIATE turns waiting off; the other intervals are not told apart, so
  // D3DPRESENT_INTERVAL_TWO acts like ONE.
  context_->SetSwapInterval(parameters.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE);
  // Must follow InstallTargets, as it reads the size of the new back buffer.
  ResetState();
  return true;
}

Device::~Device() {
  // The GL objects deleted below belong to this context, so it has to be current first. context_
  // is a member and outlives this body.
  MakeContextCurrent();
  UnbindInputs();
  // The bindings let go of the surfaces before DestroyTargets frees them.
  Rebind<Surface>(render_target_, nullptr);
  Rebind<Surface>(depth_target_, nullptr);
  DestroyTargets();
  delete swap_chain_;
  glDeleteFramebuffers(1, &draw_framebuffer_);
  glDeleteFramebuffers(1, &present_framebuffer_);
  glDeleteFramebuffers(1, &read_framebuffer_);
}

ULONG Device::AddRef() { return ++references_; }

ULONG Device::Release() {
  if (--references_ > 0) return references_;
  delete this;
  // A literal 0, since references_ no longer exists after the delete.
  return 0;
}

// ---- render targets ----

bool Device::MakeTargets(const D3DPRESENT_PARAMETERS& parameters, Surface** color, Surface** depth) {
  // Gives both surfaces or neither: if the depth buffer fails, the colour buffer is destroyed
  // again. It does not touch the installed targets, which lets Reset fail here and keep its old
  // back buffer. A null depth with a true result means none was asked for.
  MakeContextCurrent();
  *color = Surface::CreateOwned(*this, parameters.BackBufferFormat, D3DUSAGE_RENDERTARGET, parameters.BackBufferWidth,
                                parameters.BackBufferHeight);
  *depth = nullptr;
  if (*color == nullptr) return false;
  if (!parameters.EnableAutoDepthStencil) return true;
  *depth = Surface::CreateOwned(*this, parameters.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL,
                                parameters.BackBufferWidth, parameters.BackBufferHeight);
  if (*depth != nullptr) return true;
  Surface::DestroyOwned(*color);
  *color = nullptr;
  return false;
}

// Takes ownership of both surfaces; depth may be null, color may not. The old ones are unbound
// before they are destroyed, so no binding is left pointing at a freed surface.
void Device::InstallTargets(Surface* color, Surface* depth) {
  Rebind<Surface>(render_target_, nullptr);
  Rebind<Surface>(depth_target_, nullptr);
  DestroyTargets();
  back_buffer_ = color;
  depth_stencil_ = depth;
  // The present framebuffer gets the back buffer here and keeps it, whatever SetRenderTarget binds
  // later.
  glBindFramebuffer(GL_FRAMEBUFFER, present_framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color->renderbuffer());
  glBindFramebuffer(GL_FRAMEBUFFER, draw_framebuffer_);
  Rebind(render_target_, back_buffer_);
  Rebind(depth_target_, depth_stencil_);
  targets_dirty_ = true;
}

void Device::DestroyTargets() {
  Surface::DestroyOwned(back_buffer_);
  Surface::DestroyOwned(depth_stencil_);
  back_buffer_ = depth_stencil_ = nullptr;
}

// Attaches the current targets if they changed since the last call, so several changes in a row
// cost one update. The context must be current. With nothing dirty it does not bind the draw
// framebuffer either, and relies on it having been left bound.
void Device::ApplyTargets() {
  if (!targets_dirty_) return;
  glBindFramebuffer(GL_FRAMEBUFFER, draw_framebuffer_);
  render_target_->AttachColor();
  AttachDepth(depth_target_);
  targets_dirty_ = false;
}

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  auto* target = static_cast<Surface*>(surface);
  // A surface of another device is refused because its GL name would mean nothing, or something
  // else, in this context.
  if (index != 0 || target == nullptr || &target->device() != this || !target->is_render_target())
    return D3DERR_INVALIDCALL;
  Rebind(render_target_, target);
  targets_dirty_ = true;
  // As in Direct3D 9, a new render target resets the viewport to its full size, so a custom
  // viewport must be set afterwards.
  pipeline_.SetFullViewport(target->width(), target->height());
  return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  if (index != 0 || surface == nullptr) return D3DERR_INVALIDCALL;
  // The caller gets a reference of its own and must release it.
  render_target_->AddRef();
  *surface = render_target_;
  return D3D_OK;
}

HRESULT Device::GetSwapChain(UINT index, IDirect3DSwapChain9** swap_chain) {
  if (index != 0 || swap_chain == nullptr) return D3DERR_INVALIDCALL;
  swap_chain_->AddRef();
  *swap_chain = swap_chain_;
  return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) {
  // One back buffer can be reached, at index 0, even when BackBufferCount was resolved to 2 or 3.
  if (swap_chain != 0 || index != 0 || type != D3DBACKBUFFER_TYPE_MONO || surface == nullptr) return D3DERR_INVALIDCALL;
  back_buffer_->AddRef();
  *surface = back_buffer_;
  return D3D_OK;
}

// ---- loss, reset and presentation ----

HRESULT Device::TestCooperativeLevel() {
  switch (loss_) {
    case Loss::kNone:
      return D3D_OK;
    case Loss::kLost:
      // Counts down the checks that still report the loss. With lost_checks_ at 2, two calls
      // return D3DERR_DEVICELOST, and from the third on the answer is D3DERR_DEVICENOTRESET until
      // a reset succeeds.
      if (lost_checks_ > 0) {
        --lost_checks_;
        return D3DERR_DEVICELOST;
      }
      loss_ = Loss::kNotReset;
      return D3DERR_DEVICENOTRESET;
    case Loss::kNotReset:
      break;
  }
  return D3DERR_DEVICENOTRESET;
}

// All state is lost, whether or not the reset succeeds; a failed reset leaves the
// device waiting for another.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* parameters) {
  if (parameters == nullptr) return D3DERR_INVALIDCALL;
  // These early refusals change nothing. Once the count has run out, a reset is accepted even if
  // TestCooperativeLevel has not yet moved the state on.
  if (loss_ == Loss::kLost && lost_checks_ > 0) return D3DERR_DEVICELOST;
  MakeContextCurrent();
  in_scene_ = false;
  UnbindInputs();
  HWND window = parameters->hDeviceWindow != nullptr ? parameters->hDeviceWindow : focus_window_;
  D3DPRESENT_PARAMETERS resolved = *parameters;
  HRESULT result = ResolveParameters(direct3d_.direct3d, window, &resolved);
  // Decided before MakeTargets, so a blocked reset allocates no surfaces.
  if (SUCCEEDED(result) && reset_blockers_ > 0) result = D3DERR_INVALIDCALL;
  Surface* color = nullptr;
  Surface* depth = nullptr;
  if (SUCCEEDED(result) && !MakeTargets(resolved, &color, &depth)) result = D3DERR_OUTOFVIDEOMEMORY;
  // The old targets are still installed, so ResetState has a back buffer to work with. Even a
  // device that was not lost now needs a successful reset before it can present.
  if (FAILED(result)) {
    loss_ = Loss::kNotReset;
    ResetState();
    return result;
  }
  InstallTargets(color, depth);
  device_window_ = window;
  parameters_ = resolved;
  *parameters = resolved;
  context_->SetSwapInterval(resolved.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE);
  loss_ = Loss::kNone;
  // Undoes an error code chosen through LoseForTest.
  present_error_ = D3DERR_DEVICELOST;
  ResetState();
  return D3D_OK;
}

// Returns to the device's own targets and default pipeline state. Needs an installed back buffer,
// and marks targets and vertex arrays dirty so that both are set up again.
void Device::ResetState() {
  Rebind(render_target_, back_buffer_);
  Rebind(depth_target_, depth_stencil_);
  pipeline_.Reset(back_buffer_->width(), back_buffer_->height(), depth_stencil_ != nullptr);
  targets_dirty_ = true;
  arrays_dirty_ = true;
}

HRESULT Device::Present(const RECT* source, const RECT* destination, HWND window_override, const RGNDATA* dirty) {
  // Partial presents are not supported, and a scene must be ended first.
  if (source != nullptr || destination != nullptr || dirty != nullptr || in_scene_) return D3DERR_INVALIDCALL;
  // A fresh loss reports the stored error, which may be D3DERR_DRIVERINTERNALERROR; while waiting
  // for a reset the answer is plain D3DERR_DEVICELOST.
  if (loss_ == Loss::kLost) return present_error_;
  if (loss_ == Loss::kNotReset) return D3DERR_DEVICELOST;
  SDL_Window* window = context_->MakeCurrentOn(window_override != nullptr ? window_override : device_window_);
  if (window == nullptr) return D3DERR_INVALIDCALL;
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window, &width, &height);
  // A window without drawable pixels skips the copy but still swaps and succeeds.
  if (width > 0 && height > 0) {
    // Equal sizes are copied pixel for pixel; otherwise the picture is stretched with smoothing,
    // as when a 640x480 back buffer fills a 1280x960 window.
    auto source_width = static_cast<GLint>(back_buffer_->width());
    auto source_height = static_cast<GLint>(back_buffer_->height());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, present_framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The back buffer's top row is GL's first; the window's is its last.
    glBlitFramebuffer(0, 0, source_width, source_height, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                      source_width == width && source_height == height ? GL_NEAREST : GL_LINEAR);
  }
  SDL_GL_SwapWindow(window);
  // The copy left the window bound for drawing. ApplyTargets binds nothing while the targets are
  // clean, so without this the next clear would hit the window instead of the render target.
  glBindFramebuffer(GL_FRAMEBUFFER, draw_framebuffer_);
  return D3D_OK;
}

// Puts the device into the lost state on request: Present then returns present_error, and
// TestCooperativeLevel reports the loss lost_checks times before asking for a reset.
HRESULT Device::LoseForTest(HRESULT present_error, UINT lost_checks) {
  if (present_error != D3DERR_DEVICELOST && present_error != D3DERR_DRIVERINTERNALERROR) return D3DERR_INVALIDCALL;
  loss_ = Loss::kLost;
  present_error_ = present_error;
  lost_checks_ = lost_checks;
  return D3D_OK;
}

// ---- scenes and clears ----

HRESULT Device::BeginScene() {
  // Scenes do not nest. The flag causes no GL work; it lets Present refuse while a scene is open.
  if (in_scene_) return D3DERR_INVALIDCALL;
  in_scene_ = true;
  return D3D_OK;
}

HRESULT Device::EndScene() {
  if (!in_scene_) return D3DERR_INVALIDCALL;
  in_scene_ = false;
  return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  constexpr DWORD kAllFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
  if ((count > 0 && rects == nullptr) || flags == 0 || (flags & ~kAllFlags) != 0) return D3DERR_INVALIDCALL;
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 && depth_target_ == nullptr) return D3DERR_INVALIDCALL;
  // Can use depth_target_ because the check before it has already refused a stencil clear without
  // a depth surface.
  if ((flags & D3DCLEAR_STENCIL) != 0 && !depth_target_->has_stencil()) return D3DERR_INVALIDCALL;
  // Comes after the argument checks, so bad calls still fail, while valid ones succeed without
  // drawing.
  if (!CanRender()) return D3D_OK;
  MakeContextCurrent();
  ApplyTargets();
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) {
    // A D3DCOLOR holds alpha, red, green and blue from the top byte down: 0x80FF0000 clears to red
    // 1.0 and alpha 128 / 255, about 0.5.
    glClearColor(static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                 static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & D3DCLEAR_ZBUFFER) {
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
    // A clear ignores the depth write state; Apply restores it before the next draw.
    glDepthMask(GL_TRUE);
    // The mask was set behind the pipeline's back, so what it remembers of it no longer holds.
    pipeline_.ForgetDepthMask();
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (flags & D3DCLEAR_STENCIL) {
    glClearStencil(static_cast<GLint>(stencil));
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  // Direct3D limits a clear to the viewport, but glClear ignores the GL viewport, so the limit is
  // applied through the scissor box.
  const D3DVIEWPORT9& viewport = pipeline_.viewport();
  const LONG left = static_cast<LONG>(viewport.X);
  const LONG top = static_cast<LONG>(viewport.Y);
  const LONG right = left + static_cast<LONG>(viewport.Width);
  const LONG bottom = top + static_cast<LONG>(viewport.Height);
  const D3DRECT whole{left, top, right, bottom};
  // Without rectangles the whole viewport is cleared.
  if (count == 0) {
    rects = &whole;
    count = 1;
  }
  glEnable(GL_SCISSOR_TEST);
  for (DWORD i = 0; i < count; ++i) {
    // Cuts the rectangle to the viewport: x from -10 to 100 in a viewport starting at 0 becomes 0
    // to 100. No vertical flip is needed, because the targets keep their top row first in GL.
    LONG x1 = std::max(rects[i].x1, left);
    LONG y1 = std::max(rects[i].y1, top);
    LONG x2 = std::min(rects[i].x2, right);
    LONG y2 = std::min(rects[i].y2, bottom);
    // A rectangle outside the viewport would give a negative size, which glScissor rejects,
    // leaving the previous box in force for the clear.
    if (x1 >= x2 || y1 >= y2) continue;
    glScissor(x1, y1, x2 - x1, y2 - y1);
    glClear(mask);
  }
  glDisable(GL_SCISSOR_TEST);
  return D3D_OK;
}

// Copies part of the current render target into pixels, top row first. The caller's array must
// hold width times height of the rectangle.
HRESULT Device::ReadRenderTarget(const RECT* rect, D3DCOLOR* pixels) {
  if (rect == nullptr || pixels == nullptr || rect->left < 0 || rect->top < 0 || rect->left >= rect->right ||
      rect->top >= rect->bottom || static_cast<UINT>(rect->right) > render_target_->width() ||
      static_cast<UINT>(rect->bottom) > render_target_->height())
    return D3DERR_INVALIDCALL;
  MakeContextCurrent();
  ApplyTargets();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_framebuffer_);
  // Rows are packed without gaps: pixels of four bytes need no padding at alignment 4, and row
  // length 0 means the width being read.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // GL_BGRA with the reversed 8-8-8-8 type yields 32-bit values with alpha in the top byte and
  // blue in the lowest, which is the layout of D3DCOLOR.
  glReadPixels(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, GL_BGRA,
               GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
  return D3D_OK;
}

// ---- states ----

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  return pipeline_.SetTransform(state, matrix);
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  return pipeline_.GetTransform(state, matrix);
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport) {
  // The viewport is judged against the current render target, which may differ in size from the
  // back buffer.
  return pipeline_.SetViewport(viewport, render_target_->width(), render_target_->height());
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport) {
  if (viewport == nullptr) return D3DERR_INVALIDCALL;
  *viewport = pipeline_.viewport();
  return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* material) { return pipeline_.SetMaterial(material); }

HRESULT Device::GetMaterial(D3DMATERIAL9* material) { return pipeline_.GetMaterial(material); }

HRESULT Device::SetLight(DWORD index, const D3DLIGHT9* light) { return pipeline_.SetLight(index, light); }

HRESULT Device::GetLight(DWORD index, D3DLIGHT9* light) { return pipeline_.GetLight(index, light); }

HRESULT Device::LightEnable(DWORD index, BOOL enable) { return pipeline_.LightEnable(index, enable); }

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable) { return pipeline_.GetLightEnable(index, enable); }

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) { return pipeline_.SetRenderState(state, value); }

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  return pipeline_.GetRenderState(state, value);
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (type != D3DTSS_TEXCOORDINDEX) return pipeline_.SetTextureStageState(stage, type, value);
  // Read before and after the change, so a refused or repeated value does not force the vertex
  // arrays to be set up again.
  const UINT set = pipeline_.TexCoordSet(stage);
  HRESULT result = pipeline_.SetTextureStageState(stage, type, value);
  // The stage's coordinates come from another vertex array now.
  if (pipeline_.TexCoordSet(stage) != set) arrays_dirty_ = true;
  return result;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  return pipeline_.GetTextureStageState(stage, type, value);
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  return pipeline_.SetSamplerState(sampler, type, value);
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  return pipeline_.GetSamplerState(sampler, type, value);
}

}  // namespace bxd3d9
