// The lobby's archives and its hold on the hidden text-entry control.
#pragma once

#include <string>

#include "screen/basemodule.h"

extern const char* const kLobbyArchive;  // ".\Textures\Lobby.zga"
extern const char* const kLobbyCommons;  // ".\Textures\commons.zga"

// The hidden edit window the screens type into (null without one).
HWND LobbyEditWindow(ScreenHost* host);
// Empties it, limits it to `limit` characters, focuses it and asks for plain letters.
void LobbyTakeEntry(HWND edit, int limit);
// Gives the game window the focus back with plain letters.
void LobbyReleaseEntry();
// Its text as at most `limit` bytes of the system code page ending on a whole character.
std::string LobbyEntryBytes(HWND edit, int limit);
