// The messenger panel the common screens carry. The front-end makes the panel; the
// screens here cannot reach it, so they declare what they use of it as a set of calls
// that the program registers at start-up. Without a registered set, or when the panel
// cannot be made, a screen runs without the panel.
#pragma once

#include "vyr.h"

struct EmbeddedMessengerHooks {
  // Makes the panel and runs its Create; null when that fails.
  void* (*create)();
  int (*onEvent)(void* panel, VYREVENT* event);
  int (*onNetEvent)(void* panel, int code);
  void (*update)(void* panel, float elapsed);
  // The panel, then its friend rows.
  void (*render)(void* panel, float elapsed);
  // Closes the panel and drops the screen's reference to it.
  void (*close)(void* panel);
};

// The set stays the caller's; null withdraws it.
void SetEmbeddedMessengerHooks(const EmbeddedMessengerHooks* hooks);
const EmbeddedMessengerHooks* GetEmbeddedMessengerHooks();

// One screen's panel: every call does nothing while there is none.
class EmbeddedMessenger {
 public:
  EmbeddedMessenger() = default;
  ~EmbeddedMessenger() { Close(); }
  EmbeddedMessenger(const EmbeddedMessenger&) = delete;
  EmbeddedMessenger& operator=(const EmbeddedMessenger&) = delete;

  void Open();
  void Close();
  int OnEvent(VYREVENT* event);
  int OnNetEvent(int code);
  void Update(float elapsed);
  void Render(float elapsed);
  bool IsOpen() const { return m_pPanel != nullptr; }

 private:
  const EmbeddedMessengerHooks* m_pHooks = nullptr;  // the set the panel was made with
  void* m_pPanel = nullptr;
};
