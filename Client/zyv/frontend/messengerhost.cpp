#include "frontend/messengerhost.h"

#include "frontend/zyvmessenger.h"

namespace {

MessengerWindow* Window(void* window) { return static_cast<MessengerWindow*>(window); }

}  // namespace

void* MakeEmbeddedMessenger() {
  MessengerWindow* window = nullptr;
  if (!NewMessengerWindow(&window)) return nullptr;
  if (!window->Create()) {
    window->Release();
    return nullptr;
  }
  // The host screen draws the pointer; the window's own arrow would stay where the
  // pointer was when the window was made until a move reached the window.
  if (window->cursor != nullptr) window->cursor->m_bVisible = 0;
  return window;
}

int EmbeddedMessengerOnEvent(void* window, VYREVENT* event) { return Window(window)->OnEvent(event); }

int EmbeddedMessengerOnNetEvent(void* window, int code) { return Window(window)->OnNetEvent(code); }

void EmbeddedMessengerUpdate(void* window, float elapsed) { Window(window)->OnUpdate(elapsed); }

void EmbeddedMessengerRender(void* window, float elapsed) {
  Window(window)->Render();
  Window(window)->RenderFriendRows(elapsed);
}

void EmbeddedMessengerClose(void* window) {
  Window(window)->Close();
  Window(window)->OnUnload();
  Window(window)->Release();
}
