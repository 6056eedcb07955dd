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
// focused and alphanumeric, and the keys held down now kept from typing into it. Nothing
// without a window.
void BeginTextEntry(HWND edit, int limit);
// What the edit window holds, at most `limit` characters; empty without a window.
WideString EditWindowText(HWND edit, int limit);

// The keys that were down when a text line began: they were pressed for something else
// (the robot's walk as the match ended), so their presses and repeats type nothing into
// the line until they are let go. Keys pressed after the line began type as ever.
class HeldKeyFilter {
 public:
  // The keys down now, as the window messages taken so far left them, become held.
  void Arm();
  // Whether the edit window drops `message`: a held key's press or repeat and the
  // characters it types. A held key's release ends its hold.
  bool Drops(UINT message, WPARAM wparam);

 private:
  static constexpr int kKeys = 256;
  bool m_abHeld[kKeys] = {};
  bool m_bHeldTyping = false;  // the last key pressed is held: its characters drop
};

// The filter of the game's one edit window.
HeldKeyFilter& EditWindowKeys();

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
