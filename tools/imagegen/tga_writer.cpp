#include <algorithm>
#include <stdexcept>

#include "imagegen.h"
#include "littleendian.h"

namespace imagegen {

namespace {

// One texel or map entry of 15, 16, 24 or 32 bits; 16 bits store the alpha bit.
std::string TrueColour(uint32_t argb, int bits) {
  std::string out;
  if (bits == 24 || bits == 32) {
    out.push_back(static_cast<char>(argb & 0xFF));
    out.push_back(static_cast<char>((argb >> 8) & 0xFF));
    out.push_back(static_cast<char>((argb >> 16) & 0xFF));
    if (bits == 32) out.push_back(static_cast<char>(argb >> 24));
    return out;
  }
  uint32_t value = ((argb >> 19) & 31) << 10 | ((argb >> 11) & 31) << 5 | ((argb >> 3) & 31);
  if (bits == 16 && (argb >> 24) >= 0x80) value |= 0x8000;
  Put16(out, value);
  return out;
}

}  // namespace

std::string WriteTga(const Pixels& pixels, const TgaOptions& options) {
  std::vector<uint32_t> map;
  if (options.kind == TgaKind::kColourMapped) {
    for (uint32_t argb : pixels.argb)
      if (std::find(map.begin(), map.end(), argb) == map.end()) map.push_back(argb);
    if (map.size() > 256) throw std::invalid_argument("more than 256 colours for a colour map");
  }
  // Texels in file order, each as its bytes.
  std::vector<std::string> texels;
  for (uint32_t row = 0; row < pixels.height; ++row) {
    const uint32_t y = options.top_down ? row : pixels.height - 1 - row;
    for (uint32_t column = 0; column < pixels.width; ++column) {
      const uint32_t x = options.right_to_left ? pixels.width - 1 - column : column;
      const uint32_t argb = pixels.At(x, y);
      if (options.kind == TgaKind::kColourMapped) {
        texels.push_back(std::string(1, static_cast<char>(std::find(map.begin(), map.end(), argb) - map.begin())));
      } else if (options.kind == TgaKind::kGrey) {
        std::string grey(1, static_cast<char>((argb >> 16) & 0xFF));
        if (options.bits == 16) grey.push_back(static_cast<char>(argb >> 24));
        texels.push_back(grey);
      } else {
        texels.push_back(TrueColour(argb, options.bits));
      }
    }
  }

  std::string out;
  out.push_back(static_cast<char>(options.id_length));
  out.push_back(options.kind == TgaKind::kColourMapped ? 1 : 0);
  out.push_back(static_cast<char>(static_cast<int>(options.kind) + (options.run_length ? 8 : 0)));
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(map.size()));
  out.push_back(static_cast<char>(map.empty() ? 0 : options.map_bits));
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, pixels.width);
  Put16(out, pixels.height);
  out.push_back(static_cast<char>(options.bits));
  const int colour_bits = options.kind == TgaKind::kColourMapped ? options.map_bits : options.bits;
  uint8_t descriptor = colour_bits == 32 ? 8 : (colour_bits == 16 && options.kind != TgaKind::kGrey ? 1 : 0);
  if (options.kind == TgaKind::kGrey && options.bits == 16) descriptor = 8;
  if (options.right_to_left) descriptor |= 0x10;
  if (options.top_down) descriptor |= 0x20;
  out.push_back(static_cast<char>(descriptor));
  out.append(options.id_length, 'i');
  for (uint32_t argb : map) out += TrueColour(argb, options.map_bits);

  if (!options.run_length) {
    for (const std::string& texel : texels) out += texel;
    return out;
  }
  // Runs of equal texels become run packets, everything else raw packets, 128 at most.
  size_t i = 0;
  while (i < texels.size()) {
    size_t run = 1;
    while (i + run < texels.size() && run < 128 && texels[i + run] == texels[i]) ++run;
    if (run > 1) {
      out.push_back(static_cast<char>(0x80 | (run - 1)));
      out += texels[i];
      i += run;
      continue;
    }
    size_t raw = 1;
    while (i + raw < texels.size() && raw < 128 &&
           (i + raw + 1 >= texels.size() || texels[i + raw] != texels[i + raw + 1]))
      ++raw;
    out.push_back(static_cast<char>(raw - 1));
    for (size_t k = 0; k < raw; ++k) out += texels[i + k];
    i += raw;
  }
  return out;
}

}  // namespace imagegen
