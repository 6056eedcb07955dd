#include "gamepcfx.h"

#include "arenafx.h"
#include "fxwriters.h"
#include "gamecaptions.h"
#include "gamepaint.h"
#include "imagegen.h"
#include "modelwriter.h"
#include "zgawriter.h"

namespace {

const char* const kStartWords[] = {"READY", "WAIT", "GO!"};

std::string TextSignArchive() {
  std::vector<ZgaNode> signs;
  for (int n = 1; n <= 3; ++n)
    signs.push_back(ZgaFile("start0" + std::to_string(n) + ".png", imagegen::WritePng(StartSignPicture(n))));
  ZgaWriteOptions options;
  options.dot_entries = true;
  return ZgaBuildArchive({ZgaDirectory("Textures", std::move(signs))}, options);
}

std::string GaugeArchive() {
  std::vector<ZgaNode> files = {
      ZgaFile("PC_Gauge.vmh", modelwriter::WriteVmh(fxwriters::PaintedPlane("PC_Gauge", "Gauge01.jpg"))),
      ZgaFile("PC_Gauge_Back.vmh", modelwriter::WriteVmh(fxwriters::PaintedPlane("PC_Gauge_Back", "Gauge_Back.png"))),
      ZgaFile("Gauge_Back.png", imagegen::WritePng(imagegen::Pixels(8, 8, kGaugeBackColour))),
      ZgaFile("Gauge01.jpg", imagegen::WriteJpeg(imagegen::Pixels(8, 8, kGaugeTeamOneColour))),
      ZgaFile("Gauge02.jpg", imagegen::WriteJpeg(imagegen::Pixels(8, 8, kGaugeTeamZeroColour))),
  };
  ZgaWriteOptions options;
  options.dot_entries = true;
  return ZgaBuildArchive({ZgaDirectory("Effects", std::move(files))}, options);
}

}  // namespace

// The word alone on a clear picture of the quad's shape, ringed dark so it reads over the
// arena and the sky.
imagegen::Pixels StartSignPicture(int n) {
  imagegen::Pixels sign(kStartSignWidth, kStartSignHeight, gamepaint::kClear);
  gamecaptions::OutlinedText(sign, kStartWords[(n - 1) % 3], 0, 0, kStartSignWidth, kStartSignHeight,
                             StartSignColour(n), 104, 6);
  return sign;
}

uint32_t StartSignColour(int n) {
  static const uint32_t colours[] = {0xFFFFD020u, 0xFF20D0FFu, 0xFF40FF40u};
  return colours[(n - 1) % 3];
}

void WritePcFxArchives(const std::string& folder) {
  fxwriters::WriteDataFile(folder, "Textures/TextSign.zga", TextSignArchive());
  fxwriters::WriteDataFile(folder, "Effects/PC_Gauge.zga", GaugeArchive());
}
