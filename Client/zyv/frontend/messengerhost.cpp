#include "frontend/messengerhost.h"

#include "frontend/zyvmessenger.h"

namespace {

MessengerWindow* Window(void* window) { return static_cast<MessengerWindow*>(window); }

}  // namespace

void* MakeEmbeddedMessenger() {
  MessengerWindow* window = nullptr;
  if (!NewMessengerWindow(&window)) return nullptr;
  // The host screen draws the bars, the pointer and the transition over both.
  window->embedded = 1;
  if (!window->Create()) {
    window->Release();
    return nullptr;
  }
  return window;
}

int EmbeddedMessengerOnEvent(void* window, VYREVENT* event) { return Window(window)->OnEvent(event); }

int EmbeddedMessengerOnNetEvent(void* window, int code) { return Window(window)->OnNetEvent(code); }

void EmbeddedMessengerUpdate(void* window, float elapsed) { Window(window)->OnUpdate(elapsed); }

void EmbeddedMessengerRender(void* window, float) { Window(window)->Render(); }

void EmbeddedMessengerClose(void* window) {
  Window(window)->Close();
  Window(window)->OnUnload();
  Window(window)->Release();
}
