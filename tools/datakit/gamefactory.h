// The bean factory's pictures: ".\Textures\factory.zga" (the backdrop, the bottom panel
// with its buttons, bar, bean mark and digit cells, the sparks' sheets, the mechro panel,
// the removal and bean-loading panels, the tooltip frame and the pop-up buttons), each
// drawn at the texel rectangles the screen reads and at power-of-two sides.
#pragma once

#include <string>

// The mechro panel's picture, also kept in ".\Textures\commons.zga".
std::string FactoryPanelPicture();

// Writes ".\Textures\factory.zga" below `folder`.
void WriteFactoryArchive(const std::string& folder);
