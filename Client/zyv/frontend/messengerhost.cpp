#include "frontend/messengerhost.h"

#include "frontend/zyvmessenger.h"

BaseModule* MakeEmbeddedMessenger() {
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

MessengerWindow* HostedMessenger(const BaseModule& host) { return dynamic_cast<MessengerWindow*>(host.messenger); }
