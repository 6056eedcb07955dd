#include "shell/textentry.h"

#include <imm.h>

#include <vector>

namespace {

const float kCaretTurnSeconds = 0.5f;

}  // namespace

void SetAlphanumericInput(HWND window) {
  if (window == nullptr) return;
  HIMC context = ImmGetContext(window);
  if (context == nullptr) return;
  ImmSetConversionStatus(context, IME_CMODE_ALPHANUMERIC, 0);
  ImmReleaseContext(window, context);
}

void BeginTextEntry(HWND edit, int limit) {
  if (edit == nullptr) return;
  SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
  SetWindowTextW(edit, u"");
  SetFocus(edit);
  SetAlphanumericInput(edit);
}

WideString EditWindowText(HWND edit, int limit) {
  if (edit == nullptr || limit < 0) return WideString();
  std::vector<WCHAR> text(static_cast<size_t>(limit) + 1, 0);
  GetWindowTextW(edit, text.data(), limit + 1);
  return WideString(text.data());
}

void CaretBlink::Advance(float elapsed) {
  m_fTimer += elapsed;
  if (m_fTimer < kCaretTurnSeconds) return;
  m_fTimer = 0;
  m_bShown = !m_bShown;
}

WideString CaretBlink::WithCaret(const WideString& text) const {
  WideString shown = text;
  if (m_bShown) shown.AppendWide(u"_");
  return shown;
}

WideString CaretBlink::Mirror(HWND edit, int limit, float elapsed) {
  Advance(elapsed);
  return WithCaret(EditWindowText(edit, limit));
}
