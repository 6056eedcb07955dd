// The shop screen's pictures for ".\Textures\shop.zga": the background, the button sheet
// (tabs, page and buy buttons, money icons, the own-look button and the selection
// frame), the buy window, the purchase question, the period confirmation and the sheet
// of the present panel and the result pictures, each cell at the texels the screen reads.
#pragma once

#include <string>

std::string ShopBackground();
std::string ShopButtons();
std::string ShopBuyWindow();
// The purchase question and the period confirmation: a panel of `colour` whose OK and
// cancel buttons rest at (ok_x, y) and (cancel_x, y).
std::string ShopQuestion(const char* picture, uint32_t colour, int ok_x, int cancel_x, int y);
std::string ShopPanels();
