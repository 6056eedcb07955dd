// Draws the pictures and icons of the launcher's and the updater's dialogs and writes
// them, as PNG data, into a source file that registers them as the program's
// resources. Pictures that fill a dialog or a button are drawn at the pixel size the
// dialog units of "MS Shell Dlg" 8 give, so they fit the dialogs as they are built.
//
//   dialogart launcher|updater <output.cpp>
#include <bxresource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "artcanvas.h"

namespace {

// The drawing function a piece gets from Draw. It also settles what cx and cy mean: the first
// three styles convert them through Units, while kIcon uses them as pixels directly.
enum class Style { kLauncherBackground, kCharacterBackground, kFace, kIcon };

// One row of the art tables. The strings `resource` and `type` are pasted as bare identifiers into
// the generated source, so both must be names that compile there, through resource.h and
// bxresource.h.
struct ArtPiece {
  const char* resource;  // the resource number's name in the program's resource.h
  const char* type;      // BX_RT_BITMAP or BX_RT_ICON
  Style style;
  int cx;  // dialog units; pixels for icons
  int cy;
  const char* label;
};

// Dialog units of the launcher's controls that the background labels and frames.
constexpr int kEditsLeft = 102;
// These rows must follow the dialog's layout by hand: the background only paints the words beside
// the edit controls, so moving a control without changing its number here leaves the label behind.
constexpr int kAccountTop = 233;
constexpr int kPasswordTop = 251;
constexpr int kEditHeight = 15;
constexpr int kNoticeLeft = 10;
constexpr int kNoticeTop = 178;
constexpr int kNoticeRight = 290;
constexpr int kNoticeBottom = 227;

const ArtPiece kLauncherArt[] = {
    {"IDB_BACKGROUND", "BX_RT_BITMAP", Style::kLauncherBackground, 300, 308, "Brallox"},
    {"IDB_ACCOUNT_MANAGER", "BX_RT_BITMAP", Style::kFace, 65, 15, "Account Manager"},
    {"IDB_EXIT", "BX_RT_BITMAP", Style::kFace, 50, 15, "Exit"},
    {"IDB_CREATE_ACCOUNT", "BX_RT_BITMAP", Style::kFace, 65, 15, "Create Account"},
    {"IDB_SELECT_BACKGROUND", "BX_RT_BITMAP", Style::kCharacterBackground, 173, 215, "Select Character"},
    {"IDB_ENTER", "BX_RT_BITMAP", Style::kFace, 50, 16, "Enter"},
    {"IDB_CANCEL", "BX_RT_BITMAP", Style::kFace, 67, 15, "Cancel"},
    {"IDR_MAINFRAME", "BX_RT_ICON", Style::kIcon, 32, 32, "B"},
};

const ArtPiece kUpdaterArt[] = {
    {"IDR_MAINFRAME", "BX_RT_ICON", Style::kIcon, 32, 32, "B"},
};

const ArtColor kNight{24, 28, 74};
const ArtColor kDusk{92, 52, 140};
// An alpha of 225 out of 255 lets a little of the night gradient show through the notice panel.
const ArtColor kPanel{250, 248, 240, 225};
const ArtColor kWhite{255, 255, 255};
const ArtColor kGold{255, 204, 64};

// The base units of the dialog font in pixels. A horizontal dialog unit is a quarter of x and a
// vertical one an eighth of y; adding 2 or 4 before the division rounds to the nearest pixel for
// values that are not negative. With a base of 6 by 13, X(65) is 392 / 4 = 98 and Y(15) is 199 / 8
// = 24.
struct Units {
  int x;
  int y;
  int X(int dialog_units) const { return (dialog_units * x + 2) / 4; }
  int Y(int dialog_units) const { return (dialog_units * y + 4) / 8; }
};

// Cubes scattered over the sky, the game's one motif.
void DrawCubes(ArtCanvas& canvas, int rows_top, int rows_bottom) {
  // A fixed seed gives the same cubes at every run, so the drawn pictures do not change from build
  // to build. The arithmetic is unsigned because the multiplication is meant to wrap.
  unsigned seed = 7;
  for (int i = 0; i < 24; ++i) {
    seed = seed * 1103515245u + 12345u;
    // The shift leaves 16 bits, so the cast cannot turn negative and the size lies between 8 and
    // 25. For the first cube the shifted seed is 52332, and 52332 % 18 = 6 makes it 14 pixels
    // wide.
    int size = 8 + static_cast<int>(seed >> 16) % 18;
    int x = static_cast<int>(seed >> 8) % canvas.Width();
    seed = seed * 1103515245u + 12345u;
    // Only the top edge is kept within the rows; a cube that starts near rows_bottom reaches past
    // it by up to its own size. The max keeps the divisor above zero when the range is empty.
    int y = rows_top + static_cast<int>(seed >> 8) % std::max(1, rows_bottom - rows_top);
    // Between 50 and 139, so each cube stays translucent and the ones drawn later let the earlier
    // ones show through.
    uint8_t alpha = static_cast<uint8_t>(50 + (seed >> 20) % 90);
    canvas.GradientRoundRect(x, y, x + size, y + size, 2, ArtColor{120, 200, 255, alpha}, ArtColor{40, 90, 200, alpha});
  }
}

// Each call paints over the ones before it, so the order is from back to front: sky, cubes, title,
// notice panel, labels. Changing it would put cubes over the text.
ArtCanvas LauncherBackground(const ArtPiece& piece, Units units) {
  ArtCanvas canvas(units.X(piece.cx), units.Y(piece.cy));
  canvas.VerticalGradient(kNight, kDusk);
  DrawCubes(canvas, 0, units.Y(150));
  canvas.CenteredText(piece.label, canvas.Width() / 2, units.Y(80), units.Y(40), kGold);
  canvas.FillRoundRect(units.X(kNoticeLeft), units.Y(kNoticeTop), units.X(kNoticeRight), units.Y(kNoticeBottom), 8,
                       kPanel);
  // The labels end four dialog units left of the edit controls, whatever the width of their text.
  int label_right = units.X(kEditsLeft) - units.X(4);
  int label_height = units.Y(9);
  // The vertical middle of the edit control: 233 + 15 / 2 is dialog row 240, converted to pixels
  // only after the sum so that rounding happens once.
  canvas.RightAlignedText("Account", label_right, units.Y(kAccountTop + kEditHeight / 2), label_height, kWhite);
  canvas.RightAlignedText("Password", label_right, units.Y(kPasswordTop + kEditHeight / 2), label_height, kWhite);
  return canvas;
}

ArtCanvas CharacterBackground(const ArtPiece& piece, Units units) {
  ArtCanvas canvas(units.X(piece.cx), units.Y(piece.cy));
  canvas.VerticalGradient(kNight, kDusk);
  DrawCubes(canvas, 0, canvas.Height());
  canvas.CenteredText(piece.label, canvas.Width() / 2, units.Y(16), units.Y(12), kGold);
  return canvas;
}

// A button face fills the button inside its one-pixel frame.
ArtCanvas Face(const ArtPiece& piece, Units units) {
  // One pixel is taken off on each side. With a base of 6 by 13, a button of 65 by 15 units is 98
  // by 24 pixels and its face 96 by 22.
  ArtCanvas canvas(units.X(piece.cx) - 2, units.Y(piece.cy) - 2);
  canvas.GradientRoundRect(0, 0, canvas.Width(), canvas.Height(), 4, ArtColor{110, 170, 255}, ArtColor{40, 70, 170});
  // The label's height shrinks until it fits between the rounded ends.
  int height = canvas.Height() * 11 / 20;
  while (height > 6 && canvas.TextWidth(piece.label, height) > canvas.Width() - 8) --height;
  canvas.CenteredText(piece.label, canvas.Width() / 2, canvas.Height() / 2, height, kWhite);
  return canvas;
}

// Takes no Units because icon sizes are fixed in pixels. The shape stays one pixel inside the
// edge, and the letter is three quarters of the height: 24 pixels for an icon of 32.
ArtCanvas Icon(const ArtPiece& piece) {
  ArtCanvas canvas(piece.cx, piece.cy);
  canvas.GradientRoundRect(1, 1, piece.cx - 1, piece.cy - 1, 6, ArtColor{120, 200, 255}, ArtColor{40, 70, 170});
  canvas.CenteredText(piece.label, piece.cx / 2, piece.cy / 2, piece.cy * 3 / 4, kGold);
  return canvas;
}

ArtCanvas Draw(const ArtPiece& piece, Units units) {
  switch (piece.style) {
    case Style::kLauncherBackground:
      return LauncherBackground(piece, units);
    case Style::kCharacterBackground:
      return CharacterBackground(piece, units);
    case Style::kFace:
      return Face(piece, units);
    // Leaves the switch for the return below it, so the function ends in a return whatever the
    // value of `style`.
    case Style::kIcon:
      break;
  }
  return Icon(piece);
}

// Builds the whole text in memory and opens the output only when every picture has been encoded,
// so a failed encoding leaves an existing file as it was. The byte arrays and the table grow in
// separate strings because the table refers to all the arrays and has to follow them.
bool WriteSource(const char* path, const ArtPiece* pieces, size_t count, Units units) {
  std::string source =
      "// Made by tools/dialogart; drawn again at every build.\n"
      "#include <bxresource.h>\n\n#include <iterator>\n\n#include \"resource.h\"\n\nnamespace {\n\n";
  std::string table = "const BxImageResource kImages[] = {\n";
  for (size_t i = 0; i < count; ++i) {
    std::vector<uint8_t> png = Draw(pieces[i], units).EncodePng();
    if (png.empty()) return false;
    // Numbered by position in the table, which keeps the array names unique within one generated
    // file.
    std::string name = "kArt" + std::to_string(i);
    source += "const BYTE " + name + "[] = {";
    for (size_t b = 0; b < png.size(); ++b) {
      // Starts a new line before every sixteenth value, the first included.
      source += b % 16 == 0 ? "\n    " : " ";
      source += std::to_string(png[b]) + ",";
    }
    source += "\n};\n\n";
    table += std::string("    {") + pieces[i].type + ", " + pieces[i].resource + ", " + name + ", sizeof(" + name +
             ")},\n";
  }
  source += table + "};\n\nconst BxResourceScript kScript(kImages, std::size(kImages));\n\n}  // namespace\n";
  std::ofstream file(path, std::ios::binary);
  file << source;
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (strcmp(argv[1], "launcher") != 0 && strcmp(argv[1], "updater") != 0)) {
    fprintf(stderr, "usage: dialogart launcher|updater <output.cpp>\n");
    return 2;
  }
  SIZE base{};
  if (!BxGetDialogBaseUnits("MS Shell Dlg", 8, &base)) {
    fprintf(stderr, "dialogart: no font for the dialog units\n");
    return 1;
  }
  Units units{static_cast<int>(base.cx), static_cast<int>(base.cy)};
  // The check above lets only two words through, so anything but "launcher" is "updater" here.
  bool launcher = strcmp(argv[1], "launcher") == 0;
  bool written = launcher ? WriteSource(argv[2], kLauncherArt, std::size(kLauncherArt), units)
                          : WriteSource(argv[2], kUpdaterArt, std::size(kUpdaterArt), units);
  if (!written) {
    fprintf(stderr, "dialogart: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
