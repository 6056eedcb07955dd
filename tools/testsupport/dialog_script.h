// Drives a modal dialog from the message loop's idle hook: steps run one after another,
// a step returns true when it is done (one that waits returns false until its
// condition holds). A script still running after its time limit ends the running
// dialog with kTimedOut.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <afxwin.h>
#include <bxmfctest.h>

class DialogScript {
 public:
  static constexpr int kTimedOut = -99;
  using Step = std::function<bool(CDialog*)>;

  explicit DialogScript(std::vector<Step> steps, Uint64 limit_ms = 60000)
      : m_steps(std::move(steps)), m_nStart(SDL_GetTicks64()), m_nLimitMs(limit_ms) {
    BxTestSetIdleHook([this](CDialog* pActive) { Run(pActive); });
  }
  ~DialogScript() { BxTestSetIdleHook(nullptr); }
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  bool Finished() const { return m_nNext == m_steps.size(); }

  // A step that runs once.
  static Step Do(std::function<void(CDialog*)> action) {
    return [action](CDialog* pActive) {
      action(pActive);
      return true;
    };
  }

 private:
  void Run(CDialog* pActive) {
    if (pActive == nullptr) return;
    if (SDL_GetTicks64() - m_nStart > m_nLimitMs) {
      ADD_FAILURE() << "script stopped at step " << m_nNext;
      pActive->EndDialog(kTimedOut);
      return;
    }
    if (m_nNext < m_steps.size() && m_steps[m_nNext](pActive)) ++m_nNext;
  }

  std::vector<Step> m_steps;
  size_t m_nNext = 0;
  Uint64 m_nStart;
  Uint64 m_nLimitMs;
};

// A control's text; "<none>" for a missing control.
inline std::string TextOf(CWnd* pWnd) {
  if (pWnd == nullptr) return "<none>";
  char buffer[1024];
  pWnd->GetWindowText(buffer, sizeof(buffer));
  return buffer;
}
