// The lobby's pictures, ".\Textures\Lobby.zga": the background with the row hover bar,
// the button sheet (list-option marks, kind tabs, decorations, quick and create
// buttons, page digits, lock icons), the page buttons, the create-room dialog and the
// password dialog, drawn at the texel cells the lobby's controls address.
#pragma once

#include <string>

// Writes the archive into "Textures" below `folder`.
void WriteLobbyArchive(const std::string& folder);
