#include "icon_file.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace bxuser {
namespace {

constexpr uint16_t kIconType = 1;
constexpr uint16_t kCursorType = 2;
constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr int kMaxSide = 256;

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

struct Entry {
  int width;
  int height;
  uint16_t hot_x;
  uint16_t hot_y;
  uint32_t bytes;
  uint32_t offset;
};

Entry ReadEntry(const uint8_t* p) {
  return Entry{p[0] != 0 ? p[0] : kMaxSide, p[1] != 0 ? p[1] : kMaxSide, Read16(p + 4), Read16(p + 6),
               Read32(p + 8), Read32(p + 12)};
}

const Entry* ChooseEntry(const std::vector<Entry>& entries, int wanted_size) {
  const Entry* best = nullptr;
  int best_distance = 0;
  for (const Entry& entry : entries) {
    int distance = std::abs(entry.width - wanted_size) + std::abs(entry.height - wanted_size);
    if (best == nullptr || distance < best_distance || (distance == best_distance && entry.bytes > best->bytes)) {
      best = &entry;
      best_distance = distance;
    }
  }
  return best;
}

struct Bitmap {
  const uint8_t* data;  // the whole image record
  size_t size;
  int width;
  int height;
  int bits;
  uint32_t palette_offset;
  uint32_t palette_count;
  size_t colour_offset;
  size_t colour_stride;
  size_t mask_offset;
  size_t mask_stride;
  bool has_mask;
};

bool ReadBitmapHeader(const uint8_t* data, size_t size, Bitmap* bitmap) {
  if (size < kInfoHeaderSize) return false;
  uint32_t header_size = Read32(data);
  int32_t width = static_cast<int32_t>(Read32(data + 4));
  int32_t double_height = static_cast<int32_t>(Read32(data + 8));
  uint16_t planes = Read16(data + 12);
  uint16_t bits = Read16(data + 14);
  uint32_t compression = Read32(data + 16);
  uint32_t colours_used = Read32(data + 32);
  if (header_size < kInfoHeaderSize || header_size > size || planes != 1 || compression != 0) return false;
  if (width <= 0 || width > kMaxSide || double_height <= 0 || double_height % 2 != 0 ||
      double_height / 2 > kMaxSide)
    return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  uint32_t palette_count = 0;
  if (bits <= 8) {
    uint32_t most = 1u << bits;
    if (colours_used > most) return false;
    palette_count = colours_used != 0 ? colours_used : most;
  }
  Bitmap result{};
  result.data = data;
  result.size = size;
  result.width = width;
  result.height = double_height / 2;
  result.bits = bits;
  result.palette_offset = header_size;
  result.palette_count = palette_count;
  result.colour_offset = static_cast<size_t>(header_size) + palette_count * 4u;
  result.colour_stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  result.mask_offset = result.colour_offset + result.colour_stride * result.height;
  result.mask_stride = ((static_cast<size_t>(width) + 31) / 32) * 4;
  if (result.mask_offset > size) return false;
  result.has_mask = result.mask_offset + result.mask_stride * result.height <= size;
  // Only images with an alpha channel may leave the mask out.
  if (!result.has_mask && bits != 32) return false;
  *bitmap = result;
  return true;
}

uint32_t PaletteColour(const Bitmap& bitmap, uint32_t index) {
  if (index >= bitmap.palette_count) return 0;
  const uint8_t* entry = bitmap.data + bitmap.palette_offset + index * 4;
  return (static_cast<uint32_t>(entry[2]) << 16) | (static_cast<uint32_t>(entry[1]) << 8) | entry[0];
}

// The colour of a pixel (rows stored bottom up), without alpha except at 32 bits.
uint32_t ColourAt(const Bitmap& bitmap, int x, int y) {
  const uint8_t* row = bitmap.data + bitmap.colour_offset + bitmap.colour_stride * (bitmap.height - 1 - y);
  switch (bitmap.bits) {
    case 32:
      return Read32(row + x * 4);
    case 24:
      return (static_cast<uint32_t>(row[x * 3 + 2]) << 16) | (static_cast<uint32_t>(row[x * 3 + 1]) << 8) |
             row[x * 3];
    case 8:
      return PaletteColour(bitmap, row[x]);
    case 4:
      return PaletteColour(bitmap, (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F);
    default:
      return PaletteColour(bitmap, (row[x / 8] >> (7 - x % 8)) & 0x01);
  }
}

bool MaskedOut(const Bitmap& bitmap, int x, int y) {
  if (!bitmap.has_mask) return false;
  const uint8_t* row = bitmap.data + bitmap.mask_offset + bitmap.mask_stride * (bitmap.height - 1 - y);
  return (row[x / 8] >> (7 - x % 8)) & 0x01;
}

bool HasAlpha(const Bitmap& bitmap) {
  if (bitmap.bits != 32) return false;
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x)
      if (ColourAt(bitmap, x, y) >> 24) return true;
  return false;
}

void Decode(const Bitmap& bitmap, CursorImage* out) {
  bool alpha = HasAlpha(bitmap);
  out->width = bitmap.width;
  out->height = bitmap.height;
  out->argb.resize(static_cast<size_t>(bitmap.width) * bitmap.height);
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      uint32_t colour = ColourAt(bitmap, x, y);
      if (!alpha) colour = MaskedOut(bitmap, x, y) ? 0 : (colour | 0xFF000000u);
      out->argb[static_cast<size_t>(y) * bitmap.width + x] = colour;
    }
  }
}

}  // namespace

bool ParseCursorFile(const uint8_t* data, size_t size, int wanted_size, CursorImage* out) {
  if (data == nullptr || size < kDirectorySize) return false;
  uint16_t type = Read16(data + 2);
  uint16_t count = Read16(data + 4);
  if (Read16(data) != 0 || (type != kIconType && type != kCursorType) || count == 0) return false;
  if (kDirectorySize + kEntrySize * count > size) return false;
  std::vector<Entry> entries;
  for (uint16_t i = 0; i < count; ++i) entries.push_back(ReadEntry(data + kDirectorySize + kEntrySize * i));
  const Entry* entry = ChooseEntry(entries, wanted_size);
  if (static_cast<uint64_t>(entry->offset) + entry->bytes > size) return false;
  Bitmap bitmap{};
  if (!ReadBitmapHeader(data + entry->offset, entry->bytes, &bitmap)) return false;
  CursorImage image;
  Decode(bitmap, &image);
  if (type == kCursorType) {
    image.hot_x = entry->hot_x < image.width ? entry->hot_x : image.width - 1;
    image.hot_y = entry->hot_y < image.height ? entry->hot_y : image.height - 1;
  } else {
    image.hot_x = image.width / 2;
    image.hot_y = image.height / 2;
  }
  *out = std::move(image);
  return true;
}

}  // namespace bxuser

namespace bxuser {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace bxuser
