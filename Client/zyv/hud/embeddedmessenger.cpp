/*
 * Passes a screen's events and frame calls to its messenger panel through a registered set of
 * functions. Open remembers the set that made the panel, and that set serves it until Close, even
 * if another is registered meanwhile.
 */
#include "hud/embeddedmessenger.h"

namespace {
const EmbeddedMessengerHooks* g_pMessengerHooks = nullptr;
}  // namespace

void SetEmbeddedMessengerHooks(const EmbeddedMessengerHooks* hooks) { g_pMessengerHooks = hooks; }
const EmbeddedMessengerHooks* GetEmbeddedMessengerHooks() { return g_pMessengerHooks; }

void EmbeddedMessenger::Open() {
  Close();
  if (g_pMessengerHooks == nullptr) return;
  m_pPanel = g_pMessengerHooks->create();
  // Stored only together with a panel, so testing m_pPanel is enough elsewhere.
  if (m_pPanel != nullptr) m_pHooks = g_pMessengerHooks;
}

void EmbeddedMessenger::Close() {
  if (m_pPanel == nullptr) return;
  m_pHooks->close(m_pPanel);
  m_pPanel = nullptr;
  m_pHooks = nullptr;
}

int EmbeddedMessenger::OnEvent(VYREVENT* event) { return m_pPanel != nullptr ? m_pHooks->onEvent(m_pPanel, event) : 0; }

int EmbeddedMessenger::OnNetEvent(int code) { return m_pPanel != nullptr ? m_pHooks->onNetEvent(m_pPanel, code) : 0; }

void EmbeddedMessenger::Update(float elapsed) {
  if (m_pPanel != nullptr) m_pHooks->update(m_pPanel, elapsed);
}

void EmbeddedMessenger::Render(float elapsed) {
  if (m_pPanel != nullptr) m_pHooks->render(m_pPanel, elapsed);
}
