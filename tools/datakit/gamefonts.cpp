#include "gamefonts.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "fontrename.h"
#include "fxwriters.h"
#include "shell/statictables.h"

namespace {

const char kInstalled[] = "/usr/share/fonts/truetype/nanum/";
const char kLicence[] = "/usr/share/doc/fonts-nanum/copyright";

// A different Nanum design for each face, so that the faces look apart as they do in
// the game.
struct PrivateFont {
  int face;  // index in the font face table
  const char* source;
  const char* file;
};
const PrivateFont kFonts[] = {
    {1, "NanumBarunGothic.ttf", "BlueSky.ttf"},
    {2, "NanumSquareR.ttf", "BlueAntenna.ttf"},
    {3, "NanumMyeongjo.ttf", "BlueSmile.ttf"},
    {4, "NanumSquareRoundR.ttf", "MfontDooly.ttf"},
};

std::string ReadInstalled(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + " is missing (fonts-nanum, scripts/install-deps.sh)");
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

int WriteGameFonts(const std::string& folder) {
  for (const PrivateFont& font : kFonts) {
    const std::u16string family(FontFaceTable[font.face].text);
    fxwriters::WriteDataFile(folder, std::string("Font/") + font.file,
                             RenameFontFamily(ReadInstalled(std::string(kInstalled) + font.source), family));
  }
  // The licence asks every copy, modified or not, to carry the notice and the licence.
  fxwriters::WriteDataFile(folder, "Font/Nanum-OFL.txt", ReadInstalled(kLicence));
  return static_cast<int>(sizeof(kFonts) / sizeof(kFonts[0]));
}
