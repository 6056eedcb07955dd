#include "frontend/lobbycontrols.h"

#include <vector>

#include "frontend/frontcontrols.h"
#include "frontend/messengertext.h"

const char* const kLobbyArchive = ".\\Textures\\Lobby.zga";
const char* const kLobbyCommons = ".\\Textures\\commons.zga";

HWND LobbyEditWindow(ScreenHost* host) { return host != nullptr ? host->EditWindow() : nullptr; }

void LobbyTakeEntry(HWND edit, int limit) {
  if (edit == nullptr) return;
  SetWindowTextW(edit, u"");
  SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
  SetFocus(edit);
  frontui::AlphanumericInput(edit);
}

void LobbyReleaseEntry() {
  HWND game = VYRGetHWND();
  frontui::AlphanumericInput(game);
  if (game != nullptr) SetFocus(game);
}

WideString LobbyEntryText(HWND edit, int limit) {
  if (edit == nullptr) return WideString();
  std::vector<WCHAR> text(static_cast<size_t>(limit) + 1, 0);
  GetWindowTextW(edit, text.data(), limit + 1);
  return WideString(text.data());
}

std::string LobbyEntryBytes(HWND edit, int limit) {
  WideString text = LobbyEntryText(edit, limit);
  const char* bytes = text.UpdateAnsi(text.text);
  return BoundedBytes(bytes, static_cast<size_t>(limit));
}
