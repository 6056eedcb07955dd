// The lobby's pictures, ".\Textures\Lobby.zga": the background with the row hover bar,
// the button sheet (list-option marks, kind tabs, decorations, quick and create
// buttons, page digits, lock icons), the page buttons, the create-room dialog and the
// password dialog, drawn at the texel cells the lobby's controls address.
#pragma once

#include <string>

#include "imagegen.h"

struct LobbyRect {
  int left, top, right, bottom;
};

// The room list's column heads: a strip between the channel tabs and the rows, a word over
// each column the rows write (left edge as the rows' texts).
constexpr LobbyRect kListHeads = {229, 157, 791, 169};
struct ListHead {
  const char* word;
  int left, right;
};
constexpr ListHead kListHeadWords[] = {
    {"Room", 290, 480}, {"Mode", 480, 560}, {"Map", 560, 660}, {"Players", 660, 720}, {"State", 720, 790}};
// ".\Textures\Lobby_bg.png": the backdrop with the list's area clear, its column heads,
// the chat's sheet and typing box, and the row hover bar.
imagegen::Pixels LobbyBackground();

// Writes the archive into "Textures" below `folder`.
void WriteLobbyArchive(const std::string& folder);
