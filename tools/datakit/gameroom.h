// The room's pictures: ".\Textures\room.zga" with the room's backdrop ("Room_bg.png"),
// its button sheet ("Room_btn.png": ready and start plates, mode, inventory and invite
// buttons, ready plate and master label, away icon and closed-marker frames, speech
// bubble, info and kick buttons), the slot panels ("Cha_bg.png"), the map pictures of
// the room ("Room_map.png") and the map panel with its pictures ("P_Mapselect.png",
// "P_Mapimage.png"), each cell at the texels the room reads.
#pragma once

#include <string>

// Writes ".\Textures\room.zga" below `folder`.
void WriteRoomArchive(const std::string& folder);
