// DirectDraw surfaces: the 128-byte header, then for each face (one, or six for a cube
// map) its levels from the largest down. Only each face's first level is decoded.
#include <algorithm>
#include <new>

#include "byte_reader.h"
#include "channel_mask.h"
#include "decoders.h"

namespace d3dximage {

namespace {

// Decodes the largest level of each face of a DDS file. DecodeDds reads the header, MakeLayout
// reduces its pixel format to a Layout, and that Layout then gives the level sizes and selects
// DecodeBlocks or DecodeMasked to write the texels. Both read through raw pointers without checks,
// so the total size of all faces and levels is tested against the data beforehand. ReadHeader must
// consume exactly 128 bytes, because the reader's position after it is taken as the start of the
// first face.
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;
constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kPixelAlphaPixels = 0x1;
constexpr uint32_t kPixelAlpha = 0x2;
constexpr uint32_t kPixelFourCc = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kPixelLuminance = 0x20000;
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2AllFaces = 0xFC00;
constexpr uint32_t kCaps2Volume = 0x200000;

// Packs the characters in the order a little-endian read sees them, so the code for DXT1 is
// 0x31545844. The uint8_t casts stop a negative char from spreading its sign bits.
constexpr uint32_t FourCc(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

enum class Encoding { kDxt1, kDxt3, kDxt5, kMasked };

struct DdsHeader {
  uint32_t flags;
  uint32_t height;
  uint32_t width;
  uint32_t mip_count;
  uint32_t pixel_flags;
  uint32_t four_cc;
  uint32_t bit_count;
  uint32_t masks[4];  // red, green, blue, alpha
  uint32_t caps2;
};

bool ReadHeader(ByteReader& reader, DdsHeader* header) {
  if (reader.U32() != FourCc('D', 'D', 'S', ' ') || reader.U32() != kHeaderSize) return false;
  header->flags = reader.U32();
  header->height = reader.U32();
  header->width = reader.U32();
  reader.U32();  // pitch or linear size, recomputed from the format
  reader.U32();  // depth
  header->mip_count = reader.U32();
  reader.Skip(11 * 4);
  if (reader.U32() != kPixelFormatSize) return false;
  header->pixel_flags = reader.U32();
  header->four_cc = reader.U32();
  header->bit_count = reader.U32();
  for (uint32_t& mask : header->masks) mask = reader.U32();
  reader.U32();  // caps
  header->caps2 = reader.U32();
  reader.Skip(3 * 4);
  return reader.ok();
}

struct Layout {
  Encoding encoding = Encoding::kMasked;
  uint32_t block_bytes = 0;  // compressed formats
  uint32_t texel_bytes = 0;  // masked formats
  ChannelMask channels[4];   // red, green, blue, alpha
  bool has_alpha = false;

  // Masked rows are packed without padding. Compressed levels consist of whole 4 x 4 blocks, so 5
  // x 5 texels need 2 x 2 blocks and a 1 x 1 level still takes one.
  uint64_t LevelSize(uint32_t width, uint32_t height) const {
    if (encoding == Encoding::kMasked) return uint64_t{width} * height * texel_bytes;
    return uint64_t{(width + 3) / 4} * ((height + 3) / 4) * block_bytes;
  }
};

bool MakeLayout(const DdsHeader& header, Layout* layout) {
  if ((header.pixel_flags & kPixelFourCc) != 0) {
    // Set for every compressed form, DXT1 included, because its blocks can hold transparent
    // texels; the blocks themselves are not examined.
    layout->has_alpha = true;
    switch (header.four_cc) {
      case FourCc('D', 'X', 'T', '1'):
        layout->encoding = Encoding::kDxt1, layout->block_bytes = 8;
        return true;
      case FourCc('D', 'X', 'T', '3'):
        layout->encoding = Encoding::kDxt3, layout->block_bytes = 16;
        return true;
      case FourCc('D', 'X', 'T', '5'):
        layout->encoding = Encoding::kDxt5, layout->block_bytes = 16;
        return true;
      default:
        return false;
    }
  }
  const uint32_t bits = header.bit_count;
  if (bits == 0 || bits > 32 || bits % 8 != 0) return false;
  layout->texel_bytes = bits / 8;
  uint32_t masks[4] = {0, 0, 0, 0};
  // RGB takes precedence over luminance, which copies one mask to three channels to give grey.
  // With alpha alone the colour masks stay 0 and the texels come out black.
  if ((header.pixel_flags & kPixelRgb) != 0) {
    masks[0] = header.masks[0], masks[1] = header.masks[1], masks[2] = header.masks[2];
  } else if ((header.pixel_flags & kPixelLuminance) != 0) {
    masks[0] = masks[1] = masks[2] = header.masks[0];
  } else if ((header.pixel_flags & kPixelAlpha) == 0) {
    return false;
  }
  // The alpha mask counts only when a flag announces it; otherwise its value is ignored and alpha
  // becomes 0xFF.
  if ((header.pixel_flags & (kPixelAlphaPixels | kPixelAlpha)) != 0) masks[3] = header.masks[3];
  for (int i = 0; i < 4; ++i)
    if (!ChannelMask::Make(masks[i], bits, &layout->channels[i])) return false;
  layout->has_alpha = layout->channels[3].present();
  return layout->has_alpha || layout->channels[0].present();
}

// Halves the larger side down to 1: 256 x 64 gives 9 levels, 5 x 3 gives 3 (sides 5, 2, 1).
uint32_t FullChainLength(uint32_t width, uint32_t height) {
  uint32_t levels = 1;
  for (uint32_t side = std::max(width, height); side > 1; side /= 2) ++levels;
  return levels;
}

// Four colours of a DXT colour block as ARGB; the three-colour form (first endpoint not
// above the second) has transparent black as its fourth, unless `four_only`.
void BlockColours(const uint8_t* block, bool four_only, uint32_t colours[4]) {
  const uint32_t c0 = block[0] | uint32_t{block[1]} << 8;
  const uint32_t c1 = block[2] | uint32_t{block[3]} << 8;
  uint32_t rgb[4][3];
  for (int i = 0; i < 2; ++i) {
    const uint32_t c = i == 0 ? c0 : c1;
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    // Repeating the top bits in the low ones spreads the value over the full range: 31 gives 248 |
    // 7 = 255, and 16 gives 128 | 4 = 132.
    rgb[i][0] = (r << 3) | (r >> 2);
    rgb[i][1] = (g << 2) | (g >> 4);
    rgb[i][2] = (b << 3) | (b >> 2);
  }
  const bool four = four_only || c0 > c1;
  for (int k = 0; k < 3; ++k) {
    if (four) {
      rgb[2][k] = (2 * rgb[0][k] + rgb[1][k]) / 3;
      rgb[3][k] = (rgb[0][k] + 2 * rgb[1][k]) / 3;
    } else {
      rgb[2][k] = (rgb[0][k] + rgb[1][k]) / 2;
      rgb[3][k] = 0;
    }
  }
  for (int i = 0; i < 4; ++i) colours[i] = 0xFF000000u | rgb[i][0] << 16 | rgb[i][1] << 8 | rgb[i][2];
  if (!four) colours[3] = 0;
}

// Sixteen alpha values of a DXT5 alpha block.
void BlockAlphas(const uint8_t* block, uint8_t alphas[16]) {
  uint32_t table[8];
  table[0] = block[0];
  table[1] = block[1];
  // The order of the endpoints selects the table. With the first larger, six values lie between
  // them, so 255 and 0 give 218 at index 2; otherwise four lie between them and the last two are
  // fixed at 0 and 255.
  if (table[0] > table[1]) {
    for (uint32_t i = 1; i < 7; ++i) table[i + 1] = ((7 - i) * table[0] + i * table[1]) / 7;
  } else {
    for (uint32_t i = 1; i < 5; ++i) table[i + 1] = ((5 - i) * table[0] + i * table[1]) / 5;
    table[6] = 0;
    table[7] = 255;
  }
  uint64_t bits = 0;
  // The sixteen 3-bit indices cross byte boundaries (the third uses bits 6 to 8), so the 6 bytes
  // are joined into one number first.
  for (int i = 0; i < 6; ++i) bits |= uint64_t{block[2 + i]} << (8 * i);
  for (int i = 0; i < 16; ++i) alphas[i] = static_cast<uint8_t>(table[(bits >> (3 * i)) & 7]);
}

void DecodeBlocks(const uint8_t* data, const Layout& layout, Picture* picture) {
  const uint32_t blocks_wide = (picture->width + 3) / 4;
  const uint32_t blocks_high = (picture->height + 3) / 4;
  for (uint32_t by = 0; by < blocks_high; ++by) {
    for (uint32_t bx = 0; bx < blocks_wide; ++bx) {
      const uint8_t* block = data + (size_t{by} * blocks_wide + bx) * layout.block_bytes;
      const uint8_t* colour_block = layout.encoding == Encoding::kDxt1 ? block : block + 8;
      uint32_t colours[4];
      BlockColours(colour_block, layout.encoding != Encoding::kDxt1, colours);
      uint8_t alphas[16];
      if (layout.encoding == Encoding::kDxt3) {
        for (int i = 0; i < 16; ++i) {
          // The lower half of each byte comes first; multiplying by 17 maps 0 to 15 onto 0 to 255.
          const uint32_t nibble = (block[i / 2] >> (4 * (i % 2))) & 15;
          alphas[i] = static_cast<uint8_t>(nibble * 17);
        }
      } else if (layout.encoding == Encoding::kDxt5) {
        BlockAlphas(block, alphas);
      }
      const uint32_t indices = colour_block[4] | uint32_t{colour_block[5]} << 8 | uint32_t{colour_block[6]} << 16 |
                               uint32_t{colour_block[7]} << 24;
      for (int i = 0; i < 16; ++i) {
        const uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
        // Blocks at the right and bottom edges can reach past the picture: at a width of 5 the
        // second block supplies one column.
        if (x >= picture->width || y >= picture->height) continue;
        uint32_t argb = colours[(indices >> (2 * i)) & 3];
        if (layout.encoding != Encoding::kDxt1) argb = (argb & 0xFFFFFFu) | uint32_t{alphas[i]} << 24;
        picture->Set(x, y, argb);
      }
    }
  }
}

void DecodeMasked(const uint8_t* data, const Layout& layout, Picture* picture) {
  const uint8_t* texel = data;
  for (uint32_t y = 0; y < picture->height; ++y) {
    for (uint32_t x = 0; x < picture->width; ++x, texel += layout.texel_bytes) {
      uint32_t value = 0;
      for (uint32_t i = 0; i < layout.texel_bytes; ++i) value |= uint32_t{texel[i]} << (8 * i);
      picture->Set(x, y,
                   uint32_t{layout.channels[3].Extract(value, 0xFF)} << 24 |
                       uint32_t{layout.channels[0].Extract(value, 0)} << 16 |
                       uint32_t{layout.channels[1].Extract(value, 0)} << 8 | layout.channels[2].Extract(value, 0));
    }
  }
}

}  // namespace

Result DecodeDds(const uint8_t* data, size_t size, SourceImage* image) {
  ByteReader reader(data, size);
  DdsHeader header;
  Layout layout;
  if (!ReadHeader(reader, &header) || !PictureSizeAllowed(header.width, header.height) || !MakeLayout(header, &layout))
    return Result::kInvalidData;
  const bool cube = (header.caps2 & kCaps2CubeMap) != 0;
  if ((header.caps2 & kCaps2Volume) != 0) return Result::kInvalidData;
  // A cube map must have square faces and all six of them, as face_count below assumes.
  if (cube && ((header.caps2 & kCaps2AllFaces) != kCaps2AllFaces || header.width != header.height))
    return Result::kInvalidData;
  const uint32_t levels = (header.flags & kFlagMipMapCount) != 0 ? std::max(header.mip_count, 1u) : 1u;
  // Bounds the count before it is used as a shift: at most 32 levels keep `width >> level` within
  // the 32-bit type.
  if (levels > FullChainLength(header.width, header.height)) return Result::kInvalidData;

  // Smaller levels are counted though not decoded, because each face starts after the whole chain
  // of the one before. An 8 x 8 DXT1 face with 4 levels takes 32 + 8 + 8 + 8 = 56 bytes.
  uint64_t face_size = 0;
  for (uint32_t level = 0; level < levels; ++level)
    face_size += layout.LevelSize(std::max(header.width >> level, 1u), std::max(header.height >> level, 1u));
  const uint32_t face_count = cube ? 6 : 1;
  if (!reader.Has(face_size * face_count)) return Result::kInvalidData;

  // Built apart from the image so that a failed allocation leaves the caller's image unchanged.
  std::vector<Picture> faces;
  try {
    for (uint32_t face = 0; face < face_count; ++face) {
      faces.emplace_back(header.width, header.height);
      const uint8_t* face_data = reader.current() + face_size * face;
      if (layout.encoding == Encoding::kMasked)
        DecodeMasked(face_data, layout, &faces.back());
      else
        DecodeBlocks(face_data, layout, &faces.back());
    }
  } catch (const std::bad_alloc&) {
    return Result::kOutOfMemory;
  }
  image->file_format = FileFormat::kDds;
  image->has_alpha = layout.has_alpha;
  image->faces = std::move(faces);
  return Result::kOk;
}

}  // namespace d3dximage
