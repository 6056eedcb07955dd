// The OpenGL context of one device and the window it is current on.
#pragma once

#include <SDL_video.h>
#include <windows.h>

#include <memory>

namespace bxd3d9 {

class GlContext {
 public:
  // A compatibility-profile context on the SDL window behind `window`; null when
  // the window cannot carry one or the GL version is below what the device needs.
  static std::unique_ptr<GlContext> Create(HWND window);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // Makes the context current again when something else took its place or the
  // window it was current on has been destroyed. A hidden window of our own stands
  // in for a destroyed one, so the device's objects can still be released.
  void EnsureCurrent();
  // Makes the context current on `window` and returns its SDL window, or null when
  // the window is gone or cannot carry the context.
  SDL_Window* MakeCurrentOn(HWND window);
  void SetSwapInterval(bool wait_for_vertical_blank);

 private:
  GlContext(SDL_GLContext context, HWND window, SDL_Window* sdl);
  bool DrawableAlive() const;

  SDL_GLContext context_;
  HWND drawable_window_;  // null for the stand-in
  SDL_Window* drawable_;
  SDL_Window* stand_in_ = nullptr;
};

}  // namespace bxd3d9
