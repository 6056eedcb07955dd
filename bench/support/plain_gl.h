// The plain-GL side that the drawing benchmarks pair with the engine or the Direct3D
// layer: a compatibility context of its own on a hidden window, drawing into a
// framebuffer of the frame's size, so both sides draw the same pixels.
#pragma once

#include <SDL.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include "fail.h"

namespace bench {

class PlainGlContext {
 public:
  enum Buffers { kColor, kColorAndDepth };

  // Needs the display open (the window layer opens it when the other side starts).
  PlainGlContext(int width, int height, Buffers buffers = kColor) : width_(width), height_(height) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    window_ = SDL_CreateWindow("plain", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) Fail("no window for plain GL");
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) Fail("no GL context");
    GLuint renderbuffers[2] = {};
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    if (buffers == kColorAndDepth) {
      glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
      clear_mask_ |= GL_DEPTH_BUFFER_BIT;
    }
    glViewport(0, 0, width, height);
  }

  PlainGlContext(const PlainGlContext&) = delete;
  PlainGlContext& operator=(const PlainGlContext&) = delete;

  // Current, and cleared to black.
  void BeginFrame() {
    SDL_GL_MakeCurrent(window_, context_);
    glClearColor(0, 0, 0, 1);
    glClear(clear_mask_);
  }

  // Reads the pixel at (x, y) counted from the top left, which waits for the frame.
  GLuint EndFrame(int x = 0, int y = 0) {
    GLuint pixel = 0;
    glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    return pixel;
  }

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
  GLbitfield clear_mask_ = GL_COLOR_BUFFER_BIT;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace bench
