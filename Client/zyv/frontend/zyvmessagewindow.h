// The pop-up message window of the messenger: it shows a text received from a player,
// or lets the player write one into the hidden text-entry control (a blinking "_" marks
// the end) and sends it to the player the window names as a messenger chat. Its line
// breaking, WrapText, is the room's too.
#pragma once

#include <windows.h>

#include "shell/textentry.h"
#include "shell/uicbutton.h"
#include "shell/uicomponent.h"
#include "shell/widestring.h"
#include "shell/zyvobject.h"

class MessageWindow : public zyvObject {
 public:
  enum Mode { kReceived = 0, kWriting = 1 };

  MessageWindow() = default;
  ~MessageWindow() override;

  // Builds the pop-up, its text, OK and cancel buttons, centred in the client area and
  // hidden; texts in `font`.
  void Create(FontResource* font);
  void Release();
  // Opens the window for player `name`: showing `text` (received) or for writing.
  void Open(int mode, const char* name, const WideString& text);
  void Close();
  int IsOpen() const { return m_pPopup != nullptr && m_pPopup->m_bVisible; }
  // Mouse events while the window is open: 1 (it holds the input). OK sends what was
  // written (or closes a received text); cancel closes.
  int OnEvent(const VYREVENT& event, HWND edit);
  // The text written so far comes from `edit`, with its caret blinking every 0.5 s.
  void Render(float elapsed, HWND edit);

  // Breaks `text` into lines narrower than `max_width` pixels as the font of `dc`
  // measures them, each line ending in "\n" and the remainder last. Every line takes
  // at least one character, so a width below one character still ends.
  static void WrapText(WideString& text, int max_width, HDC dc);

  zyvUIComponent* m_pPopup = nullptr;
  zyvUIComponent* m_pText = nullptr;
  zyvUICButton* m_pOk = nullptr;
  zyvUICButton* m_pCancel = nullptr;
  INT m_nMode = kReceived;
  char m_szName[21] = {};
  CaretBlink m_Caret;
};
