#include "gameroom.h"

#include <algorithm>
#include <string>

#include "fxwriters.h"
#include "gamecaptions.h"
#include "gamepaint.h"
#include "gametexts.h"
#include "imagegen.h"
#include "zgawriter.h"

namespace {

using imagegen::Pixels;

const uint32_t kEdge = 0xFF141820u;

// A cell of `colour` with a one-texel edge; cells that touch stay told apart.
void Cell(Pixels& p, int left, int top, int right, int bottom, uint32_t colour) {
  for (int y = std::max(top, 0); y < std::min(bottom, static_cast<int>(p.height)); ++y)
    for (int x = std::max(left, 0); x < std::min(right, static_cast<int>(p.width)); ++x) {
      const bool edge = x == left || y == top || x == right - 1 || y == bottom - 1;
      p.Set(x, y, edge ? kEdge : colour);
    }
}

using gamecaptions::Label;
using gamecaptions::State;

// Four states side by side from `left`: normal, hover, pressed, disabled, each with the
// caption of button `index` of the sheet.
void States(Pixels& p, int left, int top, int width, int height, uint32_t colour, int index) {
  const uint32_t shades[4] = {colour, colour + 0x00202020u, colour - 0x00181818u, 0xFF6E6E6Eu};
  for (int i = 0; i < 4; ++i) {
    Cell(p, left + i * width, top, left + (i + 1) * width, top + height, shades[i]);
    Label(p, "Room_btn.png", index, left + i * width, top, left + (i + 1) * width, top + height, static_cast<State>(i));
  }
}

// A seat's mark at a figure's feet, which stand at the middle of the cell's foot: the
// front half of a flat ring round them, and `word` low at the ring's right end. Above
// the ring's middle the cell stays clear, so the mark, drawn over the figure, crosses
// it only at its feet.
void SeatMark(Pixels& p, int left, int top, int right, int bottom, uint32_t colour, const std::string& word) {
  constexpr int kWordWidth = 46, kRing = 3;
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  const double rx = (right - left) / 2.0 - 1, ry = (bottom - top) / 2.0 - 1;
  auto reach = [&](int x, int y, double shrink) {
    const double dx = (x + 0.5 - cx) / (rx - shrink), dy = (y + 0.5 - cy) / (ry - shrink);
    return dx * dx + dy * dy;
  };
  for (int y = static_cast<int>(cy); y < bottom; ++y)
    for (int x = left; x < right - kWordWidth; ++x)
      if (reach(x, y, 0) <= 1 && reach(x, y, kRing) >= 1) p.Set(x, y, colour);
  gamecaptions::Text(p, word, right - kWordWidth, static_cast<int>(cy), right - 1, bottom, 0xFFFFFFF0u, 13);
}

// A captioned cell of the sheet in one state.
void StateCell(Pixels& p, int left, int top, int right, int bottom, uint32_t colour, int index, State state) {
  Cell(p, left, top, right, bottom, colour);
  Label(p, "Room_btn.png", index, left, top, right, bottom, state);
}

// The backdrop, with the rest looks of the inventory and invitation buttons, which have
// no picture of their own at rest.
std::string Background() {
  Pixels p(1024, 768, 0);
  Cell(p, 0, 0, 1024, 768, 0xFF2E3C5Au);
  Cell(p, 380, 360, 650, 470, 0xFF3C4A6Eu);  // the room's middle: title, map and chat
  // The right half's seats (slots 3 to 5) on a panel as the left half's are on theirs;
  // the left one changes with the mode, this one stands for the other side in both.
  Cell(p, 654, 80, 1024, 592, 0xFF465A50u);
  StateCell(p, 438, 291, 510, 343, 0xFF3C6EAAu, 2, State::kNormal);
  StateCell(p, 515, 291, 587, 343, 0xFF4C6EAAu, 3, State::kNormal);
  return imagegen::WritePng(gamepaint::StretchedToSquare(p));
}

std::string ButtonSheet() {
  Pixels p(1024, 512, 0);
  for (int frame = 0; frame < 3; ++frame) {
    Cell(p, 110 * frame, 0, 110 * frame + 110, 110, 0xC0505050u + 0x00181818u * frame);        // closed marker
    Cell(p, 330 + 110 * frame, 0, 440 + 110 * frame, 110, 0xE0DCB43Cu - 0x00181818u * frame);  // away icon
  }
  Cell(p, 660, 0, 807, 92, 0xF0FAFAFAu);  // speech bubble
  for (int state = 0; state < 3; ++state) {
    StateCell(p, 810, 20 * state, 829, 20 * state + 18, 0xFF3C8CDCu + 0x00101010u * state, 6, State(state));  // info
    StateCell(p, 830, 20 * state, 849, 20 * state + 18, 0xFFDC3C3Cu + 0x00101010u * state, 7, State(state));  // kick
  }
  States(p, 0, 110, 210, 120, 0xFF3CA050u, 0);  // ready
  States(p, 0, 230, 210, 120, 0xFFDC8C28u, 1);  // start
  for (int row = 0; row < 2; ++row) {           // inventory, invitation
    StateCell(p, 0, 350 + 52 * row, 72, 402 + 52 * row, 0xFF5A8CC8u + 0x00100000u * row, 2 + row, State::kHover);
    StateCell(p, 72, 350 + 52 * row, 144, 402 + 52 * row, 0xFF3C6EAAu + 0x00100000u * row, 2 + row, State::kPressed);
  }
  for (int mode = 0; mode < 2; ++mode)
    for (int state = 0; state < 3; ++state)
      StateCell(p, 150 + 60 * mode, 350 + 30 * state, 208 + 60 * mode, 379 + 30 * state,
                0xFF6E50B4u + 0x00141414u * state, 4 + mode, State(state));
  SeatMark(p, 270, 350, 440, 382, 0xFFF0C83Cu, "Master");
  SeatMark(p, 270, 382, 440, 414, 0xFF50C850u, "Ready");
  return imagegen::WritePng(p);
}

std::string SlotPanels() {
  Pixels p(1024, 512, 0);
  // Each panel fills the seats' column (up to x 380 of its 450); the rest stays clear so
  // the room's middle, where the panel's frame reaches, shows its buttons.
  Cell(p, 0, 0, 380, 512, 0xFF284678u);    // team mode
  Cell(p, 450, 0, 830, 512, 0xFF465A50u);  // each for himself
  return imagegen::WritePng(p);
}

// The map's row names the map in the lobby's words: normal maps in the rows the room
// looks them up by (map index to row), push maps 2 to 4 in the column at 244.
std::string MapRows() {
  Pixels p(512, 1024, 0);
  const int map_of_row[13] = {1, 2, 4, 11, 12, 13, 5, 6, 8, 9, 10, 14, 15};
  for (int row = 0; row < 13; ++row) {
    Cell(p, 0, 58 * row, 183, 58 * row + 58, 0xFF3C5078u + 0x00080C04u * row);
    const std::string name = GameText("Lobby", "MapName" + std::to_string(map_of_row[row]));
    gamecaptions::Text(p, name, 0, 58 * row, 183, 58 * row + 58, 0xFFF0F0F0u, 18);
  }
  for (int row = 1; row < 4; ++row) {
    Cell(p, 244, 58 * row, 427, 58 * row + 58, 0xFF78503Cu + 0x00040C08u * row);
    const std::string name = GameText("Lobby", "MapName" + std::to_string(15 + row));
    gamecaptions::Text(p, name, 244, 58 * row, 427, 58 * row + 58, 0xFFF0F0F0u, 18);
  }
  return imagegen::WritePng(p);
}

std::string MapPanel() {
  Pixels p(1024, 512, 0);
  Cell(p, 0, 0, 534, 464, 0xFF283C5Au);
  Cell(p, 210, 382, 323, 412, 0xFF2D962Du);  // OK at rest
  Label(p, "P_Mapselect.png", 0, 210, 382, 323, 412, State::kNormal);
  Cell(p, 610, 0, 723, 30, 0xFF3CB43Cu);  // OK, hover
  Label(p, "P_Mapselect.png", 0, 610, 0, 723, 30, State::kHover);
  Cell(p, 610, 30, 723, 60, 0xFF2D8C2Du);  // OK, pressed
  Label(p, "P_Mapselect.png", 0, 610, 30, 723, 60, State::kPressed);
  return imagegen::WritePng(p);
}

std::string MapPictures() {
  Pixels p(1024, 1024, 0);
  for (int row = 0; row < 6; ++row) {
    Cell(p, 0, 80 * row, 420, 80 * row + 80, 0xFF505A78u + 0x00100804u * row);  // banners
    for (int column = 0; column < 3; ++column)
      Cell(p, 430 + 130 * column, 160 * row, 556 + 130 * column, 160 * row + 157,
           0xFF466E50u + 0x00081008u * row + 0x00200000u * column);
  }
  for (int column = 0; column < 3; ++column)
    Cell(p, 130 * column, 800, 126 + 130 * column, 957, 0xFF8C5A3Cu + 0x00101010u * column);  // push maps
  Cell(p, 690, 0, 818, 157, 0x00000000u);  // the selection frame: an edge round a clear middle
  for (int x = 690; x < 818; ++x)
    for (int y : {0, 1, 2, 154, 155, 156}) p.Set(x, y, 0xFFFFE650u);
  for (int y = 0; y < 157; ++y)
    for (int x : {690, 691, 692, 815, 816, 817}) p.Set(x, y, 0xFFFFE650u);
  return imagegen::WritePng(p);
}

}  // namespace

void WriteRoomArchive(const std::string& folder) {
  fxwriters::WriteTextureArchive(folder, "room.zga",
                                 {ZgaFile("Room_bg.png", Background()), ZgaFile("Room_btn.png", ButtonSheet()),
                                  ZgaFile("Cha_bg.png", SlotPanels()), ZgaFile("Room_map.png", MapRows()),
                                  ZgaFile("P_Mapselect.png", MapPanel()), ZgaFile("P_Mapimage.png", MapPictures())});
}
