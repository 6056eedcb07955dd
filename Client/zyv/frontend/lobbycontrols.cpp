/*
 * Lends the one hidden edit window to a lobby dialog: LobbyTakeEntry prepares it, LobbyEntryBytes
 * reads it and LobbyReleaseEntry returns the focus to the game.
 */
#include "frontend/lobbycontrols.h"

#include "frontend/frontcontrols.h"
#include "frontend/messengertext.h"
#include "shell/textentry.h"

const char* const kLobbyArchive = ".\\Textures\\Lobby.zga";
const char* const kLobbyCommons = ".\\Textures\\commons.zga";

HWND LobbyEditWindow(ScreenHost* host) { return host != nullptr ? host->EditWindow() : nullptr; }

void LobbyTakeEntry(HWND edit, int limit) {
  if (edit == nullptr) return;
  SetWindowTextW(edit, u"");
  SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
  SetFocus(edit);
  SetAlphanumericInput(edit);
}

void LobbyReleaseEntry() {
  HWND game = VYRGetHWND();
  SetAlphanumericInput(game);
  if (game != nullptr) SetFocus(game);
}

// `limit` bounds the characters read and then the bytes kept, because a double-byte character
// takes two bytes.
std::string LobbyEntryBytes(HWND edit, int limit) {
  WideString text = EditWindowText(edit, limit);
  const char* bytes = text.UpdateAnsi(text.text);
  return BoundedBytes(bytes, static_cast<size_t>(limit));
}
