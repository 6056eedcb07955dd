#include "gameui.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fxwriters.h"
#include "gamecaptions.h"
#include "gamefactory.h"
#include "gamehud.h"
#include "gameitems.h"
#include "gamepaint.h"
#include "gameresult.h"
#include "gameshop.h"
#include "imagegen.h"
#include "zgawriter.h"

namespace {

using imagegen::Pixels;

using gamecaptions::HoverPressed;
using gamecaptions::Label;
using gamecaptions::Rest;
using gamecaptions::State;
using gamecaptions::Text;
using gamepaint::Box;
using gamepaint::Fill;
using gamepaint::kClear;
using gamepaint::kOutline;

// The state a cell shows, in the order normal, hover, pressed, disabled.
State StateAt(int i) { return static_cast<State>(i); }

// Segments a to g of a seven-segment digit inside the cell.
void Digit(Pixels& p, int left, int top, int width, int height, int digit, uint32_t colour) {
  static const char* const kSegments[10] = {"abcdef", "bc",     "abged", "abgcd",   "fgbc",
                                            "afgcd",  "afgedc", "abc",   "abcdefg", "abcdfg"};
  const int t = std::max(2, width / 8);
  const int l = left + width / 5, r = left + width - width / 5;
  const int tp = top + height / 8, md = top + height / 2, bt = top + height - height / 8;
  for (const char* s = kSegments[digit]; *s != 0; ++s) {
    switch (*s) {
      case 'a':
        Fill(p, l, tp, r, tp + t, colour);
        break;
      case 'b':
        Fill(p, r - t, tp, r, md, colour);
        break;
      case 'c':
        Fill(p, r - t, md, r, bt, colour);
        break;
      case 'd':
        Fill(p, l, bt - t, r, bt, colour);
        break;
      case 'e':
        Fill(p, l, md, l + t, bt, colour);
        break;
      case 'f':
        Fill(p, l, tp, l + t, md, colour);
        break;
      case 'g':
        Fill(p, l, md - t / 2, r, md + t - t / 2, colour);
        break;
    }
  }
}

// Digits 0 to 9 in cells of w x h from (x, y), each cell `step` texels apart.
void DigitRow(Pixels& p, int x, int y, int w, int h, int step, uint32_t colour) {
  for (int d = 0; d < 10; ++d) Digit(p, x + d * step, y, w, h, d, colour);
}

// The same digits ringed dark, for numbers the match shows over the arena and the sky.
void OutlinedDigitRow(Pixels& p, int x, int y, int w, int h, int step, uint32_t colour) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) DigitRow(p, x + dx, y + dy, w, h, step, kOutline);
  DigitRow(p, x, y, w, h, step, colour);
}

void Disc(Pixels& p, int centre_x, int centre_y, int radius, uint32_t colour) {
  for (int y = -radius; y <= radius; ++y)
    for (int x = -radius; x <= radius; ++x)
      if (x * x + y * y <= radius * radius)
        Fill(p, centre_x + x, centre_y + y, centre_x + x + 1, centre_y + y + 1, colour);
}

// The match's marks, each on a dark round badge of the 59-texel cell at (left, top).
void Badge(Pixels& p, int left, int top) {
  Disc(p, left + 29, top + 29, 28, kOutline);
  Disc(p, left + 29, top + 29, 26, 0xE0283850u);
}

// The player's own mark: a figure, head and shoulders.
void PlayerMark(Pixels& p, int left, int top, uint32_t colour) {
  Badge(p, left, top);
  Disc(p, left + 29, top + 20, 9, colour);
  for (int y = 0; y < 16; ++y) {
    const int half = 8 + y;
    Fill(p, left + 29 - std::min(half, 17), top + 33 + y, left + 30 + std::min(half, 17), top + 34 + y, colour);
  }
}

// A team's mark: its flag on a pole.
void TeamMark(Pixels& p, int left, int top, uint32_t colour) {
  Badge(p, left, top);
  Fill(p, left + 17, top + 10, left + 21, top + 50, 0xFFD0D0D8u);  // the pole
  for (int y = 0; y < 22; ++y) {
    const int wave = y < 11 ? y / 3 : (21 - y) / 3;
    Fill(p, left + 21, top + 12 + y, left + 44 + wave, top + 13 + y, colour);
  }
}

std::string Combobox() {
  Pixels p(128, 32, kClear);
  Box(p, 0, 0, 32, 32, 0xFF3C78C8u);   // arrow, normal
  Box(p, 32, 0, 64, 32, 0xFF5A9BF0u);  // arrow, hover
  Box(p, 64, 0, 96, 32, 0xFF28508Cu);  // arrow, pressed
  for (int cell = 0; cell < 3; ++cell)
    for (int row = 0; row < 8; ++row)
      Fill(p, cell * 32 + 8 + row, 12 + row, cell * 32 + 24 - row, 13 + row, 0xFFFFFFFFu);
  Box(p, 96, 0, 128, 32, 0xFFF0EBDCu);  // list frame
  return imagegen::WritePng(p);
}

// The panel fills the top `height` rows of a 1024-texel square.
std::string Panel(uint32_t width, uint32_t height, uint32_t colour) {
  Pixels p(1024, 1024, kClear);
  Fill(p, 0, 0, width, height, colour);
  Fill(p, 0, 0, width, 4, kOutline);
  Fill(p, 0, height - 4, width, height, kOutline);
  for (uint32_t x = 0; x < width; x += 64) Fill(p, x, 4, x + 2, height - 4, 0xFF000000u | (colour & 0x7F7F7F));
  return imagegen::WritePng(p);
}

std::string Tooltip() {
  Pixels p(128, 256, kClear);
  Box(p, 10, 150, 105, 193, 0xE0302820u);
  return imagegen::WritePng(p);
}

// An item tooltip's panel (256 x 325), with the grade icons in 31-texel cells from
// (100, 380), four rows of 4, 3, 4 and 3 grades, and the two fixed icons at (0, 350).
std::string ToolTipPanel(uint32_t colour) {
  Pixels p(256, 512, kClear);
  Fill(p, 0, 0, 256, 325, colour);
  Fill(p, 0, 0, 256, 4, kOutline);
  Fill(p, 0, 321, 256, 325, kOutline);
  Fill(p, 0, 350, 39, 388, 0xFFE6C83Cu);
  const int grades[4] = {4, 3, 4, 3};
  for (int row = 0; row < 4; ++row)
    for (int cell = 0; cell < grades[row]; ++cell) {
      const int left = 100 + 31 * cell, top = 380 + 31 * row;
      Fill(p, left, top, left + 31, top + 31,
           0xFF000000u | static_cast<uint32_t>(0x203040 + 0x101008 * (row * 4 + cell)));
      Box(p, left, top, left + 31, top + 31, kOutline);
    }
  return imagegen::WritePng(p);
}

// The item bar's weapon icons: 62-texel cells every 112 texels across and 62 down,
// each cell in a shade of its own.
std::string WeaponIcons() {
  Pixels p(1024, 1024, kClear);
  for (int top = 0; top + 62 <= 744; top += 62)
    for (int left = 0; left + 62 <= 622; left += 112) {
      Fill(p, left, top, left + 62, top + 62,
           0xFF000000u | static_cast<uint32_t>((left * 0x31 + top * 0x1307) & 0xFFFFFF));
      Box(p, left, top, left + 62, top + 62, kOutline);
    }
  return imagegen::WritePng(p);
}

// Separator at texels 0 to 56, digits 0 to 9 in 56 x 70 cells from x 56.
std::string TimeNumber() {
  Pixels p(1024, 128, kClear);
  Fill(p, 24, 18, 32, 26, 0xFFFFE650u);
  Fill(p, 24, 44, 32, 52, 0xFFFFE650u);
  DigitRow(p, 56, 0, 56, 70, 56, 0xFFFFE650u);
  return imagegen::WritePng(p);
}

// Rows of 56 x 64 digit cells from x 56: y 0 push counts, 64 individual points, 192
// team points; the push badge at (616, 0)-(672, 54).
std::string PointNumber() {
  Pixels p(1024, 256, kClear);
  OutlinedDigitRow(p, 56, 0, 56, 64, 56, kTeamOneInk);
  OutlinedDigitRow(p, 56, 64, 56, 64, 56, 0xFFFEFEFEu);  // not white: white is the colour key
  OutlinedDigitRow(p, 56, 192, 56, 64, 56, kTeamZeroInk);
  Box(p, 616, 0, 672, 54, 0xE0283850u);  // between the two teams' scores
  Text(p, "VS", 616, 0, 672, 54, 0xFFFFE650u, 26);
  return imagegen::WritePng(p);
}

// One-digit sheets: 51 x 51 from y 0, 40 x 40 from y 60 (push goal) and y 100 (point
// goal); the signs at x 400 of those rows; the push badge at (0, 140)-(92, 232).
std::string PushNumber() {
  Pixels p(512, 256, kClear);
  OutlinedDigitRow(p, 0, 0, 51, 51, 51, 0xFFFEFEFEu);
  OutlinedDigitRow(p, 0, 60, 40, 40, 40, kTeamOneInk);
  OutlinedDigitRow(p, 0, 100, 40, 40, 40, kTeamZeroInk);
  Fill(p, 408, 78, 432, 82, kTeamOneInk);
  Fill(p, 408, 118, 432, 122, kTeamZeroInk);
  Box(p, 0, 140, 92, 232, 0xE0283850u);
  Text(p, "VS", 0, 140, 92, 232, 0xFFFFE650u, 40);
  return imagegen::WritePng(p);
}

// A housing wall: a two-texel outline on the side away from the bar, then the housing.
void Wall(Pixels& p, int left, int top, int right, int bottom, bool outline_first, bool across) {
  Fill(p, left, top, right, bottom, kGaugeHousing);
  if (across)
    Fill(p, left, outline_first ? top : bottom - 2, right, outline_first ? top + 2 : bottom, kOutline);
  else
    Fill(p, outline_first ? left : right - 2, top, outline_first ? left + 2 : right, bottom, kOutline);
}

// The gauges' cells: the HP bar (100, 60)-(150, 75) over its empty bar (100, 83)-(150, 98)
// and the BP bar (100, 0)-(115, 50) over (124, 0)-(139, 50); their frames, drawn over the
// bars: the HP frame's middle (159, 200)-(206, 280) and cap (218, 200)-(274, 280), the BP
// frame's middle (0, 80)-(88, 128) and cap (0, 0)-(88, 68). Each frame is a slim housing
// round the bar's track, closed just past the bar's end, and clear everywhere else: the
// middle pieces stretch along the bar, so their walls run the whole cell.
void GaugeCells(Pixels& p) {
  Fill(p, 100, 60, 150, 75, 0xFFE03C3Cu);
  Fill(p, 100, 83, 150, 98, 0xFF402828u);
  Fill(p, 100, 0, 115, 50, 0xFF3C8CE0u);
  Fill(p, 124, 0, 139, 50, 0xFF283040u);
  // HP, across: the track is rows 206 to 224; the cap closes it from column 230.
  for (const GaugeFrameCell& cell :
       {kHpFrameMiddle, GaugeFrameCell{kHpFrameCap.left, 0, kHpTrackEnd + kGaugeWall, 0}}) {
    Wall(p, cell.left, kHpTrackTop - kGaugeWall, cell.right, kHpTrackTop, true, true);
    Wall(p, cell.left, kHpTrackBottom, cell.right, kHpTrackBottom + kGaugeWall, false, true);
  }
  Wall(p, kHpTrackEnd, kHpTrackTop, kHpTrackEnd + kGaugeWall, kHpTrackBottom, false, false);
  // BP, upwards: the track is columns 62 to 84; the cap closes it above row 57.
  for (const GaugeFrameCell& cell :
       {kBpFrameMiddle, GaugeFrameCell{0, kBpTrackEnd - kGaugeWall, 0, kBpFrameCap.bottom}}) {
    Wall(p, kBpTrackLeft - kGaugeWall, cell.top, kBpTrackLeft, cell.bottom, true, false);
    Wall(p, kBpTrackRight, cell.top, kBpFrameMiddle.right, cell.bottom, false, false);
  }
  Wall(p, kBpTrackLeft, kBpTrackEnd - kGaugeWall, kBpTrackRight, kBpTrackEnd, true, true);
}

// The HUD board's cells, then icons (59 x 59 from x 380), the counter panel (557, 196)-(772, 279)
// and the gauges.
}  // namespace

Pixels InGameUIPicture() {
  Pixels p(1024, 1024, kClear);
  PaintHudBoardCells(p);
  GaugeCells(p);
  DrawItemBarCells(p);
  PlayerMark(p, 380, 196, 0xFFFFE650u);  // beside the player's own points
  TeamMark(p, 439, 196, kTeamOneInk);    // beside the second team's count
  TeamMark(p, 498, 196, kTeamZeroInk);   // beside the first team's points
  // The counter panel frames the player's own team's score, which shows through it.
  Fill(p, 557, 196, 772, 279, 0x30FFE650u);
  for (int rim = 0; rim < 4; ++rim) {
    const uint32_t colour = rim == 0 || rim == 3 ? kOutline : 0xFFFFE650u;
    Fill(p, 557 + rim, 196 + rim, 772 - rim, 197 + rim, colour);
    Fill(p, 557 + rim, 278 - rim, 772 - rim, 279 - rim, colour);
    Fill(p, 557 + rim, 196 + rim, 558 + rim, 279 - rim, colour);
    Fill(p, 771 - rim, 196 + rim, 772 - rim, 279 - rim, colour);
  }
  return p;
}

namespace {

std::string InGameUI() { return imagegen::WritePng(InGameUIPicture()); }

}  // namespace

// A row is shown by every screen of the places that pick it and by the screens of places
// that leave the title as it was: the first row by the intro, the avatar selection, the
// result and the event board (the game's name), the lobby's row also by the tutorial a new
// player reaches from the avatar selection (the lobby is where the play starts).
Pixels LocationTitlesPicture() {
  Pixels p(512, 1024, kClear);
  const char* const titles[] = {"Brallox", "Bean factory", "Inventory", "Shop", "Play", "Room", "Tutorial"};
  for (size_t i = 0; i < std::size(kLocationTitleTops); ++i) {
    const int top = kLocationTitleTops[i];
    Box(p, 0, top, 350, top + 106, 0xFF3C5078u + 0x00100804u * static_cast<uint32_t>(i));
    Text(p, titles[i], 0, top + 20, 350, top + 86, 0xFFFFE650u, 40);
  }
  return p;
}

namespace {

// The common frame's pictures: each region a source rectangle of the screens' frame
// names is a flat box, the states of one button in related shades, one below the other,
// each carrying the caption of button `index` of `picture`.
void Button(Pixels& p, int left, int top, int width, int height, int states, uint32_t colour, const char* picture,
            int index) {
  for (int i = 0; i < states; ++i) {
    const int y = top + i * height;
    Box(p, left, y, left + width, y + height, colour + 0x00101010u * i);
    Label(p, picture, index, left, y, left + width, y + height, StateAt(i));
  }
}

std::string GameEnd() {
  Pixels p(512, 256, kClear);
  Box(p, 0, 0, 350, 256, 0xFF283C5Au);
  Text(p, "Quit Brallox?", 0, 60, 350, 110, 0xFFF0F0F0u, 24);
  Button(p, 360, 0, 113, 30, 2, 0xFF3C8C3Cu, "P_gameend.png", 0);   // quit
  Button(p, 360, 60, 113, 30, 2, 0xFF8C3C3Cu, "P_gameend.png", 1);  // cancel
  return imagegen::WritePng(p);
}

std::string Notice() {
  Pixels p(512, 1024, kClear);
  Box(p, 0, 0, 350, 200, 0xFF283C5Au);    // one button
  Box(p, 0, 400, 350, 600, 0xFF2A4660u);  // two buttons
  Button(p, 360, 0, 113, 30, 2, 0xFF3C8C3Cu, "P_notice.png", 0);
  return imagegen::WritePng(p);
}

// The message box's cancel button, and the splash pop-up's two buttons in three states
// each; the area (257, 484)-(511, 511) under the pop-up's text stays clear.
std::string PopButton() {
  Pixels p(512, 512, kClear);
  Button(p, 360, 60, 113, 30, 2, 0xFF8C3C3Cu, "ui_pop_button.png", 1);
  Button(p, 0, 0, 91, 42, 3, 0xFF3C8C3Cu, "ui_pop_button.png", 0);
  Button(p, 91, 0, 91, 42, 3, 0xFF8C3C3Cu, "ui_pop_button.png", 1);
  return imagegen::WritePng(p);
}

// The splash's notice pop-up: 344 by 190.
std::string PopNotice() {
  Pixels p(512, 256, kClear);
  Box(p, 0, 0, 344, 190, 0xFF283C5Au);
  return imagegen::WritePng(p);
}

// The arrow's outline in texels of its cell, from the tip down the left edge, in to the
// tail, down the tail and back up to the arrow's right point. The tip's texel is (0, 15):
// the row above lies outside the edge running from the tip to the right point.
constexpr double kArrow[][2] = {{0, 14.6}, {0, 43}, {7.5, 36}, {12, 46}, {20, 44.5}, {15.5, 34.5}, {24, 34.5}};

bool InArrow(double x, double y) {
  bool inside = false;
  const size_t corners = std::size(kArrow);
  for (size_t i = 0, j = corners - 1; i < corners; j = i++) {
    const double xi = kArrow[i][0], yi = kArrow[i][1], xj = kArrow[j][0], yj = kArrow[j][1];
    if ((yi > y) != (yj > y) && x < xi + (y - yi) * (xj - xi) / (yj - yi)) inside = !inside;
  }
  return inside;
}

// The texel's middle lies in the arrow.
bool ArrowTexel(int x, int y) { return InArrow(x + 0.5, y + 0.5); }

// Inside the arrow and two texels clear of its edge.
bool ArrowFace(int x, int y) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (dx * dx + dy * dy <= 4 && !ArrowTexel(x + dx, y + dy)) return false;
  return true;
}

}  // namespace

Pixels CursorPicture() {
  Pixels p(128, 64, kClear);
  const uint32_t faces[2] = {0xFFF0F0F0u, 0xFFB4C8E6u};  // at rest, pressed
  for (int cell = 0; cell < 2; ++cell)
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 38; ++x)
        if (ArrowTexel(x, y)) p.Set(cell * 60 + x, y, ArrowFace(x, y) ? faces[cell] : kOutline);
  return p;
}

namespace {

std::string Cursor() { return imagegen::WritePng(CursorPicture()); }

}  // namespace

Pixels BottomBarPicture() {
  Pixels p(1024, 512, kClear);
  Button(p, 0, 20, 34, 34, 1, 0xFF5078B4u, "Bottom.png", 0);  // own information, normal
  Box(p, 34, 20, 68, 54, 0xFF6E96D2u);                        // and hover
  Label(p, "Bottom.png", 0, 34, 20, 68, 54, State::kHover);
  Fill(p, 0, 60, 104, 76, 0xFF64C850u);  // level bar
  // The bar's rows (260..426) are clear down to the strip behind the player's own
  // information and the menu (screen y 660 on), so what a screen draws just above it,
  // like the bean factory's progress bar and counters, stays in sight.
  Box(p, 0, 318, 1024, 426, 0xE0202838u);
  // The level bar's light track (screen (182, 710), 104 x 16): the part the bar leaves
  // empty reads as empty, and the dark percentage written across it stays readable.
  Fill(p, 182, 368, 286, 384, 0xFFE6EAF0u);
  // What the three amounts under them are (the screens write the numbers at screen y 741,
  // picture row 399), each in its number's colour.
  const struct {
    const char* word;
    int left;
    uint32_t colour;
  } amounts[] = {{"Coins", 33, 0xFFBEFE97u}, {"Cash", 130, 0xFFFFDC00u}, {"Beans", 238, 0xFFBEFE97u}};
  for (const auto& amount : amounts)
    gamecaptions::LeftText(p, amount.word, amount.left, 384, amount.left + 60, 399, amount.colour, 12);
  // The room draws rows 90 to 256 as its own bar at screen y 602, under the frame's; its
  // chat line is typed at (338, 632), 370 x 21, into this field.
  gamepaint::InputField(p, 338, 120, 708, 141);
  return p;
}

namespace {

std::string BottomBar() { return imagegen::WritePng(BottomBarPicture()); }

std::string TopBar() {
  // The whole picture spans the bar's 106 rows on screen; the bar itself fills the upper
  // 80 rows (screen y 0 to 66), and below it the room's figures show.
  Pixels p(1024, 128, kClear);
  Box(p, 0, 0, 1024, 80, 0xE0202838u);
  return imagegen::WritePng(p);
}

std::string LocationTitles() { return imagegen::WritePng(LocationTitlesPicture()); }

std::string MenuSheet() {
  Pixels p(1024, 256, kClear);
  const uint32_t rows[4] = {0xFF4678B4u, 0xFF64A0DCu, 0xFF2D5A8Cu, 0xFF646464u};  // normal hover pressed disabled
  for (int column = 0; column < 10; ++column)
    for (int row = 0; row < 4; ++row) {
      Box(p, column * 64, row * 64, column * 64 + 64, row * 64 + 64, rows[row]);
      Label(p, "Menu.png", column, column * 64, row * 64, column * 64 + 64, row * 64 + 64, StateAt(row));
    }
  return imagegen::WritePng(p);
}

// The rank marks: a 50 x 50 cell per level 0 to 31 where the screens' level table looks
// them up (1 at (250, 0), 0 under it, 2 to 26 in rows of five, 27 to 31 in the fifth
// row from column 5). Each mark carries its level on a shade of its tier of five, so
// every rank the rows and the messenger show reads apart.
std::string RankMark() {
  Pixels p(512, 256, kClear);
  const uint32_t tiers[7] = {0xFF8C5A3Cu, 0xFFA0A0B4u, 0xFFDCB43Cu, 0xFF3CB48Cu, 0xFF3C78DCu, 0xFFB43CDCu, 0xFFDC3C3Cu};
  for (int level = 0; level <= 31; ++level) {
    const int left = level == 0    ? 250
                     : level == 1  ? 250
                     : level <= 26 ? 50 * ((level - 2) % 5)
                                   : 250 + 50 * (level - 27);
    const int top = level == 0 ? 50 : level == 1 ? 0 : level <= 26 ? 50 * ((level - 2) / 5) : 200;
    const uint32_t shade = level == 0 ? 0xFF646464u : tiers[(level - 1) / 5];
    Fill(p, left + 3, top + 3, left + 47, top + 47, kOutline);
    Fill(p, left + 5, top + 5, left + 45, top + 45, shade);
    Fill(p, left + 5, top + 5, left + 45, top + 12, shade + 0x00282828u);  // a lit edge
    Text(p, level == 0 ? "-" : std::to_string(level), left + 5, top + 9, left + 45, top + 45, 0xFFFFFFFFu, 24);
  }
  return imagegen::WritePng(p);
}

// The bottom bar's grade mark, drawn whole in its 50 x 50 place: a badge of three
// chevrons that reads as the player's rank beside the name and the level bar.
std::string GradeMark() {
  Pixels p(64, 64, kClear);
  Fill(p, 2, 2, 62, 62, kOutline);
  Fill(p, 5, 5, 59, 59, 0xFF3C78DCu);
  Fill(p, 5, 5, 59, 14, 0xFF64A0FFu);  // a lit edge
  for (int chevron = 0; chevron < 3; ++chevron) {
    const int top = 16 + 13 * chevron;
    for (int row = 0; row < 8; ++row) {
      const int y = top + row, half = 7 + row * 2;
      Fill(p, 32 - half, y, 32 - half + 8, y + 1, 0xFFFFE650u);
      Fill(p, 32 + half - 8, y, 32 + half, y + 1, 0xFFFFE650u);
    }
  }
  return imagegen::WritePng(p);
}

std::string OptionsPanel() {
  Pixels p(512, 512, kClear);
  Box(p, 0, 0, 442, 330, 0xFF283C5Au);
  Text(p, "Options", 0, 20, 442, 70, 0xFFFFE650u, 28);
  // The volumes: each bar's name left of its track, where the thumb runs from x 100 to 380.
  const char* const volumes[2] = {"Music", "Effects"};
  for (int i = 0; i < 2; ++i) {
    const int y = 189 + 29 * i;
    Text(p, volumes[i], 10, y, 96, y + 20, 0xFFF0F0F0u, 15);
    Fill(p, 100, y + 8, 396, y + 12, 0xFF101018u);
  }
  Button(p, 0, 340, 113, 30, 2, 0xFF3C8C3Cu, "P_option.png", 0);  // close
  // The mute mark: red where it shows past the toggle drawn over it (three pixels to
  // the right and one below), so a muted toggle reads apart from a sounding one.
  Fill(p, 120, 340, 144, 360, 0xFFC83C3Cu);
  Box(p, 120, 340, 139, 359, 0xFF3CB43Cu);  // the toggle: green, sound on
  Box(p, 150, 340, 166, 360, 0xFFF0F0F0u);  // volume thumb
  return imagegen::WritePng(p);
}

// The four state cells of a button (normal, hover, pressed, disabled), side by side or,
// with `down`, one below the other, each with the caption of button `index` of `picture`.
void StateCells(Pixels& p, int left, int top, int width, int height, uint32_t colour, const char* picture, int index,
                bool down = false) {
  const uint32_t shades[4] = {colour, colour + 0x00202020u, colour - 0x00101010u, 0xFF646464u};
  for (int i = 0; i < 4; ++i) {
    const int x = down ? left : left + i * width, y = down ? top + i * height : top;
    Box(p, x, y, x + width, y + height, shades[i]);
    if (picture != nullptr) Label(p, picture, index, x, y, x + width, y + height, StateAt(i));
  }
}

// The messenger's sheet: the friends panel, the page, action and close buttons, the
// friend row and the online and offline marks.
std::string MessengerSheet() {
  Pixels p(1024, 1024, kClear);
  Box(p, 0, 0, 310, 512, 0xFF283C5Au);
  Text(p, "Friends", 0, 14, 310, 50, 0xFFFFE650u, 24);
  StateCells(p, 320, 0, 26, 26, 0xFF3C78B4u, "Messenger.png", 0);   // previous page
  StateCells(p, 320, 26, 26, 26, 0xFF3C78B4u, "Messenger.png", 1);  // next page
  const uint32_t actions[5] = {0xFFB43C3Cu, 0xFF3CB43Cu, 0xFF3C8CB4u, 0xFFB4963Cu, 0xFF963CB4u};
  for (int i = 0; i < 5; ++i)
    StateCells(p, 320, 60 + 54 * i, 64, 54, actions[i], "Messenger.png", 2 + i);  // delete invite follow info find
  StateCells(p, 320, 330, 56, 56, 0xFF8C3C3Cu, "Messenger.png", 7);               // close
  StateCells(p, 0, 520, 183, 26, 0xFF50648Cu, nullptr, 0);                        // friend row
  Box(p, 0, 560, 24, 584, 0xFF3CDC3Cu);                                           // online
  Box(p, 24, 560, 48, 584, 0xFF787878u);                                          // offline
  return imagegen::WritePng(p);
}

// The user-information panel: one cell for another player, one for the player, and the
// close and add buttons.
std::string UserInfoSheet() {
  Pixels p(1024, 1024, kClear);
  Box(p, 0, 0, 350, 512, 0xFF283C5Au);
  Box(p, 350, 0, 700, 512, 0xFF2A4660u);
  StateCells(p, 0, 520, 113, 30, 0xFF8C3C3Cu, "P_userinfo.png", 0);  // close
  StateCells(p, 0, 550, 113, 30, 0xFF3C8C3Cu, "P_userinfo.png", 1);  // add
  return imagegen::WritePng(p);
}

// The notice pop-up with its close button, and the message window's second button.
std::string MessengerPopup() {
  Pixels p(1024, 512, kClear);
  Box(p, 0, 0, 306, 302, 0xFF283C5Au);
  StateCells(p, 320, 0, 58, 26, 0xFF3C8C3Cu, "ui_pop_messenger.png", 0);
  StateCells(p, 320, 30, 58, 26, 0xFF8C3C3Cu, "ui_pop_messenger.png", 1);
  return imagegen::WritePng(p);
}

// The messenger's dialogs in the common archive: the invitation (with the refuse box and
// its tick), the find dialog (with the OK and cancel cells the dialogs share) and the
// friend request.
std::string InvitingDialog() {
  Pixels p(512, 256, kClear);
  Box(p, 0, 0, 350, 256, 0xFF283C5Au);
  Text(p, "Invitation", 0, 20, 350, 60, 0xFFFFE650u, 22);
  Box(p, 360, 0, 385, 23, 0xFFDCDCDCu);
  Box(p, 360, 30, 385, 53, 0xFF3CB43Cu);
  return imagegen::WritePng(p);
}

std::string FindDialog() {
  Pixels p(512, 256, kClear);
  Box(p, 0, 0, 350, 256, 0xFF283C5Au);
  Text(p, "Find a player", 0, 20, 350, 60, 0xFFFFE650u, 22);
  StateCells(p, 360, 0, 113, 30, 0xFF3C8C3Cu, "P_findFriend.png", 0, true);    // OK
  StateCells(p, 360, 120, 113, 30, 0xFF8C3C3Cu, "P_findFriend.png", 1, true);  // cancel
  return imagegen::WritePng(p);
}

std::string RequestDialog() {
  Pixels p(512, 256, kClear);
  Box(p, 0, 0, 350, 256, 0xFF2A4660u);
  Text(p, "Friend request", 0, 20, 350, 60, 0xFFFFE650u, 22);
  return imagegen::WritePng(p);
}

// ---- the result screen (".\Textures\ResultScene.zga") ----

std::string ResultMap(int map_number) { return imagegen::WriteJpeg(ResultMapBackdrop(map_number)); }

}  // namespace

// The summary's panel on the left (the figure's stage, the player's name and figures)
// and the table's field behind the rows; the two stay apart, so nothing of one lies
// over the other. Across the summary's top runs the field the chat line is typed into,
// at (15, 160), 246 x 20, between the title above it and the medal below.
Pixels ResultBackgroundPicture() {
  Pixels p(1024, 1024, kClear);
  Box(p, 20, 110, 272, 640, 0xFF283C5Au);   // the summary's panel
  Box(p, 276, 196, 992, 566, 0xFF1E2A40u);  // the table
  gamepaint::InputField(p, 15, 160, 261, 180);
  return p;
}

namespace {

std::string ResultBackground() { return imagegen::WritePng(ResultBackgroundPicture()); }

// The table header's column names over the row widgets' places (name at 105, experience
// 195, money 305, points 415, kills 465, total 525, each from the row's left edge).
void TableHeader(Pixels& p, int top, uint32_t colour, bool push) {
  Box(p, 0, top, 710, top + 27, colour);
  struct Column {
    int left, right;
    const char* name;
  };
  const Column normal[] = {{0, 100, "Rank"},     {100, 185, "Player"}, {185, 300, "Exp"},  {300, 410, "Money"},
                           {410, 460, "Points"}, {460, 515, "Kills"},  {515, 600, "Total"}};
  const Column pushed[] = {
      {0, 100, "Team"}, {100, 185, "Player"}, {185, 300, "Exp"}, {300, 410, "Money"}, {440, 560, "Team score"}};
  if (push) {
    for (const Column& c : pushed) Text(p, c.name, c.left, top, c.right, top + 27, 0xFFFFFFFFu, 15);
  } else {
    for (const Column& c : normal) Text(p, c.name, c.left, top, c.right, top + 27, 0xFFFFFFFFu, 15);
  }
}

std::string RankWord(int rank) {
  static const char* const kSuffix[7] = {"", "st", "nd", "rd", "th", "th", "th"};
  return std::to_string(rank) + kSuffix[rank];
}

}  // namespace

// The sheet of the rows, titles, medals, badges and digits, at the cells the screen
// and its rows address. The rows are dark so their white figures read; the local
// player's highlight is a frame round the row, not a veil over it.
Pixels ResultButtonsPicture() {
  Pixels p(1024, 1024, kClear);
  Box(p, 0, 0, 710, 50, 0xFF34466Au);     // a row
  Fill(p, 0, 52, 747, 106, 0xFFFFDC50u);  // the local player's highlight: a frame
  Fill(p, 4, 56, 743, 102, kClear);
  Box(p, 0, 110, 710, 272, 0xFF2D4678u);  // team boxes
  Box(p, 0, 280, 710, 442, 0xFF783238u);
  TableHeader(p, 453, 0xFF3C5078u, false);  // headers
  TableHeader(p, 484, 0xFF503C78u, true);
  Box(p, 0, 520, 710, 690, 0xFF2D4678u);  // push team boxes
  Box(p, 0, 690, 710, 860, 0xFF783238u);
  static const int kEdges[11] = {0, 56, 112, 168, 224, 280, 336, 389, 448, 504, 560};
  for (int d = 0; d < 10; ++d) {
    Digit(p, kEdges[d], 860, kEdges[d + 1] - kEdges[d], 64, d, 0xFF3C64DCu);  // team 0
    Digit(p, kEdges[d], 924, kEdges[d + 1] - kEdges[d], 64, d, 0xFFDC3C3Cu);  // team 1
  }
  Box(p, 560, 860, 684, 910, 0xFFFFC800u);  // the win badge
  Text(p, "WIN", 560, 860, 684, 910, 0xFFFFFFFFu, 30);
  for (int k = 0; k < 6; ++k) {  // the rows' rank titles 1 to 6
    Box(p, 750 + 30 * k, 0, 780 + 30 * k, 30, k == 0 ? 0xFFDCB43Cu : 0xFF5078B4u);
    Text(p, std::to_string(k + 1), 750 + 30 * k, 0, 780 + 30 * k, 30, 0xFFFFFFFFu, 20);
  }
  const char* const outcomes[3] = {"Won", "Lost", "Draw"};  // rows: won, lost, draw
  const uint32_t outcome_colours[3] = {0xFF3CB43Cu, 0xFFB43C3Cu, 0xFF969696u};
  for (int k = 0; k < 3; ++k) {
    Box(p, 750 + 64 * k, 30, 814 + 64 * k, 68, outcome_colours[k]);
    Text(p, outcomes[k], 750 + 64 * k, 30, 814 + 64 * k, 68, 0xFFFFFFFFu, 18);
  }
  Box(p, 942, 30, 1006, 53, 0xFFFFDC00u);  // level up
  Text(p, "Level up", 942, 30, 1006, 53, 0xFF202020u, 14);
  Button(p, 750, 70, 113, 30, 3, 0xFF3C8C3Cu, "Result_btn.png", 0);  // continue: normal, hover, pressed
  // The grade medals: a disc in the cell's left part, so the medal stays clear of the
  // table header that the cell's right edge reaches, and in its lower part, below the
  // chat field that crosses the cell's upper rows. The screen draws the cell's 112 rows
  // 125 high: the disc is flattened by as much, to show round.
  for (int g = 0; g < 3; ++g) {
    const uint32_t metal[3] = {0xFFB4783Cu, 0xFFC8C8D2u, 0xFFF0C83Cu};
    const int cx = 750 + 48, cy = 160 + 112 * g + 85, rx = 28, ry = 25;
    for (int y = -ry; y <= ry; ++y)
      for (int x = -rx; x <= rx; ++x) {
        const double reach = static_cast<double>(x * x) / (rx * rx) + static_cast<double>(y * y) / (ry * ry);
        if (reach <= 1) p.Set(cx + x, cy + y, reach >= 0.8 ? kOutline : metal[g]);
      }
    Text(p, g == 0 ? "Good" : g == 1 ? "Great" : "Super", cx - 24, cy - 10, cx + 24, cy + 10, 0xFF202020u, 14);
  }
  const int avatar_tops[9] = {70, 106, 142, 178, 214, 250, 286, 322, 358};
  for (int i = 0; i < 9; ++i) Box(p, 916, avatar_tops[i], 952, avatar_tops[i] + 35, 0xFF8C50B4u);
  Box(p, 952, 70, 988, 105, 0xFF50B4B4u);  // item icons
  Box(p, 952, 106, 988, 141, 0xFFB4B450u);
  // The summary's titles: ranks 1 to 6, then won, lost and draw.
  const int title_cells[9][2] = {{740, 572}, {740, 644}, {740, 716}, {882, 572}, {882, 644},
                                 {882, 716}, {740, 500}, {882, 500}, {740, 788}};
  // Each title is a banner in the cell's upper rows, clear of the chat field that the
  // screen runs across the cell's rows 33 to 53.
  for (int k = 0; k < 9; ++k) {
    const int x = title_cells[k][0], y = title_cells[k][1];
    Box(p, x, y, x + 141, y + 30, k < 6 ? (k == 0 ? 0xFFDCB43Cu : 0xFF5078B4u) : outcome_colours[k - 6]);
    Text(p, k < 6 ? RankWord(k + 1) : outcomes[k - 6], x, y, x + 141, y + 30, 0xFFFFFFFFu, 24);
  }
  return p;
}

namespace {

std::string ResultButtons() { return imagegen::WritePng(ResultButtonsPicture()); }

// The figure's stage inside the summary: clear above, a lit floor under the figure.
std::string ResultFigureBack() {
  Pixels p(256, 512, kClear);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 256; ++x) {
      const float dx = (x - 128) / 110.0f, dy = (y - 430) / 40.0f;
      if (dx * dx + dy * dy <= 1) p.Set(x, y, 0xFF46648Cu);
    }
  return imagegen::WritePng(p);
}

}  // namespace

// The bingo board: the backdrop, numbers 1 to 3 and the hover (the fourth cell) in the
// row at 870, the same on a completed line in the row at 935 with the pressed cell
// at its fourth place, and the countdown's digits 0 to 9 in cells of 80 at 780.
Pixels BingoBoardPicture() {
  Pixels p(1024, 1024, kClear);
  // The board covers the result table behind it: an opaque field with the board, its
  // title and the comment's panel.
  Fill(p, 0, 0, 1024, 768, 0xFF1E2A40u);
  Box(p, 150, 190, 520, 560, 0xFFF0E6C8u);
  // The title heads the board's right side, clear of the chat's lines and field on the left.
  Text(p, "Event board: pick a cell", 560, 200, 1000, 245, 0xFFFFE650u, 26);
  // The comment stands at the bottom right of its rectangle (620, 230)-(970, 330) and the
  // prize line at the bottom of its column (620, 242)-(728, 342): the panel is the band
  // that holds their last two lines with a margin, and ends above the countdown at (568,
  // 352). Its mid tone lets both the black comment and the amber prize line read.
  Box(p, 608, 298, 982, 350, 0xFF506C8Au);
  // The chat line is typed over the board as over the result: the same field under it.
  gamepaint::InputField(p, 15, 160, 261, 180);
  for (int n = 1; n <= 3; ++n) {
    Box(p, 65 * n - 65, 870, 65 * n, 935, 0xFF5078B4u);
    Digit(p, 65 * n - 65, 870, 65, 65, n, 0xFFFEFEFEu);
    Box(p, 65 * n - 65, 935, 65 * n, 1000, 0xFFDC8C3Cu);
    Digit(p, 65 * n - 65, 935, 65, 65, n, 0xFFFEFEFEu);
  }
  Box(p, 195, 870, 260, 935, 0xFFA0C8F0u);   // hover
  Box(p, 195, 935, 260, 1000, 0xFF3C64A0u);  // pressed
  for (int d = 0; d < 10; ++d) {
    Box(p, 80 * d, 780, 80 * d + 80, 860, 0xFFFFDC50u);
    Digit(p, 80 * d, 780, 80, 80, d, 0xFF202020u);
  }
  return p;
}

namespace {

std::string BingoBoard() { return imagegen::WritePng(BingoBoardPicture()); }

// ---- the tutorial picture book (".\Textures\Tutorial.zga") ----

// One page of the book: its title, the keys (or mouse buttons) it teaches, drawn as key
// caps in the picture, and two lines of words under it.
struct TutorialPageText {
  const char* title;
  std::vector<const char*> keys;
  const char* line1;
  const char* line2;
};

const TutorialPageText kTutorialPages[8] = {
    {"Move", {"W", "A", "S", "D"}, "W, A, S and D walk your robot.", "Move the mouse to turn and aim."},
    {"Punch", {"Left click"}, "Punch with the left mouse button:", "break cubes and knock rivals away."},
    {"Shoot", {"Right click"}, "The right mouse button fires a shot", "that reaches rivals from afar."},
    {"Boost", {"Space"}, "Hold Space to dash while the blue", "gauge lasts; it fills up again."},
    {"Arms", {"1", "2", "3"}, "1, 2 and 3 pick the arm of your item bar.", "Hold Tab to see the bar's slots."},
    {"Items and specials", {"E", "F"}, "E uses the item you picked up.", "F fires your special once it is ready."},
    {"Camera and radar", {"C", "Q"}, "Hold C to look behind you.", "Q opens the radar with every player."},
    {"Win the match",
     {"1st"},
     "Score the most points before the clock ends;",
     "in push games, push cubes to your goal."},
};

// A key cap: a raised light box with the key's name.
void KeyCap(Pixels& p, int left, int top, int width, const char* key) {
  Fill(p, left + 3, top + 5, left + width + 3, top + 61, 0xFF50463Cu);  // its shadow
  Box(p, left, top, left + width, top + 56, 0xFFF5F0E6u);
  Fill(p, left + 2, top + 44, left + width - 2, top + 54, 0xFFD2CDC3u);
  Text(p, key, left, top, left + width, top + 44, 0xFF283C5Au, 26);
}

// A page, 639 x 361: a framed picture of the keys over the page's words.
std::string TutorialPage(int number) {
  const TutorialPageText& page = kTutorialPages[number - 1];
  Pixels p(1024, 512, kClear);
  Box(p, 0, 0, 639, 361, 0xFFF0E6C8u);
  Text(p, std::to_string(number) + " / 8   " + page.title, 20, 14, 619, 54, 0xFF3C5078u, 30);
  Box(p, 60, 64, 579, 246, 0xFF8CAAC8u);  // the picture
  int total = 0;
  for (const char* key : page.keys) total += std::max(64, 18 * static_cast<int>(std::string(key).size()) + 30) + 16;
  int x = 320 - (total - 16) / 2;
  for (const char* key : page.keys) {
    const int width = std::max(64, 18 * static_cast<int>(std::string(key).size()) + 30);
    KeyCap(p, x, 126, width, key);
    x += width + 16;
  }
  Text(p, page.line1, 20, 262, 619, 298, 0xFF283040u, 22);
  Text(p, page.line2, 20, 302, 619, 338, 0xFF283040u, 22);
  return imagegen::WritePng(p);
}

// The page buttons' hover and pressed cells: previous at x 0, next at x 73.
std::string TutorialButtons() {
  Pixels p(256, 256, kClear);
  for (int column = 0; column < 2; ++column) {
    Box(p, 73 * column, 0, 73 * column + 73, 73, 0xFF64A0DCu);  // hover
    Label(p, "Tutorial_btn.png", column, 73 * column, 0, 73 * column + 73, 73, State::kHover);
    Box(p, 73 * column, 73, 73 * column + 73, 143, 0xFF2D5A8Cu);  // pressed
    Label(p, "Tutorial_btn.png", column, 73 * column, 73, 73 * column + 73, 143, State::kPressed);
  }
  return imagegen::WritePng(p);
}

// The book's backdrop, with the page buttons' rest looks where they stand (406, 546) and
// (546, 546): the buttons have no picture of their own at rest.
std::string TutorialBackground() {
  Pixels p(1024, 1024, kClear);
  Fill(p, 0, 0, 1024, 768, 0xFF46506Eu);
  Fill(p, 0, 0, 1024, 4, kOutline);
  Fill(p, 0, 764, 1024, 768, kOutline);
  Box(p, 181, 186, 840, 567, 0xFF5A4632u);  // the book's cover behind the page
  for (int column = 0; column < 2; ++column)
    Rest(p, "Tutorial_btn.png", column, 406 + 140 * column, 546, 73, 73, 0xFF3C78B4u);
  return imagegen::WritePng(p);
}

// The inventory's background: the window at the top with the rest looks of the tabs,
// delete and page buttons (they have no picture of their own), and below it (rows 800
// to 922) the back-to-room button's normal and pressed pictures at x 0 and 380.
std::string InventoryBackground() {
  Pixels p(1024, 1024, kClear);
  Fill(p, 0, 0, 1024, 768, 0xFF2D3C50u);
  Box(p, 30, 100, 994, 360, kOutline);
  Box(p, 630, 515, 870, 590, kOutline);
  for (int k = 0; k < 5; ++k) Rest(p, "Inven_btn.png", k, 127 + 130 * k, 111, 129, 42, 0xFF3C5A78u);
  Rest(p, "Inven_btn.png", 5, 777, 111, 129, 42, 0xFF783C5Au);
  Rest(p, "Inven_btn.png", 6, 456, 331, 114, 30, 0xFF783232u);
  Rest(p, "Inven_btn.png", 7, 402, 328, 36, 32, 0xFF5A7A3Cu);
  Rest(p, "Inven_btn.png", 8, 587, 328, 36, 32, 0xFF5A7A3Cu);
  Fill(p, 0, 800, 190, 922, 0xFF3C6E46u);
  Label(p, "Inven_bg.png", 0, 0, 800, 190, 922, State::kNormal);
  Fill(p, 380, 800, 570, 922, 0xFF285032u);
  Label(p, "Inven_bg.png", 0, 380, 800, 570, 922, State::kPressed);
  return imagegen::WritePng(p);
}

// The back-to-room button's hover picture at (190, 800).
std::string InventoryBackHover() {
  Pixels p(1024, 1024, kClear);
  Fill(p, 190, 800, 380, 922, 0xFF5A9664u);
  Label(p, "Inven_bg.png", 0, 190, 800, 380, 922, State::kHover);
  return imagegen::WritePng(p);
}

// The inventory's buttons and marks: the five item tabs (hover and pressed rows from x
// 129), the present tab, delete, the page arrows, the three marks and the item-bar frames.
std::string InventoryButtons() {
  Pixels p(1024, 256, kClear);
  for (int k = 0; k < 5; ++k) HoverPressed(p, "Inven_btn.png", k, 129 * (k + 1), 0, 129, 42, 0xFF5078A0u);
  HoverPressed(p, "Inven_btn.png", 5, 645, 110, 129, 42, 0xFFA05078u);
  HoverPressed(p, "Inven_btn.png", 6, 80, 90, 114, 30, 0xFFA03C3Cu);
  HoverPressed(p, "Inven_btn.png", 7, 0, 90, 36, 32, 0xFF78A050u);
  HoverPressed(p, "Inven_btn.png", 8, 36, 90, 36, 32, 0xFF78A050u);
  Fill(p, 340, 90, 440, 124, 0xFF3CA03Cu);
  Text(p, "Equipped", 340, 90, 440, 124, 0xFFFFFFFFu, 16);
  Fill(p, 340, 124, 440, 158, 0xFFC8A03Cu);
  Text(p, "Upgrading", 340, 124, 440, 158, 0xFFFFFFFFu, 16);
  Fill(p, 340, 158, 440, 192, 0xFF787878u);
  Text(p, "Expired", 340, 158, 440, 192, 0xFFFFFFFFu, 16);
  for (int k = 0; k < 3; ++k) Box(p, 70 + 70 * k, 160, 135 + 70 * k, 212, 0xFFDCDCDCu);
  return imagegen::WritePng(p);
}

// The present panel: the choice layout at the top, the plain one from row 500, each with
// the rest looks of its accept and decline buttons; their hover and pressed cells and
// the ticked check box from x 360.
std::string PresentPanel() {
  Pixels p(512, 1024, kClear);
  Fill(p, 0, 0, 350, 450, 0xFF503C64u);
  Fill(p, 0, 500, 350, 950, 0xFF3C5064u);
  for (int top : {0, 500})
    for (int j = 0; j < 2; ++j)
      Rest(p, "P_Present.png", j, 45 + 135 * j, top + 325, 113, 30, j == 0 ? 0xFF3CA03Cu : 0xFFA03C3Cu);
  HoverPressed(p, "P_Present.png", 0, 360, 0, 113, 30, 0xFF3CA03Cu);
  HoverPressed(p, "P_Present.png", 1, 360, 60, 113, 30, 0xFFA03C3Cu);
  Fill(p, 480, 0, 504, 23, 0xFFF0F0F0u);
  return imagegen::WritePng(p);
}

// The use-item panel with the rest looks of its use and close buttons, and their hover
// and pressed cells from x 360.
std::string ConsumablePanel() {
  Pixels p(512, 512, kClear);
  Fill(p, 0, 0, 350, 375, 0xFF645032u);
  for (int j = 0; j < 2; ++j)
    Rest(p, "P_Consumable.png", j, 45 + 135 * j, 325, 113, 30, j == 0 ? 0xFF3CA03Cu : 0xFFA03C3Cu);
  HoverPressed(p, "P_Consumable.png", 0, 360, 0, 113, 30, 0xFF3CA03Cu);
  HoverPressed(p, "P_Consumable.png", 1, 360, 60, 113, 30, 0xFFA03C3Cu);
  return imagegen::WritePng(p);
}

// The common archive's pictures, with `rank_mark` as "rankmark.png".
std::vector<ZgaNode> CommonPictures(const std::string& rank_mark) {
  return {ZgaFile("Combobox.png", Combobox()),
          ZgaFile("ui_pop_notice.png", PopNotice()),
          ZgaFile("changeScene.png", Panel(1024, 647, 0xFF46326Eu)),
          ZgaFile("changeScene1.png", Panel(1024, 524, 0xFF32466Eu)),
          ZgaFile("P_gameend.png", GameEnd()),
          ZgaFile("P_notice.png", Notice()),
          ZgaFile("ui_pop_button.png", PopButton()),
          ZgaFile("cursor.png", Cursor()),
          ZgaFile("Bottom.png", BottomBar()),
          ZgaFile("Top.png", TopBar()),
          ZgaFile("Top2.png", LocationTitles()),
          ZgaFile("Menu.png", MenuSheet()),
          ZgaFile("rankmark.png", rank_mark),
          ZgaFile("P_option.png", OptionsPanel()),
          ZgaFile("P_Inviting.png", InvitingDialog()),
          ZgaFile("P_findFriend.png", FindDialog()),
          ZgaFile("P_addFriend.png", RequestDialog()),
          ZgaFile("Factory_pop.png", FactoryPanelPicture())};
}

}  // namespace

int WriteUIArchives(const std::string& folder) {
  // Screens ask for the common pictures by the bare name and by ".\Textures\" and the
  // name: the archive holds them at its top and again in its folder "Textures". The two
  // differ in the rank mark alone: the frame draws the bare name's picture whole, one
  // mark, while the rows, the messenger and the result screen cut their level's cell from
  // the folder's sheet.
  std::vector<ZgaNode> top = CommonPictures(GradeMark());
  top.push_back(ZgaDirectory("Textures", CommonPictures(RankMark())));
  fxwriters::WriteDataArchive(folder, "Textures/commons.zga", top);
  fxwriters::WriteTextureArchive(
      folder, "messenger.zga",
      {ZgaFile("Messenger.png", MessengerSheet()), ZgaFile("P_userinfo.png", UserInfoSheet()),
       ZgaFile("ui_pop_messenger.png", MessengerPopup())});
  fxwriters::WriteTextureArchive(
      folder, "shop.zga",
      {ZgaFile("tooltip.png", Tooltip()), ZgaFile("Tip_shop.png", ToolTipPanel(0xFF283C5Au)),
       ZgaFile("shop_weapon_001.png", WeaponIcons()), ZgaFile("Shop_bg.png", ShopBackground()),
       ZgaFile("Shop_btn.png", ShopButtons()), ZgaFile("P_buy.png", ShopBuyWindow()),
       ZgaFile("P_itemConfirm.png", ShopQuestion("P_itemConfirm.png", 0xFF283C5Au, 52, 182, 257)),
       ZgaFile("P_itemConflict.png", ShopQuestion("P_itemConflict.png", 0xFF5A3C28u, 48, 178, 277)),
       ZgaFile("P_shop.png", ShopPanels())});
  fxwriters::WriteTextureArchive(
      folder, "inventory.zga",
      {ZgaFile("Tip_inven.png", ToolTipPanel(0xFF285A3Cu)), ZgaFile("Inven_bg.png", InventoryBackground()),
       ZgaFile("Inven_Inven_bgbtn.png", InventoryBackHover()), ZgaFile("Inven_btn.png", InventoryButtons()),
       ZgaFile("P_Present.png", PresentPanel()), ZgaFile("P_Consumable.png", ConsumablePanel()),
       ZgaFile("shop_weapon_001.png", WeaponIcons())});
  std::vector<ZgaNode> in_game = {ZgaFile("ingameui.png", InGameUI()),
                                  ZgaFile("time_number.png", TimeNumber()),
                                  ZgaFile("point_number.png", PointNumber()),
                                  ZgaFile("push_number.png", PushNumber()),
                                  ZgaFile("BlueFlag.png", imagegen::WritePng(imagegen::Pixels(16, 16, 0xFF2040FFu))),
                                  ZgaFile("RedFlag.png", imagegen::WritePng(imagegen::Pixels(16, 16, 0xFFFF2020u)))};
  for (ZgaNode& icon : ItemIconFiles()) in_game.push_back(std::move(icon));
  for (ZgaNode& picture : HudBoardPictures()) in_game.push_back(std::move(picture));
  fxwriters::WriteTextureArchive(folder, "ingameui.zga", std::move(in_game));
  fxwriters::WriteTextureArchive(
      folder, "ResultScene.zga",
      {ZgaFile("ui_result_map_temple.jpg", ResultMap(2)), ZgaFile("ui_result_map_treasure.jpg", ResultMap(5)),
       ZgaFile("ui_result_map_ghost.jpg", ResultMap(8)), ZgaFile("ui_result_map_ice.jpg", ResultMap(11)),
       ZgaFile("ui_result_map_toy.jpg", ResultMap(14)), ZgaFile("Result_bg.png", ResultBackground()),
       ZgaFile("Result_btn.png", ResultButtons()), ZgaFile("ui_result.png", ResultFigureBack()),
       ZgaFile("ui_bingoBg.png", BingoBoard())});
  std::vector<ZgaNode> tutorial = {ZgaFile("Tutorial_back.png", TutorialBackground()),
                                   ZgaFile("Tutorial_btn.png", TutorialButtons())};
  for (int page = 1; page <= 8; ++page) {
    char name[32];
    snprintf(name, sizeof(name), "Tutorial_%03d.png", page);
    tutorial.push_back(ZgaFile(name, TutorialPage(page)));
  }
  fxwriters::WriteTextureArchive(folder, "Tutorial.zga", tutorial);
  // The archive a control opens when given no archive name; the screens name no picture
  // of it yet, so it holds none.
  fxwriters::WriteDataArchive(folder, "UI/common.zga", {});
  return 8;
}
