// Test pictures and the image files that carry them: PNG, JPEG, TGA, BMP, DDS, icon and
// cursor writers with the layout choices the decoders must handle, and pictures with known
// texels (gradients, checkers, colour-key pixels, any size).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace imagegen {

// ARGB texels, rows from the top.
struct Pixels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> argb;

  Pixels() = default;
  Pixels(uint32_t w, uint32_t h, uint32_t fill = 0) : width(w), height(h), argb(size_t{w} * h, fill) {}
  uint32_t At(uint32_t x, uint32_t y) const { return argb[size_t{y} * width + x]; }
  void Set(uint32_t x, uint32_t y, uint32_t value) { argb[size_t{y} * width + x] = value; }
};

// Red grows to the right, green downwards, blue along the diagonal; alpha varies too
// when `with_alpha`, else it is 0xFF.
Pixels Gradient(uint32_t width, uint32_t height, bool with_alpha);
// Square cells of two colours, the first at the top left.
Pixels Checker(uint32_t width, uint32_t height, uint32_t cell, uint32_t first, uint32_t second);
// Every `step`-th texel (in row order, from the first) set to `key`.
Pixels WithKey(Pixels pixels, uint32_t key, uint32_t step);
// A smooth picture that differs with each seed, as compressible as drawn artwork.
Pixels Artwork(uint32_t width, uint32_t height, uint32_t seed);

enum class PngColour { kRgba, kRgb, kGrey, kGreyAlpha, kPalette };
struct PngOptions {
  PngColour colour = PngColour::kRgba;
  int bit_depth = 8;  // 8 or 16 (not for palettes)
  bool interlaced = false;
};
// Grey forms keep the red channel; a palette holds the picture's distinct colours, with
// a transparency chunk when any has alpha below 0xFF.
std::string WritePng(const Pixels& pixels, const PngOptions& options = {});

struct JpegOptions {
  int quality = 100;
  bool grey = false;
  bool progressive = false;
};
std::string WriteJpeg(const Pixels& pixels, const JpegOptions& options = {});

enum class TgaKind { kColourMapped = 1, kTrueColour = 2, kGrey = 3 };
struct TgaOptions {
  TgaKind kind = TgaKind::kTrueColour;
  int bits = 32;      // texel bits: 15, 16, 24, 32 (true colour), 8 (mapped, grey), 16 (grey with alpha)
  int map_bits = 24;  // colour-map entry bits
  bool run_length = false;
  bool top_down = false;
  bool right_to_left = false;
  uint8_t id_length = 0;
};
std::string WriteTga(const Pixels& pixels, const TgaOptions& options = {});

enum class BmpCompression { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };
struct BmpOptions {
  int bits = 24;  // 1, 4, 8, 16, 24, 32
  BmpCompression compression = BmpCompression::kRgb;
  uint32_t header_size = 40;  // 12 (core), 40, 56, 108, 124
  bool top_down = false;
  // Bit fields of 16 and 32-bit texels: red, green, blue, alpha.
  uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
};
std::string WriteBmp(const Pixels& pixels, const BmpOptions& options = {});

enum class DdsFormat {
  kA8R8G8B8,
  kX8R8G8B8,
  kR8G8B8,
  kR5G6B5,
  kA1R5G5B5,
  kA4R4G4B4,
  kL8,
  kA8L8,
  kA8,
  kDxt1,
  kDxt3,
  kDxt5
};
struct DdsOptions {
  DdsFormat format = DdsFormat::kA8R8G8B8;
  uint32_t mip_levels = 1;  // levels stored per face (each half the size of the one above)
};
// One face, or six for a cube map (+X, -X, +Y, -Y, +Z, -Z).
std::string WriteDds(const std::vector<Pixels>& faces, const DdsOptions& options = {});

// One image of an icon (.ico) or cursor (.cur) file, stored as a bitmap of twice its
// height: the colours (through a palette of the picture's colours at 1, 4 and 8 bits,
// with alpha at 32 bits only), then a 1-bit transparency mask.
struct IconImage {
  Pixels pixels;
  int bits = 32;
  std::vector<bool> transparent;  // the mask in the pixels' order; true = transparent
  bool with_mask = true;          // only images with alpha may go without
  uint16_t hot_x = 0;             // cursor files only
  uint16_t hot_y = 0;
};
enum class IconKind { kIcon = 1, kCursor = 2 };
// The directory of the images, then the images in the order given.
std::string WriteIconFile(IconKind kind, const std::vector<IconImage>& images);

// The texel an uncompressed DDS format gives back for an ARGB value,
// so tests compare like with like.
uint32_t DdsRoundTrip(DdsFormat format, uint32_t argb);

}  // namespace imagegen
