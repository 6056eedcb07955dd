// The messenger window for a host screen that cannot include the front-end (the result
// screen and the tutorial book): every step of a host's slots on an untyped handle, so
// the program can register these functions where such a host declares its calls.
#pragma once

#include "vyr.h"

// A created window (its common layer built and its controls loaded) that draws only its
// own content and pop-ups, the host drawing the bars, the pointer and the transition;
// null when it cannot be made.
void* MakeEmbeddedMessenger();
// The window's input and network-event steps: non-zero when it consumed the event.
int EmbeddedMessengerOnEvent(void* window, VYREVENT* event);
int EmbeddedMessengerOnNetEvent(void* window, int code);
void EmbeddedMessengerUpdate(void* window, float elapsed);
// The window's render step (its friend rows included).
void EmbeddedMessengerRender(void* window, float elapsed);
// Closes the window, releases what it holds and drops the host's reference.
void EmbeddedMessengerClose(void* window);
