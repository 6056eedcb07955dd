/*
 * Prepares an edit window for typing, reads its text back and adds a blinking caret to the copy
 * that is shown. BeginTextEntry arms the shared key filter before it focuses the window, and Drops
 * then judges the window's messages against that snapshot. CaretBlink::Mirror joins the timer and
 * the window text once per frame.
 */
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
  EditWindowKeys().Arm();
  SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
  SetWindowTextW(edit, u"");
  SetFocus(edit);
  SetAlphanumericInput(edit);
}

WideString EditWindowText(HWND edit, int limit) {
  if (edit == nullptr || limit < 0) return WideString();
  // One extra element holds the terminator, and the zero fill leaves an empty string if nothing is
  // copied.
  std::vector<WCHAR> text(static_cast<size_t>(limit) + 1, 0);
  GetWindowTextW(edit, text.data(), limit + 1);
  return WideString(text.data());
}

void HeldKeyFilter::Arm() {
  for (int key = 1; key < kKeys; ++key) m_abHeld[key] = (GetKeyState(key) & 0x8000) != 0;
  m_bHeldTyping = false;
}

bool HeldKeyFilter::Drops(UINT message, WPARAM wparam) {
  const bool known = wparam < static_cast<WPARAM>(kKeys);
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      m_bHeldTyping = known && m_abHeld[wparam];
      return m_bHeldTyping;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (known && m_abHeld[wparam]) {
        m_abHeld[wparam] = false;
        m_bHeldTyping = false;
      }
      return false;
    case WM_CHAR:
    case WM_SYSCHAR:
      // A character message carries a character code, not a key code, so it can't be looked up in
      // m_abHeld; the verdict on the last key press stands in.
      return m_bHeldTyping;
    default:
      return false;
  }
}

HeldKeyFilter& EditWindowKeys() {
  static HeldKeyFilter filter;
  return filter;
}

void CaretBlink::Advance(float elapsed) {
  m_fTimer += elapsed;
  if (m_fTimer < kCaretTurnSeconds) return;
  // The excess is dropped: a step of 1.2 seconds turns the caret once, not twice.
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
