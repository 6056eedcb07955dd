// The hidden edit window the screens' text lines mirror: readying it for a line, reading
// it back, the caret a line shows while the player types, and the input method of a
// window.
#pragma once

#include <windows.h>

#include "shell/widestring.h"

// Switches the window's input method to plain letters and digits (conversion status 0).
// Nothing without a window or an input context.
void SetAlphanumericInput(HWND window);
// Readies the edit window for a screen's text line: at most `limit` characters, empty,
// focused and alphanumeric. Nothing without a window.
void BeginTextEntry(HWND edit, int limit);
// What the edit window holds, at most `limit` characters; empty without a window.
WideString EditWindowText(HWND edit, int limit);

// The caret of a text line: it turns on or off each time half a second has gathered,
// and shows as an underscore after the typed text.
class CaretBlink {
 public:
  // Gathers `elapsed` seconds, turning the caret once half a second is full.
  void Advance(float elapsed);
  // Gathers afresh, the caret as it is.
  void Restart() { m_fTimer = 0; }
  // Gathers afresh, the caret shown or not.
  void Restart(int shown) {
    m_fTimer = 0;
    m_bShown = shown;
  }
  int Shown() const { return m_bShown; }
  // `text` with the caret after it while the caret shows.
  WideString WithCaret(const WideString& text) const;
  // One frame of a line mirroring the edit window: gathers `elapsed` seconds, then the
  // window's text (at most `limit` characters) with the caret.
  WideString Mirror(HWND edit, int limit, float elapsed);

 private:
  float m_fTimer = 0;
  INT m_bShown = 0;
};
