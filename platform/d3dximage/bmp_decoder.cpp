// Windows bitmaps: the 12-byte core header and the info headers of 40 bytes and more
// (versions 2 to 5), palettes of 1, 4 and 8 bits, 16, 24 and 32-bit texels with or
// without bit fields, and RLE8/RLE4 compression.
#include <algorithm>
#include <climits>
#include <new>
#include <vector>

#include "byte_reader.h"
#include "channel_mask.h"
#include "decoders.h"

namespace d3dximage {

namespace {

// Turns a BMP file in memory into one Picture of ARGB texels. DecodeBmp parses the header, rejects
// combinations it cannot decode and moves the reader to the palette; BmpDecoder then loads the
// palette, builds the channel masks and decodes the pixels. The steps share one reader whose
// position carries over, so the palette must be read before Decode moves on to the pixel data.
// Texel lookups rely on the palette and masks being ready. The caller's image is filled last,
// after decoding has succeeded.
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;

struct BmpHeader {
  uint32_t pixel_offset = 0;
  uint32_t header_size = 0;
  int64_t width = 0;
  int64_t height = 0;  // negative: rows from the top
  uint32_t bits = 0;
  uint32_t compression = kRgb;
  uint32_t colours_used = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha

  bool top_down() const { return height < 0; }
  uint32_t rows() const { return static_cast<uint32_t>(height < 0 ? -height : height); }
  // Meaningful once DescribesPicture has rejected widths of 0 or less; the cast would turn -1 into
  // 4294967295.
  uint32_t columns() const { return static_cast<uint32_t>(width); }
  uint32_t palette_entry_size() const { return header_size == kCoreHeaderSize ? 3 : 4; }
};

bool KnownInfoHeaderSize(uint32_t size) {
  return size == kInfoHeaderSize || size == 52 || size == 56 || size == 108 || size == 124;
}

bool ReadHeader(ByteReader& reader, BmpHeader* header) {
  if (reader.U8() != 'B' || reader.U8() != 'M') return false;
  reader.U32();  // file size, often wrong
  reader.U32();  // reserved
  header->pixel_offset = reader.U32();
  header->header_size = reader.U32();
  if (!reader.ok()) return false;
  if (header->header_size == kCoreHeaderSize) {
    header->width = reader.U16();
    header->height = reader.U16();
    reader.U16();  // planes
    header->bits = reader.U16();
    return reader.ok();
  }
  if (!KnownInfoHeaderSize(header->header_size)) return false;
  header->width = reader.I32();
  header->height = reader.I32();
  reader.U16();  // planes
  header->bits = reader.U16();
  header->compression = reader.U32();
  reader.Skip(12);  // image size, resolution
  header->colours_used = reader.U32();
  reader.U32();  // colours important
  // Bit fields sit inside the larger headers, or right after a 40-byte one.
  const bool masks_follow = header->header_size == kInfoHeaderSize && header->compression == kBitFields;
  // Derives the number of 32-bit masks from the header size: 52 bytes give (52 - 40) / 4 = 3, 56
  // give 4, and 108 give 17, cut to the 4 that masks[] holds. With three masks, alpha stays 0 and
  // counts as absent.
  const uint32_t mask_count = masks_follow ? 3 : std::min<uint32_t>((header->header_size - kInfoHeaderSize) / 4, 4);
  for (uint32_t i = 0; i < mask_count; ++i) header->masks[i] = reader.U32();
  return reader.ok();
}

bool DescribesPicture(const BmpHeader& header) {
  if (header.width <= 0 || header.height == 0 || header.height == INT_MIN) return false;
  if (!PictureSizeAllowed(header.columns(), header.rows())) return false;
  switch (header.compression) {
    case kRgb:
      return header.bits == 1 || header.bits == 4 || header.bits == 8 || header.bits == 16 || header.bits == 24 ||
             header.bits == 32;
    case kRle8:
      // Run-length data must be bottom-up, because DecodeRunLength flips the rows without looking
      // at top_down().
      return header.bits == 8 && !header.top_down();
    case kRle4:
      return header.bits == 4 && !header.top_down();
    case kBitFields:
      return header.bits == 16 || header.bits == 32;
    default:
      return false;
  }
}

class BmpDecoder {
 public:
  BmpDecoder(const BmpHeader& header, ByteReader& reader) : header_(header), reader_(reader) {}

  bool ReadPalette() {
    if (header_.bits > 8) return true;
    const uint32_t capacity = 1u << header_.bits;
    // A count of 0 stands for a full palette, such as 16 entries at 4 bits, and a count above that
    // is cut to it. For a core header with the pixels at offset 32 and the reader at 26, the 6
    // bytes between leave 2 entries.
    uint32_t count = header_.colours_used == 0 ? capacity : std::min(header_.colours_used, capacity);
    // A core header gives no count: the palette fills the space up to the pixels.
    if (header_.header_size == kCoreHeaderSize && header_.pixel_offset > reader_.offset())
      count = std::min<uint64_t>(count, (header_.pixel_offset - reader_.offset()) / header_.palette_entry_size());
    if (!reader_.Has(uint64_t{count} * header_.palette_entry_size())) return false;
    // All 256 slots exist and start as opaque black, so an index beyond the stored entries still
    // finds a colour.
    palette_.assign(256, 0xFF000000u);
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* entry = reader_.current();
      palette_[i] = 0xFF000000u | uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0];
      reader_.Skip(header_.palette_entry_size());
    }
    return true;
  }

  // The header's masks are replaced where the layout is fixed. Depths other than 16 and 32 leave
  // channels_ empty, so has_alpha() is false for them.
  bool MakeChannels() {
    uint32_t masks[4] = {header_.masks[0], header_.masks[1], header_.masks[2], header_.masks[3]};
    if (header_.compression == kRgb && header_.bits == 16) {
      masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F, masks[3] = 0;
    } else if (header_.compression == kRgb && header_.bits == 32) {
      masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0;
    }
    if (header_.bits != 16 && header_.bits != 32) return true;
    for (int i = 0; i < 4; ++i)
      if (!ChannelMask::Make(masks[i], header_.bits, &channels_[i])) return false;
    return true;
  }

  bool has_alpha() const { return channels_[3].present(); }

  bool Decode(Picture* picture) {
    if (!reader_.Seek(header_.pixel_offset)) return false;
    if (header_.compression == kRle8 || header_.compression == kRle4) return DecodeRunLength(picture);
    return DecodeRows(picture);
  }

 private:
  bool DecodeRows(Picture* picture) {
    // Rows are padded to a multiple of 4 bytes: 3 columns at 24 bits make 72 bits, and (72 + 31) /
    // 32 * 4 = 12 bytes. Texel relies on the size check that follows.
    const uint64_t stride = (uint64_t{header_.columns()} * header_.bits + 31) / 32 * 4;
    if (!reader_.Has(stride * header_.rows())) return false;
    for (uint32_t row = 0; row < header_.rows(); ++row) {
      const uint8_t* bytes = reader_.current() + stride * row;
      const uint32_t y = header_.top_down() ? row : header_.rows() - 1 - row;
      for (uint32_t x = 0; x < header_.columns(); ++x) picture->Set(x, y, Texel(bytes, x));
    }
    return true;
  }

  // Pixels narrower than a byte start at the high end: at 1 bit, x = 10 is bit 5 of byte 1; at 4
  // bits, even columns take the upper half. 16 and 32-bit values are assembled low byte first, and
  // a missing alpha channel counts as 0xFF.
  uint32_t Texel(const uint8_t* row, uint32_t x) const {
    switch (header_.bits) {
      case 1:
        return palette_[(row[x / 8] >> (7 - x % 8)) & 1];
      case 4:
        return palette_[(row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15];
      case 8:
        return palette_[row[x]];
      case 24:
        return 0xFF000000u | uint32_t{row[x * 3 + 2]} << 16 | uint32_t{row[x * 3 + 1]} << 8 | row[x * 3];
      default: {
        const uint8_t* texel = row + x * (header_.bits / 8);
        uint32_t value = texel[0] | uint32_t{texel[1]} << 8;
        if (header_.bits == 32) value |= uint32_t{texel[2]} << 16 | uint32_t{texel[3]} << 24;
        return uint32_t{channels_[3].Extract(value, 0xFF)} << 24 | uint32_t{channels_[0].Extract(value, 0)} << 16 |
               uint32_t{channels_[1].Extract(value, 0)} << 8 | channels_[2].Extract(value, 0);
      }
    }
  }

  // Rows run from the bottom; pixels a code places outside the picture are dropped and
  // pixels no code reaches keep palette entry 0. The data must end with end-of-bitmap.
  bool DecodeRunLength(Picture* picture) {
    const bool four_bit = header_.compression == kRle4;
    const uint32_t width = header_.columns();
    const uint32_t height = header_.rows();
    std::vector<uint8_t> indices(size_t{width} * height, 0);
    // Positions are 64 bits wide so that codes pushing them outward cannot wrap them back into the
    // picture.
    uint64_t x = 0;
    uint64_t y = 0;
    // x advances even for a dropped pixel, so an overlong run does not spill into the next row.
    auto put = [&](uint8_t index) {
      if (x < width && y < height) indices[y * width + x] = index;
      ++x;
    };
    for (;;) {
      const uint8_t count = reader_.U8();
      const uint8_t value = reader_.U8();
      // Failed reads return 0, which would look like end-of-line codes without end; this check
      // stops the loop on truncated data.
      if (!reader_.ok()) return false;
      if (count > 0) {
        // At 4 bits the halves of the value alternate, upper first: count 5 with value 0x12 gives
        // 1, 2, 1, 2, 1.
        for (uint32_t i = 0; i < count; ++i) put(four_bit ? ((i % 2 == 0) ? value >> 4 : value & 15) : value);
        continue;
      }
      if (value == 0) {
        x = 0;
        ++y;
      } else if (value == 1) {
        break;
      } else if (value == 2) {
        x += reader_.U8();
        y += reader_.U8();
      } else {
        // A literal run of `value` pixels, padded to an even byte count: 5 pixels at 4 bits take 3
        // bytes and one of padding.
        const uint32_t bytes = four_bit ? (value + 1u) / 2 : value;
        if (!reader_.Has(bytes + (bytes & 1))) return false;
        const uint8_t* data = reader_.current();
        for (uint32_t i = 0; i < value; ++i)
          put(four_bit ? ((i % 2 == 0) ? data[i / 2] >> 4 : data[i / 2] & 15) : data[i]);
        reader_.Skip(bytes + (bytes & 1));
      }
    }
    for (uint32_t row = 0; row < height; ++row)
      for (uint32_t column = 0; column < width; ++column)
        picture->Set(column, height - 1 - row, palette_[indices[size_t{row} * width + column]]);
    return true;
  }

  const BmpHeader& header_;
  ByteReader& reader_;
  std::vector<uint32_t> palette_;
  ChannelMask channels_[4];
};

}  // namespace

Result DecodeBmp(const uint8_t* data, size_t size, SourceImage* image) {
  ByteReader reader(data, size);
  BmpHeader header;
  if (!ReadHeader(reader, &header) || !DescribesPicture(header)) return Result::kInvalidData;
  // The palette starts after the header and any bit fields that follow it.
  const uint32_t masks_after = header.header_size == kInfoHeaderSize && header.compression == kBitFields ? 12 : 0;
  // ReadHeader stops after the masks, short of the end of a 124-byte header, so the position is
  // set afresh: 14 + 40 + 12 = 66 for a 40-byte header with bit fields.
  if (!reader.Seek(uint64_t{kFileHeaderSize} + header.header_size + masks_after)) return Result::kInvalidData;

  BmpDecoder decoder(header, reader);
  Picture picture;
  try {
    if (!decoder.ReadPalette() || !decoder.MakeChannels()) return Result::kInvalidData;
    picture = Picture(header.columns(), header.rows());
    if (!decoder.Decode(&picture)) return Result::kInvalidData;
  } catch (const std::bad_alloc&) {
    return Result::kOutOfMemory;
  }
  image->file_format = FileFormat::kBmp;
  image->has_alpha = decoder.has_alpha();
  image->faces.clear();
  image->faces.push_back(std::move(picture));
  return Result::kOk;
}

}  // namespace d3dximage
