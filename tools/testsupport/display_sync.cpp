#include "display_sync.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace {

bool X11Info(SDL_Window* window, SDL_SysWMinfo* info) {
  SDL_VERSION(&info->version);
  return window != nullptr && SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}

// A channel of `pixel` under `mask`, scaled to 0..255.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / (mask >> shift));
}

}  // namespace

bool SyncDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Info(window, &info)) return false;
  // The server answers in order, so once XSync's reply is in, so are the events before it.
  XSync(info.info.x11.display, False);
  SDL_PumpEvents();
  return true;
}

std::vector<uint32_t> ShownPixels(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Info(window, &info)) return {};
  Display* display = info.info.x11.display;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) return {};
  XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<size_t>(attributes.width) * static_cast<size_t>(attributes.height));
  for (int y = 0; y < attributes.height; ++y)
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      pixels.push_back(0xFF000000u | Channel(pixel, image->red_mask) << 16 | Channel(pixel, image->green_mask) << 8 |
                       Channel(pixel, image->blue_mask));
    }
  XDestroyImage(image);
  return pixels;
}
