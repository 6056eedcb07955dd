// The bean factory's data: ".\Textures\factory.zga" (the backdrop, the bottom panel with
// its buttons, bar, bean mark and digit cells, the sparks' sheets, the mechro panel, the
// removal and bean-loading panels, the tooltip frame and the pop-up buttons), each drawn
// at the texel rectangles the screen reads and at power-of-two sides;
// ".\Meshs\Character\BeanFactory.zga" (the machine, a bean and the arm as flat cards)
// and ".\Animations\bean_factory.zga" (their motions and the preview robot's body and
// hand motions at the factory).
#pragma once

#include <string>

// The mechro panel's picture, also kept in ".\Textures\commons.zga".
std::string FactoryPanelPicture();

// Writes the three archives below `folder`.
void WriteFactoryArchives(const std::string& folder);
