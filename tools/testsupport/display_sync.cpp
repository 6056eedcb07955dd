#include "display_sync.h"

#include <SDL.h>
#include <SDL_syswm.h>

bool SyncDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  // The server answers in order, so once XSync's reply is in, so are the events before it.
  XSync(info.info.x11.display, False);
  SDL_PumpEvents();
  return true;
}
