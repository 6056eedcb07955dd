#include "gl_context.h"

#include "gl_api.h"
#include "win32/bxplatform.h"

namespace bxd3d9 {
namespace {

// Framebuffer objects, blits, base-vertex draws and BGRA vertex colours.
constexpr int kMajorVersion = 3;
constexpr int kMinorVersion = 3;

// SDL keeps the context attributes process-wide; they are ours only while the
// context is created.
class ContextAttributes {
 public:
  ContextAttributes() {
    for (size_t i = 0; i < kCount; ++i) SDL_GL_GetAttribute(kAttributes[i], &saved_[i]);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kMajorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kMinorVersion);
  }
  ~ContextAttributes() {
    for (size_t i = 0; i < kCount; ++i) SDL_GL_SetAttribute(kAttributes[i], saved_[i]);
  }

 private:
  static constexpr size_t kCount = 3;
  static constexpr SDL_GLattr kAttributes[kCount] = {SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_MAJOR_VERSION,
                                                     SDL_GL_CONTEXT_MINOR_VERSION};
  int saved_[kCount] = {};
};

SDL_Window* GlWindowOf(HWND window) {
  SDL_Window* sdl = BxWindowGetSdlWindow(window);
  if (sdl == nullptr || (SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL) == 0) return nullptr;
  return sdl;
}

bool VersionAtLeast(int major, int minor) {
  GLint have_major = 0;
  GLint have_minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &have_major);
  glGetIntegerv(GL_MINOR_VERSION, &have_minor);
  return have_major > major || (have_major == major && have_minor >= minor);
}

// The software GL driver allocates and frees large scratch blocks for every draw. At the
// top of the heap the C library would hand each one back to the kernel when it is freed
// and take it again for the next draw, every page faulted in anew: several times the
// cost of the draw itself. Freed memory up to this much stays in the heap instead.
constexpr int kKeptFreeHeap = 64 << 20;

}  // namespace

std::unique_ptr<GlContext> GlContext::Create(HWND window) {
  SDL_Window* sdl = GlWindowOf(window);
  if (sdl == nullptr) return nullptr;
  SDL_GLContext context = nullptr;
  {
    ContextAttributes attributes;
    context = SDL_GL_CreateContext(sdl);
  }
  if (context == nullptr) return nullptr;
  if (!VersionAtLeast(kMajorVersion, kMinorVersion)) {
    SDL_GL_DeleteContext(context);
    return nullptr;
  }
  BxKeepFreedHeap(kKeptFreeHeap);
  return std::unique_ptr<GlContext>(new GlContext(context, window, sdl));
}

GlContext::GlContext(SDL_GLContext context, HWND window, SDL_Window* sdl)
    : context_(context), drawable_window_(window), drawable_(sdl) {}

GlContext::~GlContext() {
  SDL_GL_DeleteContext(context_);
  if (stand_in_ != nullptr) SDL_DestroyWindow(stand_in_);
}

bool GlContext::DrawableAlive() const {
  if (drawable_ == stand_in_) return true;
  return BxWindowGetSdlWindow(drawable_window_) == drawable_;
}

void GlContext::EnsureCurrent() {
  if (SDL_GL_GetCurrentContext() == context_) return;
  if (!DrawableAlive()) {
    // SDL let go of the context when it destroyed the window it was current on.
    if (stand_in_ == nullptr) stand_in_ = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    drawable_window_ = nullptr;
    drawable_ = stand_in_;
  }
  if (drawable_ != nullptr) SDL_GL_MakeCurrent(drawable_, context_);
}

SDL_Window* GlContext::MakeCurrentOn(HWND window) {
  SDL_Window* sdl = GlWindowOf(window);
  if (sdl == nullptr) return nullptr;
  if (sdl != drawable_ || SDL_GL_GetCurrentContext() != context_) {
    if (SDL_GL_MakeCurrent(sdl, context_) != 0) {
      EnsureCurrent();
      return nullptr;
    }
    drawable_window_ = window;
    drawable_ = sdl;
  }
  return sdl;
}

void GlContext::SetSwapInterval(bool wait_for_vertical_blank) {
  SDL_GL_SetSwapInterval(wait_for_vertical_blank ? 1 : 0);
}

}  // namespace bxd3d9
