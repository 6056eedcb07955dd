#include "gamewebpicture.h"

#include "fxwriters.h"
#include "gamecaptions.h"
#include "imagegen.h"
#include "zgawriter.h"

namespace {

using imagegen::Pixels;

const uint32_t kOutline = 0xFF101018u;

// A `width` by `height` box with a two-texel outline at (left, top) of a sheet.
void Box(Pixels& p, uint32_t left, uint32_t top, uint32_t width, uint32_t height, uint32_t colour) {
  for (uint32_t y = top; y < top + height && y < p.height; ++y)
    for (uint32_t x = left; x < left + width && x < p.width; ++x) {
      const bool edge = x < left + 2 || y < top + 2 || x + 2 >= left + width || y + 2 >= top + height;
      p.Set(x, y, edge ? kOutline : colour);
    }
}

std::string Sheet(uint32_t sheet_width, uint32_t sheet_height, uint32_t width, uint32_t height, uint32_t colour) {
  Pixels p(sheet_width, sheet_height, 0);
  Box(p, 0, 0, width, height, colour);
  return imagegen::WritePng(p);
}

// Normal, hover, pressed and disabled, 82 rows each, with the button's caption.
std::string Button(const char* picture, uint32_t colour) {
  Pixels p(256, 512, 0);
  const uint32_t shades[4] = {colour, colour | 0xFF404040u, colour & 0xFF7F7F7Fu, 0xFF808080u};
  for (uint32_t state = 0; state < 4; ++state) {
    Box(p, 0, 82 * state, 152, 82, shades[state]);
    gamecaptions::Label(p, picture, 0, 0, 82 * state, 152, 82 * state + 82, static_cast<gamecaptions::State>(state));
  }
  return imagegen::WritePng(p);
}

}  // namespace

void WriteWebPictureArchive(const std::string& folder) {
  const std::vector<ZgaNode> pictures = {
      ZgaFile("ui_photo.png", Sheet(1024, 1024, 1024, 768, 0xFF5A6E8Cu)),
      ZgaFile("ui_photo_frame.png", Sheet(512, 512, 299, 328, 0xFFC8A064u)),
      ZgaFile("ui_photo_base.png", Sheet(256, 256, 244, 256, 0xFFF0F0E6u)),
      ZgaFile("sendIMGbtn.png", Button("sendIMGbtn.png", 0xFF3C8C50u)),
      ZgaFile("cancelIMGbtn.png", Button("cancelIMGbtn.png", 0xFF8C3C3Cu)),
      ZgaFile("progress.png", Sheet(512, 64, 391, 64, 0xFF282830u)),
      ZgaFile("progressbar.png", Sheet(512, 32, 377, 26, 0xFF50B4F0u)),
  };
  fxwriters::WriteTextureArchive(folder, "webpicture.zga", pictures);
}
