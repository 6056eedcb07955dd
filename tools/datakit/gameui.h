// The pictures of the UI controls, drawn at the texel sizes and positions the controls
// read: ".\Textures\commons.zga" (the combo box sheet, the two transition panels and the
// screens' common frame: bars, menu, cursor, dialogs and options panel, and the
// messenger's invitation, find and friend-request dialogs, and the bean factory's mechro
// panel), ".\Textures\messenger.zga"
// (the messenger's panel and rows, its user-information panel and its notice pop-up),
// ".\Textures\shop.zga" (the tooltip box, the shop's item tooltip panel, the weapon
// icons and the shop screen's pictures), ".\Textures\inventory.zga" (the inventory's
// background, buttons, marks, present and use-item panels, item tooltip panel and weapon
// icons) and
// ".\Textures\ingameui.zga" (the match's icons, panels and digit sheets),
// ".\Textures\ResultScene.zga" (the result screen's map backdrops, sheet and bingo
// board) and ".\Textures\Tutorial.zga" (the picture book's pages). Every sheet
// has power-of-two sides, as textures are made at such sizes and the controls address
// texels of the whole texture.
#pragma once

#include <string>

// Writes the UI archives into "Textures" and "UI" below `folder`; returns their count.
int WriteUIArchives(const std::string& folder);
