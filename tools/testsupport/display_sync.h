// Waits for the display instead of sleeping: a round trip to the X server, after which
// every event it produced for the requests sent so far is in SDL's queue.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

// False when the window has no X display behind it.
bool SyncDisplay(SDL_Window* window);

// What the window shows on the display once the requests sent so far are done, as opaque
// ARGB values, top row first; empty when it has no X display behind it or cannot be read.
std::vector<uint32_t> ShownPixels(SDL_Window* window);
