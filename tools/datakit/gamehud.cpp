#include "gamehud.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "fxwriters.h"
#include "statusfx.h"

namespace {

using imagegen::Pixels;

const uint32_t kClear = 0x00000000u;
const uint32_t kEdge = 0xFF101018u;
// Not pure white: the controls load their pictures with opaque white as the clear colour.
const uint32_t kInk = 0xFFF4F4F4u;

// 5 by 7 capitals and digits, one row of five bits per byte, the leftmost bit highest.
const std::map<char, std::vector<uint8_t>>& Letters() {
  static const std::map<char, std::vector<uint8_t>> letters = {
      {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
      {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
      {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
      {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
      {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
      {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
      {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
      {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
      {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
      {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
      {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
      {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
      {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}}, {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
      {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}}, {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
      {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}}, {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
      {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
  };
  return letters;
}

void Fill(Pixels& p, int left, int top, int right, int bottom, uint32_t colour) {
  for (int y = std::max(top, 0); y < bottom && y < static_cast<int>(p.height); ++y)
    for (int x = std::max(left, 0); x < right && x < static_cast<int>(p.width); ++x) p.Set(x, y, colour);
}

// A cell: a two-texel edge around a flat colour.
void Cell(Pixels& p, int left, int top, int right, int bottom, uint32_t colour) {
  Fill(p, left, top, right, bottom, kEdge);
  Fill(p, left + 2, top + 2, right - 2, bottom - 2, colour);
}

// `text` in the largest square dots that fit the rectangle, centred in it.
void Write(Pixels& p, const std::string& text, int left, int top, int right, int bottom, uint32_t colour) {
  const int count = static_cast<int>(text.size());
  const int dot = std::max(1, std::min((right - left) / (6 * count + 1), (bottom - top) / 9));
  const int x0 = left + (right - left - (6 * count - 1) * dot) / 2;
  const int y0 = top + (bottom - top - 7 * dot) / 2;
  for (int i = 0; i < count; ++i) {
    const std::vector<uint8_t>& rows = Letters().at(text[static_cast<size_t>(i)]);
    for (int row = 0; row < 7; ++row)
      for (int column = 0; column < 5; ++column)
        if (rows[static_cast<size_t>(row)] & (0x10 >> column)) {
          const int x = x0 + (6 * i + column) * dot, y = y0 + row * dot;
          Fill(p, x, y, x + dot, y + dot, colour);
        }
  }
}

// A cell with a word on it.
void Labelled(Pixels& p, int left, int top, int right, int bottom, uint32_t colour, const std::string& text) {
  Cell(p, left, top, right, bottom, colour);
  Write(p, text, left + 4, top + 4, right - 4, bottom - 4, kInk);
}

std::string Png(const Pixels& p) { return imagegen::WritePng(p); }

// A word on a clear picture, for the pictures drawn over the match.
std::string WordPicture(uint32_t width, uint32_t height, const std::string& text, uint32_t colour) {
  Pixels p(width, height, kClear);
  Fill(p, 0, static_cast<int>(height) / 4, static_cast<int>(width), static_cast<int>(height) * 3 / 4, 0xC0101018u);
  Write(p, text, 4, static_cast<int>(height) / 4, static_cast<int>(width) - 4, static_cast<int>(height) * 3 / 4,
        colour);
  return Png(p);
}

const uint32_t kWeaponCorners[20][2] = {
    {0, 0},   {88, 80}, {88, 160}, {0, 240},  {88, 320}, {0, 400},  {88, 480},  {88, 560},  {88, 640}, {0, 720},
    {0, 800}, {0, 880}, {176, 80}, {264, 80}, {0, 80},   {352, 80}, {176, 160}, {264, 160}, {0, 160},  {352, 160},
};

std::string WeaponSheet() {
  Pixels p(512, 1024, kClear);
  for (int weapon = 1; weapon <= 20; ++weapon) {
    const int left = static_cast<int>(kWeaponCorners[weapon - 1][0]),
              top = static_cast<int>(kWeaponCorners[weapon - 1][1]);
    Labelled(p, left, top, left + 80, top + 80, 0xFF000000u | static_cast<uint32_t>(weapon * 0x0B3D17 & 0x7F7F7F),
             std::to_string(weapon));
  }
  return Png(p);
}

std::string RespawnSheet() {
  Pixels p(512, 256, kClear);
  Labelled(p, 0, 0, 512, 142, 0xE0283C5Au, "RESPAWN");
  Fill(p, 0, 159, 470, 183, 0xFF50D050u);
  return Png(p);
}

// Tips in columns of eight 512 by 120 cells.
std::string TipSheet(int count, uint32_t width, uint32_t colour) {
  Pixels p(width, 1024, kClear);
  for (int tip = 0; tip < count; ++tip) {
    const int left = 512 * (tip / 8), top = 120 * (tip % 8);
    Labelled(p, left, top, left + 512, top + 120, colour, "TIP " + std::to_string(tip + 1));
  }
  return Png(p);
}

// The kill icons 0 to 4.
std::string BroadcastSheet() {
  Pixels p(256, 128, kClear);
  const int cells[5][2] = {{50, 0}, {0, 0}, {0, 50}, {50, 50}, {100, 0}};
  const uint32_t colours[5] = {0xFF808080u, 0xFFD04040u, 0xFF4060D0u, 0xFF40A0D0u, 0xFFD08030u};
  for (int icon = 0; icon < 5; ++icon)
    Labelled(p, cells[icon][0], cells[icon][1], cells[icon][0] + 50, cells[icon][1] + 50, colours[icon],
             std::to_string(icon));
  return Png(p);
}

std::string IceWarning() {
  Pixels p(256, 256, kClear);
  Labelled(p, 0, 0, 256, 128, 0xC0A0E0FFu, "ICE");
  Labelled(p, 0, 128, 256, 256, 0xC060A0FFu, "ICE");
  return Png(p);
}

// Speed lines along the edges, in two frames.
std::string DashScreen() {
  Pixels p(512, 256, kClear);
  for (int frame = 0; frame < 2; ++frame)
    for (int line = 0; line < 8; ++line) {
      const int y = 16 + line * 28 + frame * 14;
      Fill(p, frame * 256, y, frame * 256 + 40, y + 3, 0x90FFFFFFu);
      Fill(p, frame * 256 + 216, y, frame * 256 + 256, y + 3, 0x90FFFFFFu);
    }
  return Png(p);
}

std::string Disc(uint32_t side, uint32_t inside, uint32_t rim) {
  Pixels p(side, side, kClear);
  const float centre = static_cast<float>(side) / 2.0f - 0.5f, radius = static_cast<float>(side) / 2.0f;
  for (uint32_t y = 0; y < side; ++y)
    for (uint32_t x = 0; x < side; ++x) {
      const float d = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre);
      if (d < radius - 3.0f) {
        p.Set(x, y, inside);
      } else if (d < radius) {
        p.Set(x, y, rim);
      }
    }
  return Png(p);
}

}  // namespace

namespace {

// Clears the texels of the cell at (cell_left, cell_top), drawn 1:1 from the screen point
// (screen_left, screen_top), that lie under the screen rectangle `under`.
void ClearUnder(Pixels& p, int cell_left, int cell_top, int width, int height, int screen_left, int screen_top,
                const HudRect& under) {
  const int left = std::max(under.left, screen_left), right = std::min(under.right, screen_left + width);
  const int top = std::max(under.top, screen_top), bottom = std::min(under.bottom, screen_top + height);
  if (left >= right || top >= bottom) return;
  Fill(p, cell_left + left - screen_left, cell_top + top - screen_top, cell_left + right - screen_left,
       cell_top + bottom - screen_top, kClear);
}

// The portrait frame and the special gauge's fill share the frame's place: both keep
// clear where the item bar's large slot, the booster bar's foot and the HP bar's start lie.
void ClearPortraitWindows(Pixels& p, int cell_left, int cell_top) {
  for (const HudRect& under : PortraitWindows())
    ClearUnder(p, cell_left, cell_top, kHudPortraitWidth, kHudPortraitHeight, 0, kHudPortraitTop, under);
}

// The full sign: a round badge low in its cell, clear of the item bar's large slot,
// with the word on it.
void FullSign(Pixels& p, int left, int top, uint32_t colour) {
  const int cx = left + 42, cy = top + 60, radius = 38;
  for (int y = cy - radius; y <= cy + radius; ++y)
    for (int x = cx - radius; x <= cx + radius; ++x) {
      const double d = std::hypot(x - cx, y - cy);
      if (d <= radius) p.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), d > radius - 3 ? kEdge : colour);
    }
  Write(p, "FULL", cx - 30, cy - 12, cx + 30, cy + 12, kInk);
}

}  // namespace

const std::vector<HudRect>& PortraitWindows() {
  static const std::vector<HudRect> windows = {
      {102, 622, 174, 685},  // the item bar's large slot
      {63, 628, 82, 670},    // the booster bar's foot, 65 to 80 wide, up from 668
      {105, 694, 147, 713},  // the HP bar's start, from 107, 696 to 711 high
  };
  return windows;
}

void PaintHudBoardCells(Pixels& p) {
  Cell(p, 0, 139, 147, 279, 0xE0283850u);  // portrait frame
  ClearPortraitWindows(p, 0, 139);
  for (int level = 1; level <= 10; ++level) {
    const int column = (level - 1) % 5, top = level <= 5 ? 279 : 419;
    Cell(p, 147 * column, top, 147 * (column + 1), top + 140, 0x60202020u);
    Fill(p, 147 * column + 4, top + 136 - 13 * level, 147 * column + 20, top + 136, 0xFFFF9020u);
    ClearPortraitWindows(p, 147 * column, top);
  }
  for (int frame = 0; frame < 3; ++frame)
    FullSign(p, 100 * frame, 570, 0xFFFFD040u - 0x00002020u * static_cast<uint32_t>(frame));
  // The large arm slot's cell starts two texels inside the small slots' cell, whose last
  // two columns lie over the neighbour each small slot is drawn on: those stay clear.
  Cell(p, kSmallSlotCellRight, 0, 780, 92, 0xD0303848u);
  // The small ones stand 68 apart but are 82 wide: each draws its plate as wide as its
  // step, clear of the slot to its right, which it is drawn over.
  Cell(p, 600, 0, 600 + kSmallSlotPlateWidth, 72, 0xD0283040u);
  for (int badge = 0; badge < 4; ++badge)
    Labelled(p, 790 + 21 * badge, 0, 810 + 21 * badge, 22, 0xFF3060C0u, std::to_string(badge + 1));
  // The rounds panel's plate stops short of its right end, where the large arm slot and
  // the counter's icon lie over its place.
  Cell(p, 380, 0, 380 + kRoundsPlateWidth, 48, 0xD0202838u);
  Labelled(p, 520, 0, 590, 44, 0xFF208040u, "INF");
  Labelled(p, 888, 0, 927, 37, 0xFFC08020u, "K");
  for (int d = 0; d < 10; ++d) {
    Write(p, std::to_string(d), 380 + 28 * d, 86, 408 + 28 * d, 117, 0xFFFFE650u);  // counter
    Write(p, std::to_string(d), 620 + 34 * d, 136, 654 + 34 * d, 170, kInk);        // rounds
  }
  Labelled(p, 380, 136, 418, 179, 0xFFD0A020u, "1");  // the leader's rank
  for (int row = 1; row < 8; ++row)
    Labelled(p, 418 + 28 * (row - 1), 136, 446 + 28 * (row - 1), 167, 0xFF607090u, std::to_string(row + 1));
}

std::vector<ZgaNode> HudBoardPictures() {
  return {ZgaFile("weapon.png", WeaponSheet()),
          ZgaFile("Respawn.png", RespawnSheet()),
          ZgaFile("GameTip.png", TipSheet(16, 1024, 0xE0305070u)),
          ZgaFile("PushTip.png", TipSheet(8, 512, 0xE0307050u)),
          ZgaFile("Broadcast.png", BroadcastSheet()),
          ZgaFile("txt_hurryup.png", WordPicture(512, 256, "HURRY UP", 0xFFFFD040u)),
          ZgaFile("txt_timeout.png", WordPicture(512, 256, "TIME OUT", 0xFFFF6040u)),
          ZgaFile("txt_reload.png", WordPicture(128, 64, "RELOAD", kInk))};
}

void WriteHudArchives(const std::string& folder) {
  fxwriters::WriteArchiveFile(folder, "q_e_icemesh.zga",
                              fxwriters::IceMeshArchive({ZgaFile("ice_e_ui.png", IceWarning())}));
  imagegen::TgaOptions tga;
  fxwriters::WriteDataFile(
      folder, "Textures/SceneEffect.zga",
      fxwriters::SceneEffectArchive({ZgaFile("Crush.png", WordPicture(256, 256, "CRUSH", 0xFFFF6030u)),
                                     ZgaFile("Bang.png", WordPicture(256, 256, "BANG", 0xFFFFD030u)),
                                     ZgaFile("Fump.png", WordPicture(256, 256, "FUMP", 0xFF60E060u)),
                                     ZgaFile("critical.png", WordPicture(256, 256, "CRITICAL", 0xFFFF3030u)),
                                     ZgaFile("goodshot.png", WordPicture(256, 256, "GOODSHOT", 0xFF60C0FFu)),
                                     ZgaFile("Dead.tga", imagegen::WriteTga(Pixels(8, 8, 0xFF303038u), tga))}));
  ZgaWriteOptions options;
  options.dot_entries = true;
  fxwriters::WriteArchiveFile(
      folder, "dashscreen.zga",
      ZgaBuildArchive({ZgaDirectory("Effects", {ZgaFile("dashscreen.png", DashScreen())})}, options));
  fxwriters::WriteDataFile(
      folder, "Textures/radar.zga",
      ZgaBuildArchive({ZgaDirectory("Textures", {ZgaFile("radar.png", Disc(256, 0x80204030u, 0xFF60FF90u)),
                                                 ZgaFile("radar_point_red.png", Disc(32, 0xFFFF3030u, 0xFF101018u)),
                                                 ZgaFile("radar_point_blue.png", Disc(32, 0xFF3070FFu, 0xFF101018u))})},
                      options));
}
