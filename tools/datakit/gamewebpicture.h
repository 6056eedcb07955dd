// The avatar picture screen's pictures, ".\Textures\webpicture.zga": the backdrop, the
// photo frame, the photographed base, the send and cancel buttons (four states each, one
// above the other) and the progress frame and bar, on power-of-two sheets.
#pragma once

#include <string>

// Writes "Textures\webpicture.zga" below `folder`.
void WriteWebPictureArchive(const std::string& folder);
