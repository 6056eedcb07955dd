#include "gamelobby.h"

#include <string>

#include "fxwriters.h"
#include "gamecaptions.h"
#include "imagegen.h"
#include "zgawriter.h"

namespace {

using imagegen::Pixels;

// A cell: a dark rim one texel wide around a flat face.
void Cell(Pixels& p, LobbyRect r, uint32_t face) {
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const bool rim = x == r.left || y == r.top || x == r.right - 1 || y == r.bottom - 1;
      p.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), rim ? 0xFF181820u : face);
    }
  }
}

// A button's four state cells (normal, hover, pressed, chosen) side by side, each with the
// caption of button `index` of `picture`; the chosen cell reads as lit, not greyed.
void Button(Pixels& p, int left, int top, int width, int height, uint32_t face, const char* picture, int index) {
  using gamecaptions::State;
  const uint32_t shades[4] = {face, face | 0x00303030u, face & 0xFFC0C0C0u, 0xFFE6C83Cu};
  const State states[4] = {State::kNormal, State::kHover, State::kPressed, State::kNormal};
  for (int i = 0; i < 4; ++i) {
    const LobbyRect cell{left + i * width, top, left + (i + 1) * width, top + height};
    Cell(p, cell, shades[i]);
    if (picture != nullptr)
      gamecaptions::Label(p, picture, index, cell.left, cell.top, cell.right, cell.bottom, states[i]);
  }
}

// Digit d of the page number, white on a dark 14 x 20 cell.
void DigitCell(Pixels& p, int d) {
  const int left = 14 * d;
  Cell(p, {left, 760, left + 14, 780}, 0xFF202020u);
  gamecaptions::Text(p, std::to_string(d), left, 760, left + 14, 780, 0xFFFFFFFFu, 18);
}

}  // namespace

Pixels LobbyBackground() {
  Pixels p(1024, 1024, 0);
  Cell(p, {0, 0, 1024, 768}, 0xFF2A3C5Au);
  // The room rows are drawn before the background: the list area lets them through.
  Cell(p, {229, 165, 791, 430}, 0x00000000u);
  // The list's column heads, over the columns the rows write their texts in.
  Cell(p, {kListHeads.left, kListHeads.top, kListHeads.right, kListHeads.bottom}, 0xFF1A2438u);
  for (const ListHead& head : kListHeadWords)
    gamecaptions::LeftText(p, head.word, head.left, kListHeads.top, head.right, kListHeads.bottom, 0xFFE6F0FFu, 11);
  // The chat's lines are black: they sit on a light sheet; the line typed into sits in a
  // dark box of its own.
  Cell(p, {238, 454, 610, 579}, 0xFFE8E4D0u);
  Cell(p, {334, 628, 694, 660}, 0xFF8CA0C0u);
  Cell(p, {336, 630, 692, 658}, 0xFF101828u);
  Cell(p, {0, 780, 562, 808}, 0x80F0DC78u);
  return p;
}

namespace {

std::string Background() { return imagegen::WritePng(LobbyBackground()); }

// The words beside the kind tabs: two for the normal kind, two for the push kind.
const char* const kDecorations[4] = {"Break cubes", "Score points", "Push cubes", "Fill your goal"};

std::string ButtonSheet() {
  Pixels p(1024, 1024, 0);
  for (int option = 0; option < 4; ++option)
    Button(p, 0, 77 * option, 116, 77, 0xFF3C6496u + 0x10u * option, "Lobby_btn.png", option);
  for (int tab = 0; tab < 2; ++tab)
    Button(p, 0, 320 + 130 * tab, 136, 130, tab == 0 ? 0xFF3C8C50u : 0xFF8C503Cu, "Lobby_btn.png", 4 + tab);
  for (int i = 0; i < 4; ++i) {
    Cell(p, {560, 320 + 44 * i, 696, 360 + 44 * i}, 0xFF785AA0u + 0x100000u * i);
    gamecaptions::Text(p, kDecorations[i], 560, 320 + 44 * i, 696, 360 + 44 * i, 0xFFF0F0F0u, 18);
  }
  for (int quick = 0; quick < 2; ++quick)
    Button(p, 0, 600 + 44 * quick, 100, 44, 0xFF5A7896u, "Lobby_btn.png", 6 + quick);
  Button(p, 0, 700, 176, 44, 0xFF3CA05Au, "Lobby_btn.png", 8);
  for (int d = 0; d < 10; ++d) DigitCell(p, d);
  Cell(p, {200, 760, 230, 786}, 0xFFC83C3Cu);  // locked
  Cell(p, {230, 760, 260, 786}, 0xFF3CC83Cu);  // open
  return imagegen::WritePng(p);
}

std::string PageButtons() {
  Pixels p(256, 64, 0);
  Button(p, 0, 0, 40, 30, 0xFF5A78B4u, "ui_lobby_button.png", 0);
  Button(p, 0, 30, 40, 30, 0xFF5A78B4u, "ui_lobby_button.png", 1);
  return imagegen::WritePng(p);
}

// The create-room panel's words and the boxes its fields are typed into: the name and
// password fields show light text on dark boxes, the two combos black text on white.
void DialogLayout(Pixels& p) {
  using gamecaptions::Text;
  const uint32_t label = 0xFFE6F0FFu;
  Text(p, gamecaptions::Find("Room_pop.png", 4), 0, 24, 476, 60, 0xFFFFE650u, 24);
  Text(p, gamecaptions::Find("Room_pop.png", 5), 150, 66, 414, 88, label, 15);
  Cell(p, {146, 87, 418, 112}, 0xFF101828u);
  Text(p, gamecaptions::Find("Room_pop.png", 6), 344, 140, 470, 170, label, 15);
  // The players and time combos draw their own boxes beside these two captions.
  Text(p, gamecaptions::Find("Room_pop.png", 7), 20, 200, 140, 223, label, 15);
  Text(p, gamecaptions::Find("Room_pop.png", 8), 20, 250, 140, 273, label, 15);
  Text(p, gamecaptions::Find("Room_pop.png", 9), 20, 297, 140, 320, label, 15);
  Cell(p, {176, 295, 281, 320}, 0xFF101828u);
}

std::string CreateDialog() {
  Pixels p(1024, 512, 0);
  Cell(p, {0, 0, 476, 443}, 0xFF283C5Au);
  DialogLayout(p);
  Button(p, 480, 0, 113, 30, 0xFF3C8C3Cu, "Room_pop.png", 0);   // OK
  Button(p, 480, 30, 113, 30, 0xFF8C3C3Cu, "Room_pop.png", 1);  // cancel
  Button(p, 480, 60, 90, 30, 0xFF3C6496u, "Room_pop.png", 2);   // individual
  Button(p, 480, 90, 90, 30, 0xFF643C96u, "Room_pop.png", 3);   // team
  Cell(p, {480, 120, 590, 200}, 0xFF50A0C8u);                   // normal kind
  gamecaptions::Text(p, gamecaptions::Find("Lobby_btn.png", 4), 480, 120, 590, 200, 0xFFFFFFFFu, 20);
  Cell(p, {590, 120, 700, 200}, 0xFFC8A050u);  // push kind
  gamecaptions::Text(p, gamecaptions::Find("Lobby_btn.png", 5), 590, 120, 700, 200, 0xFFFFFFFFu, 20);
  Button(p, 480, 210, 16, 16, 0xFFDCDCDCu, nullptr, 0);  // password switch
  Cell(p, {560, 210, 576, 226}, 0xFF3CB43Cu);            // its tick
  Cell(p, {704, 120, 776, 143}, 0xFF101828u);            // a combo's box, under its white value
  return imagegen::WritePng(p);
}

std::string PasswordDialog() {
  Pixels p(512, 256, 0);
  Cell(p, {0, 0, 350, 200}, 0xFF283C5Au);
  gamecaptions::Text(p, gamecaptions::Find("P_password.png", 0), 0, 20, 350, 60, 0xFFFFE650u, 20);
  Cell(p, {116, 77, 234, 108}, 0xFF101828u);  // the field the password is typed into
  // The OK button has pictures for the pointer over it and the press only: at rest the
  // panel shows it.
  gamecaptions::Rest(p, "P_gameend.png", 0, 118, 140, 113, 30, 0xFF2D6E2Du);
  return imagegen::WritePng(p);
}

}  // namespace

void WriteLobbyArchive(const std::string& folder) {
  fxwriters::WriteTextureArchive(
      folder, "Lobby.zga",
      {ZgaFile("Lobby_bg.png", Background()), ZgaFile("Lobby_btn.png", ButtonSheet()),
       ZgaFile("ui_lobby_button.png", PageButtons()), ZgaFile("Room_pop.png", CreateDialog()),
       ZgaFile("P_password.png", PasswordDialog())});
}
