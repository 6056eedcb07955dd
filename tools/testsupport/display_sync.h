// Waits for the display instead of sleeping: a round trip to the X server, after which
// every event it produced for the requests sent so far is in SDL's queue.
#pragma once

struct SDL_Window;

// False when the window has no X display behind it.
bool SyncDisplay(SDL_Window* window);
