#include "gamepcfx.h"

#include <filesystem>
#include <fstream>

#include "arenafx.h"
#include "imagegen.h"
#include "modelwriter.h"
#include "zgawriter.h"

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string TextSignArchive() {
  std::vector<ZgaNode> signs;
  for (int n = 1; n <= 3; ++n) {
    signs.push_back(ZgaFile("start0" + std::to_string(n) + ".png",
                            imagegen::WritePng(imagegen::Pixels(64, 16, StartSignColour(n)))));
  }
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

uint32_t StartSignColour(int n) {
  static const uint32_t colours[] = {0xFFFFD020u, 0xFF20D0FFu, 0xFF40FF40u};
  return colours[(n - 1) % 3];
}

void WritePcFxArchives(const std::string& folder) {
  const std::filesystem::path root(folder);
  WriteFile(root / "Textures" / "TextSign.zga", TextSignArchive());
  WriteFile(root / "Effects" / "PC_Gauge.zga", GaugeArchive());
}
