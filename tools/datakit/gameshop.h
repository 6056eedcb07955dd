// The shop screen's pictures for ".\Textures\shop.zga": the background, the button sheet
// (tabs, page and buy buttons, money icons, the own-look button and the selection
// frame), the buy window, the purchase question, the period confirmation and the sheet
// of the present panel and the result pictures, each cell at the texels the screen reads.
#pragma once

#include <string>

std::string ShopBackground();
std::string ShopButtons();
std::string ShopBuyWindow();
// The purchase question and the period confirmation share one layout: `colour` tells them
// apart.
std::string ShopQuestion(uint32_t colour);
std::string ShopPanels();
