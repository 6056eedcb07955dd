#include "gameshop.h"

#include <cstdint>

#include "gamecaptions.h"
#include "gamepaint.h"
#include "imagegen.h"

namespace {

using imagegen::Pixels;

using gamepaint::Box;
using gamepaint::Fill;
using gamepaint::kClear;
using gamepaint::kOutline;

using gamecaptions::HoverPressed;
using gamecaptions::Rest;

// The shop's windows' two buttons (OK and cancel): their hover and pressed cells from x
// 360, and their rest looks at the two places the window shows them (none of the
// buttons has a picture at rest).
void WindowButtons(Pixels& p, const char* picture, int ok_x, int cancel_x, int y) {
  HoverPressed(p, picture, 0, 360, 0, 113, 30, 0xFF3C8C3Cu);
  HoverPressed(p, picture, 1, 360, 60, 113, 30, 0xFF8C3C3Cu);
  Rest(p, picture, 0, ok_x, y, 113, 30, 0xFF3C8C3Cu);
  Rest(p, picture, 1, cancel_x, y, 113, 30, 0xFF8C3C3Cu);
}

constexpr int kTabX[6] = {123, 253, 383, 514, 644, 774};

}  // namespace

std::string ShopBackground() {
  Pixels p(1024, 1024, kClear);
  Box(p, 0, 0, 1024, 767, 0xFF2A3C5Au);
  // The shelf the five cells stand on and the preview's stage.
  Fill(p, 30, 140, 994, 360, 0xFF344A6Eu);
  Fill(p, 430, 460, 590, 610, 0xFF3C5578u);
  // The buttons' rest looks: they have no picture of their own at rest.
  Rest(p, "Shop_btn.png", 0, 651, 604, 51, 51, 0xFF3C6496u);
  Rest(p, "Shop_btn.png", 1, 388, 331, 114, 30, 0xFF2D7A2Du);
  Rest(p, "Shop_btn.png", 2, 524, 331, 114, 30, 0xFFA8502Du);
  for (int k = 0; k < 6; ++k) Rest(p, "Shop_btn.png", 3 + k, kTabX[k], 111, 129, 42, 0xFF3C5A8Cu);
  Rest(p, "Shop_btn.png", 9, 342, 328, 36, 32, 0xFF3C5A8Cu);
  Rest(p, "Shop_btn.png", 10, 647, 328, 36, 32, 0xFF3C5A8Cu);
  return imagegen::WritePng(p);
}

std::string ShopButtons() {
  Pixels p(1024, 256, kClear);
  using gamecaptions::Label;
  using gamecaptions::State;
  for (int k = 0; k < 6; ++k) {
    Box(p, 129 * k, 0, 129 * k + 129, 42, 0xFF5082C8u + 0x00080000u * k);  // hover and pressed
    Label(p, "Shop_btn.png", 3 + k, 129 * k, 0, 129 * k + 129, 42, State::kHover);
    Box(p, 129 * k, 42, 129 * k + 129, 84, 0xFFE6B43Cu);  // the current tab
    Label(p, "Shop_btn.png", 3 + k, 129 * k, 42, 129 * k + 129, 84, State::kNormal);
  }
  HoverPressed(p, "Shop_btn.png", 9, 0, 90, 36, 32, 0xFF5080BCu);     // previous
  HoverPressed(p, "Shop_btn.png", 10, 36, 90, 36, 32, 0xFF5080BCu);   // next
  HoverPressed(p, "Shop_btn.png", 1, 80, 90, 114, 30, 0xFF3C8C3Cu);   // buy
  HoverPressed(p, "Shop_btn.png", 2, 200, 90, 114, 30, 0xFFC8643Cu);  // present
  Box(p, 560, 90, 578, 109, 0xFF3CFF00u);                             // game-money icon
  Box(p, 580, 90, 598, 109, 0xFFF8E643u);                             // real-money icon
  Box(p, 280, 160, 331, 211, 0xFF64A0DCu);                            // own look: hover
  Label(p, "Shop_btn.png", 0, 280, 160, 331, 211, State::kHover);
  Box(p, 340, 160, 391, 211, 0xFF2D5A8Cu);  // own look: pressed
  Label(p, "Shop_btn.png", 0, 340, 160, 391, 211, State::kPressed);
  // The selection frame: an outline only, the cell shows through.
  Fill(p, 780, 0, 959, 185, 0xFFFFDC00u);
  Fill(p, 786, 6, 953, 179, kClear);
  return imagegen::WritePng(p);
}

std::string ShopBuyWindow() {
  Pixels p(512, 512, kClear);
  Box(p, 0, 0, 338, 512, 0xFF283C5Au);
  WindowButtons(p, "P_buy.png", 48, 179, 439);
  Box(p, 360, 160, 460, 196, 0xFFC8643Cu);  // the present title
  gamecaptions::Text(p, gamecaptions::Find("Shop_btn.png", 2), 360, 160, 460, 196, 0xFFFFFFFFu, 18);
  return imagegen::WritePng(p);
}

std::string ShopQuestion(const char* picture, uint32_t colour, int ok_x, int cancel_x, int y) {
  Pixels p(512, 512, kClear);
  Box(p, 0, 0, 350, 350, colour);
  WindowButtons(p, picture, ok_x, cancel_x, y);
  return imagegen::WritePng(p);
}

std::string ShopPanels() {
  Pixels p(1024, 1024, kClear);
  // The result pictures, one colour each, and the present panel.
  const uint32_t results[] = {0xFF3C8C3Cu, 0xFF8C3C3Cu, 0xFF8C6E3Cu, 0xFF6E3C8Cu, 0xFF3C6E8Cu};
  for (int row = 0; row < 5; ++row) {
    Box(p, 0, 200 * row, 350, 200 * row + 200, results[row]);
    Rest(p, "P_shop.png", 0, 118, 200 * row + 130, 113, 30, 0xFF3C8C3Cu);
  }
  Box(p, 500, 400, 850, 600, 0xFF8C8C3Cu);
  Box(p, 500, 600, 850, 800, 0xFF283C5Au);
  Rest(p, "P_shop.png", 0, 618, 730, 113, 30, 0xFF3C8C3Cu);
  HoverPressed(p, "P_shop.png", 0, 360, 0, 113, 30, 0xFF3C8C3Cu);
  return imagegen::WritePng(p);
}
