#include "gameeffects.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "fxwriters.h"
#include "imagegen.h"
#include "zgawriter.h"

namespace {

// Four bands of eight texels, from a cool shadow to full light: the ramp the game puts
// on a figure's body; the effect keeps the same four bands itself.
std::string ToonRamp() {
  const uint32_t bands[4] = {0xFF5A5A6Eu, 0xFF8C8C9Bu, 0xFFC8C8CCu, 0xFFFFFFFFu};
  imagegen::Pixels ramp(32, 4);
  for (uint32_t y = 0; y < ramp.height; ++y)
    for (uint32_t x = 0; x < ramp.width; ++x) ramp.Set(x, y, bands[x / 8]);
  return imagegen::WriteBmp(ramp);
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

void WriteEffectArchive(const std::string& folder, const std::string& data_folder) {
  const std::string effect = ReadText(std::filesystem::path(data_folder) / "Effects" / "CellShading.fx");
  fxwriters::WriteDataArchive(
      folder, "Effects/CellShading.zga",
      {ZgaDirectory("Effects", {ZgaFile("CellShading.fx", effect), ZgaFile("t_toon.bmp", ToonRamp())})});
}
