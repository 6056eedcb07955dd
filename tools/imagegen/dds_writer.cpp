/*
 * Encodes one picture, or six cube faces, as the bytes of a DDS file. WriteDds writes the header
 * and then each face with its chain of smaller levels, and the answer from Masked picks one of two
 * paths for the texels. Formats described by channel masks are packed texel by texel through
 * PackMasked, while the DXT formats go through Blocks in 4x4 groups. DdsRoundTrip shares the mask
 * table and the packing step with the writer, so its answer follows what a written file holds.
 */
#include <algorithm>
#include <stdexcept>

#include "imagegen.h"
#include "littleendian.h"

namespace imagegen {

namespace {

// The first character lands in the lowest byte, so Put32 writes the text in reading order: "DXT1"
// becomes 0x31545844. The casts to uint8_t stop a negative char from spreading its sign over the
// higher bytes.
constexpr uint32_t FourCc(const char* text) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}

struct MaskedFormat {
  uint32_t bits;
  uint32_t flags;  // RGB 0x40, luminance 0x20000, alpha 0x2, alpha pixels 0x1
  // Red, green, blue, alpha. A zero mask means the format lacks that channel, and luminance
  // formats use the red slot.
  uint32_t masks[4];
};

// Returns false and leaves `out` untouched for the DXT formats; callers take that result as the
// test for a block format.
bool Masked(DdsFormat format, MaskedFormat* out) {
  switch (format) {
    case DdsFormat::kA8R8G8B8:
      *out = {32, 0x41, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
      return true;
    case DdsFormat::kX8R8G8B8:
      *out = {32, 0x40, {0xFF0000, 0xFF00, 0xFF, 0}};
      return true;
    case DdsFormat::kR8G8B8:
      *out = {24, 0x40, {0xFF0000, 0xFF00, 0xFF, 0}};
      return true;
    case DdsFormat::kR5G6B5:
      *out = {16, 0x40, {0xF800, 0x07E0, 0x001F, 0}};
      return true;
    case DdsFormat::kA1R5G5B5:
      *out = {16, 0x41, {0x7C00, 0x03E0, 0x001F, 0x8000}};
      return true;
    case DdsFormat::kA4R4G4B4:
      *out = {16, 0x41, {0x0F00, 0x00F0, 0x000F, 0xF000}};
      return true;
    case DdsFormat::kL8:
      *out = {8, 0x20000, {0xFF, 0, 0, 0}};
      return true;
    case DdsFormat::kA8L8:
      *out = {16, 0x20001, {0x00FF, 0, 0, 0xFF00}};
      return true;
    case DdsFormat::kA8:
      *out = {8, 0x2, {0, 0, 0, 0xFF}};
      return true;
    default:
      return false;
  }
}

// Finds the lowest set bit and counts the run of ones from there: 0x07E0 gives shift 5 and width
// 6.
uint32_t MaskWidth(uint32_t mask, uint32_t* shift) {
  *shift = 0;
  // Without this return the search for a set bit would never find one and would shift past the
  // width of the type.
  if (mask == 0) return 0;
  while (((mask >> *shift) & 1) == 0) ++*shift;
  uint32_t bits = 0;
  while (*shift + bits < 32 && ((mask >> (*shift + bits)) & 1) != 0) ++bits;
  return bits;
}

// Keeps the top bits of each channel without rounding. For kR5G6B5, 0xFFFF8000 gives red 31 << 11
// and green 32 << 5, together 0xFC00.
uint32_t PackMasked(const MaskedFormat& format, uint32_t argb) {
  const uint32_t channels[4] = {(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24};
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    uint32_t shift;
    const uint32_t bits = MaskWidth(format.masks[i], &shift);
    if (bits == 0) continue;
    value |= (channels[i] >> (8 - std::min(bits, 8u))) << shift;
  }
  return value;
}

// Scales to 0..255 with rounding to nearest: 16 in 5 bits gives (4080 + 15) / 31 = 132. `bits`
// must not be 0, which would divide by zero.
uint32_t Widen(uint32_t value, uint32_t bits) {
  const uint32_t largest = (1u << bits) - 1;
  return (value * 255 + largest / 2) / largest;
}

uint32_t To565(uint32_t argb) { return ((argb >> 19) & 31) << 11 | ((argb >> 10) & 63) << 5 | ((argb >> 3) & 31); }

// Repeats the top bits in the freed low bits, so 31 widens to 255 and 0 stays 0.
uint32_t From565(uint32_t c) {
  const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  return 0xFF000000u | ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
}

// Squared distance over red, green and blue; the loop stops before alpha.
uint32_t Distance(uint32_t a, uint32_t b) {
  uint32_t sum = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

// A colour block: the two opaque texels furthest apart are the endpoints; DXT1 blocks
// with transparent texels use the three-colour form.
std::string ColourBlock(const uint32_t texels[16], bool allow_transparent) {
  bool transparent = false;
  uint32_t low_colour = 0, high_colour = 0, widest = 0;
  for (int i = 0; i < 16; ++i) {
    if (allow_transparent && (texels[i] >> 24) < 0x80) {
      transparent = true;
      continue;
    }
    // Starts both endpoints at an opaque texel, so a block of one colour, where no distance
    // exceeds 0, still gets that colour.
    if (low_colour == 0 && high_colour == 0) low_colour = high_colour = To565(texels[i]);
    for (int j = 0; j < 16; ++j) {
      if (allow_transparent && (texels[j] >> 24) < 0x80) continue;
      // Compares the colours after reduction to 5:6:5, so texels that differ only in dropped bits
      // count as equal and a new widest pair has two distinct endpoints.
      const uint32_t distance = Distance(From565(To565(texels[i])), From565(To565(texels[j])));
      if (distance > widest) widest = distance, low_colour = To565(texels[i]), high_colour = To565(texels[j]);
    }
  }
  uint32_t c0 = high_colour, c1 = low_colour;
  // In DXT1 the order of the endpoints selects the form: c0 > c1 means four colours, otherwise
  // three colours with index 3 transparent. Swapping the stored values is therefore part of the
  // encoding.
  if (transparent && c0 > c1) std::swap(c0, c1);
  if (!transparent && c0 < c1) std::swap(c0, c1);
  uint32_t palette[4] = {From565(c0), From565(c1), 0, 0};
  const bool four = c0 > c1;
  for (int k = 0; k < 24; k += 8) {
    const uint32_t a = (palette[0] >> k) & 0xFF, b = (palette[1] >> k) & 0xFF;
    // With channel ends 255 and 0, four colours add 170 and 85, while three colours add only the
    // midpoint 127.
    palette[2] |= (four ? (2 * a + b) / 3 : (a + b) / 2) << k;
    palette[3] |= (four ? (a + 2 * b) / 3 : 0) << k;
  }
  uint32_t indices = 0;
  for (int i = 0; i < 16; ++i) {
    uint32_t best = 0;
    if (transparent && (texels[i] >> 24) < 0x80) {
      best = 3;
    } else {
      // Equal endpoints also land in the three-colour case; the entries compared are then
      // identical and the strict comparison keeps index 0.
      const int choices = four ? 4 : 3;
      for (int p = 1; p < choices; ++p)
        if (Distance(palette[p], texels[i]) < Distance(palette[best], texels[i])) best = p;
    }
    indices |= best << (2 * i);
  }
  std::string out;
  out.push_back(static_cast<char>(c0 & 0xFF));
  out.push_back(static_cast<char>(c0 >> 8));
  out.push_back(static_cast<char>(c1 & 0xFF));
  out.push_back(static_cast<char>(c1 >> 8));
  Put32(out, indices);
  return out;
}

// The largest alpha goes first because a0 > a1 selects the form with six steps between the ends:
// 255 and 0 give 218 as the first step and 36 as the last.
std::string Dxt5Alpha(const uint32_t texels[16]) {
  uint32_t a0 = 0, a1 = 255;
  for (int i = 0; i < 16; ++i) a0 = std::max(a0, texels[i] >> 24), a1 = std::min(a1, texels[i] >> 24);
  uint32_t table[8] = {a0, a1};
  for (uint32_t i = 1; i < 7; ++i) table[i + 1] = ((7 - i) * a0 + i * a1) / 7;
  uint64_t bits = 0;
  for (int i = 0; i < 16; ++i) {
    const int alpha = int(texels[i] >> 24);
    uint32_t best = 0;
    // A block of one alpha has a0 == a1, which decoders read as the other form, so it uses index 0
    // alone.
    const uint32_t choices = a0 > a1 ? 8 : 1;
    for (uint32_t p = 1; p < choices; ++p)
      if (std::abs(int(table[p]) - alpha) < std::abs(int(table[best]) - alpha)) best = p;
    bits |= uint64_t{best} << (3 * i);
  }
  std::string out;
  out.push_back(static_cast<char>(a0));
  out.push_back(static_cast<char>(a1));
  for (int i = 0; i < 6; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
  return out;
}

// Sizes round up to whole blocks, and texels beyond the right or bottom edge repeat the last
// column or row. A level 5 texels wide takes two blocks, and a 1x1 level still takes a full one.
std::string Blocks(const Pixels& pixels, DdsFormat format) {
  std::string out;
  for (uint32_t by = 0; by < (pixels.height + 3) / 4; ++by) {
    for (uint32_t bx = 0; bx < (pixels.width + 3) / 4; ++bx) {
      uint32_t texels[16];
      for (int i = 0; i < 16; ++i)
        texels[i] = pixels.At(std::min(bx * 4 + i % 4, pixels.width - 1), std::min(by * 4 + i / 4, pixels.height - 1));
      if (format == DdsFormat::kDxt3) {
        uint64_t alphas = 0;
        for (int i = 0; i < 16; ++i) alphas |= uint64_t{(texels[i] >> 24) >> 4} << (4 * i);
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((alphas >> (8 * i)) & 0xFF));
      } else if (format == DdsFormat::kDxt5) {
        out += Dxt5Alpha(texels);
      }
      // DXT3 and DXT5 carry alpha in the 8 bytes before the colours, so only DXT1 may spend an
      // index on transparency.
      out += ColourBlock(texels, format == DdsFormat::kDxt1);
    }
  }
  return out;
}

// Rows follow each other without padding, which matches the pitch in the header. The low byte goes
// first, so kR8G8B8 is stored as blue, green, red.
std::string MaskedTexels(const Pixels& pixels, const MaskedFormat& format) {
  std::string out;
  for (uint32_t argb : pixels.argb) {
    const uint32_t value = PackMasked(format, argb);
    for (uint32_t i = 0; i < format.bits / 8; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  return out;
}

// The next smaller level by point sampling: its content is never read back.
Pixels Smaller(const Pixels& pixels) {
  // Halves round down but stop at 1: 5x3 becomes 2x1, then 1x1, and further levels stay 1x1.
  Pixels out(std::max(pixels.width / 2, 1u), std::max(pixels.height / 2, 1u));
  for (uint32_t y = 0; y < out.height; ++y)
    for (uint32_t x = 0; x < out.width; ++x)
      out.Set(x, y, pixels.At(std::min(x * 2, pixels.width - 1), std::min(y * 2, pixels.height - 1)));
  return out;
}

}  // namespace

uint32_t DdsRoundTrip(DdsFormat format, uint32_t argb) {
  MaskedFormat masked;
  if (!Masked(format, &masked)) throw std::invalid_argument("block formats depend on the whole block");
  const uint32_t value = PackMasked(masked, argb);
  // Values for channels the format lacks: no colour and full alpha.
  uint32_t channels[4] = {0, 0, 0, 0xFF};
  for (int i = 0; i < 4; ++i) {
    uint32_t shift;
    const uint32_t bits = MaskWidth(masked.masks[i], &shift);
    if (bits == 0) continue;
    channels[i] = Widen((value >> shift) & ((1u << bits) - 1), bits);
  }
  // Luminance was packed from red alone, so it comes back as grey.
  if (format == DdsFormat::kL8 || format == DdsFormat::kA8L8) channels[1] = channels[2] = channels[0];
  return channels[3] << 24 | channels[0] << 16 | channels[1] << 8 | channels[2];
}

std::string WriteDds(const std::vector<Pixels>& faces, const DdsOptions& options) {
  if (faces.size() != 1 && faces.size() != 6) throw std::invalid_argument("one face or six");
  // The header describes the first face only, so the other faces need the same size.
  const Pixels& first = faces[0];
  MaskedFormat masked{};
  const bool is_masked = Masked(options.format, &masked);
  std::string out;
  Put32(out, FourCc("DDS "));
  Put32(out, 124);
  // 0x1007 marks the caps, height, width and pixel format fields as present; 0x20000 adds the
  // level count and 0x8 the pitch.
  Put32(out, 0x1007 | (options.mip_levels > 1 ? 0x20000 : 0) | (is_masked ? 0x8 : 0x80000));
  Put32(out, first.height);
  Put32(out, first.width);
  Put32(out, is_masked ? first.width * masked.bits / 8 : 0);
  Put32(out, 0);
  Put32(out, options.mip_levels);
  for (int i = 0; i < 11; ++i) Put32(out, 0);
  Put32(out, 32);
  if (is_masked) {
    Put32(out, masked.flags);
    Put32(out, 0);
    Put32(out, masked.bits);
    for (uint32_t mask : masked.masks) Put32(out, mask);
  } else {
    // The four-character code flag. The five zeros below stand in for the bit count and masks, so
    // both branches write seven fields and the header keeps its 124 bytes.
    Put32(out, 0x4);
    Put32(out, FourCc(options.format == DdsFormat::kDxt1   ? "DXT1"
                      : options.format == DdsFormat::kDxt3 ? "DXT3"
                                                           : "DXT5"));
    for (int i = 0; i < 5; ++i) Put32(out, 0);
  }
  // 0x1000 marks a texture, 0x400008 a mip chain and 0x8 alone a surface of several parts; 0xFE00
  // below means a cube map with all six faces.
  Put32(out, 0x1000 | (options.mip_levels > 1 ? 0x400008 : 0) | (faces.size() == 6 ? 0x8 : 0));
  Put32(out, faces.size() == 6 ? 0xFE00 : 0);
  for (int i = 0; i < 3; ++i) Put32(out, 0);
  for (const Pixels& face : faces) {
    // Works on a copy because each pass replaces the level with a smaller one. All levels of one
    // face come before the next face.
    Pixels level = face;
    for (uint32_t i = 0; i < options.mip_levels; ++i) {
      out += is_masked ? MaskedTexels(level, masked) : Blocks(level, options.format);
      level = Smaller(level);
    }
  }
  return out;
}

}  // namespace imagegen
