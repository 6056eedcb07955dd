#include "gameshop.h"

#include <cstdint>

#include "gamepaint.h"
#include "imagegen.h"

namespace {

using imagegen::Pixels;

using gamepaint::Box;
using gamepaint::Fill;
using gamepaint::kClear;
using gamepaint::kOutline;

// Hover above pressed, each `height` texels, the pressed one darker.
void ButtonPair(Pixels& p, int left, int top, int width, int height, uint32_t colour) {
  Box(p, left, top, left + width, top + height, colour);
  Box(p, left, top + height, left + width, top + 2 * height, colour - 0x00202020u);
}

}  // namespace

std::string ShopBackground() {
  Pixels p(1024, 1024, kClear);
  Box(p, 0, 0, 1024, 767, 0xFF2A3C5Au);
  // The shelf the five cells stand on and the preview's stage.
  Fill(p, 30, 140, 994, 360, 0xFF344A6Eu);
  Fill(p, 430, 460, 590, 610, 0xFF3C5578u);
  return imagegen::WritePng(p);
}

std::string ShopButtons() {
  Pixels p(1024, 256, kClear);
  for (int k = 0; k < 6; ++k) {
    Box(p, 129 * k, 0, 129 * k + 129, 42, 0xFF5082C8u + 0x00080000u * k);  // hover and pressed
    Box(p, 129 * k, 42, 129 * k + 129, 84, 0xFFE6B43Cu);                   // the current tab
  }
  Box(p, 0, 90, 36, 122, 0xFF64A0DCu);           // previous: hover
  Box(p, 0, 122, 36, 154, 0xFF2D5A8Cu);          // previous: pressed
  Box(p, 36, 90, 72, 122, 0xFF64A0DCu);          // next: hover
  Box(p, 36, 122, 72, 154, 0xFF2D5A8Cu);         // next: pressed
  ButtonPair(p, 80, 90, 114, 30, 0xFF3C8C3Cu);   // buy
  ButtonPair(p, 200, 90, 114, 30, 0xFFC8643Cu);  // present
  Box(p, 560, 90, 578, 109, 0xFF3CFF00u);        // game-money icon
  Box(p, 580, 90, 598, 109, 0xFFF8E643u);        // real-money icon
  Box(p, 280, 160, 331, 211, 0xFF64A0DCu);       // own look: hover
  Box(p, 340, 160, 391, 211, 0xFF2D5A8Cu);       // own look: pressed
  // The selection frame: an outline only, the cell shows through.
  Fill(p, 780, 0, 959, 185, 0xFFFFDC00u);
  Fill(p, 786, 6, 953, 179, kClear);
  return imagegen::WritePng(p);
}

std::string ShopBuyWindow() {
  Pixels p(512, 512, kClear);
  Box(p, 0, 0, 338, 512, 0xE0283C5Au);
  ButtonPair(p, 360, 0, 113, 30, 0xFF3C8C3Cu);   // OK
  ButtonPair(p, 360, 60, 113, 30, 0xFF8C3C3Cu);  // cancel
  Box(p, 360, 160, 460, 196, 0xFFC8643Cu);       // the present title
  return imagegen::WritePng(p);
}

std::string ShopQuestion(uint32_t colour) {
  Pixels p(512, 512, kClear);
  Box(p, 0, 0, 350, 350, colour);
  ButtonPair(p, 360, 0, 113, 30, 0xFF3C8C3Cu);
  ButtonPair(p, 360, 60, 113, 30, 0xFF8C3C3Cu);
  return imagegen::WritePng(p);
}

std::string ShopPanels() {
  Pixels p(1024, 1024, kClear);
  // The result pictures, one colour each, and the present panel.
  const uint32_t results[] = {0xE03C8C3Cu, 0xE08C3C3Cu, 0xE08C6E3Cu, 0xE06E3C8Cu, 0xE03C6E8Cu};
  for (int row = 0; row < 5; ++row) Box(p, 0, 200 * row, 350, 200 * row + 200, results[row]);
  Box(p, 500, 400, 850, 600, 0xE08C8C3Cu);
  Box(p, 500, 600, 850, 800, 0xE0283C5Au);
  ButtonPair(p, 360, 0, 113, 30, 0xFF3C8C3Cu);
  return imagegen::WritePng(p);
}
