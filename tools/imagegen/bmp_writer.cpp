/*
 * Writes an image as the bytes of a BMP file in the variant its options choose: palette indices,
 * direct colour texels or run-length packets. WriteBmp builds a BmpWriter for a single call; the
 * writer only refers to the pixels and options, so both must outlive it. The palette is made
 * first, because the pixel data looks up its indices there and the info header gives its size. The
 * file header is put together last, since its offset and total size depend on the length of the
 * other parts.
 */
#include <algorithm>
#include <stdexcept>

#include "imagegen.h"
#include "littleendian.h"

namespace imagegen {

namespace {

// An 8-bit channel placed into a mask's bits.
uint32_t Pack(uint32_t channel, uint32_t mask) {
  // Without this return the search for the lowest set bit would not end.
  if (mask == 0) return 0;
  uint32_t shift = 0, bits = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  while (shift + bits < 32 && ((mask >> (shift + bits)) & 1) != 0) ++bits;
  // Keeps the channel's top bits in a narrow field and shifts it up in a wide one. With mask
  // 0x07E0, shift is 5 and bits is 6, so 255 becomes 63 and lands as 0x07E0.
  const uint32_t value = bits >= 8 ? channel << (bits - 8) : channel >> (8 - bits);
  return (value << shift) & mask;
}

class BmpWriter {
 public:
  BmpWriter(const Pixels& pixels, const BmpOptions& options) : pixels_(pixels), options_(options) {}

  std::string Write() {
    if (options_.bits <= 8) MakePalette();
    const std::string data =
        options_.compression == BmpCompression::kRle8 || options_.compression == BmpCompression::kRle4 ? RunLengthData()
                                                                                                       : RowData();
    std::string info = InfoHeader();
    // A 40-byte header has no room for the masks, so red, green and blue follow it; InfoHeader
    // puts them inside a larger header.
    const bool masks_follow = options_.header_size == 40 && options_.compression == BmpCompression::kBitFields;
    if (masks_follow)
      for (int i = 0; i < 3; ++i) Put32(info, options_.masks[i]);
    const std::string palette = PaletteData();
    std::string out = "BM";
    // The file header takes 14 bytes: "BM" and three 32-bit values. With a 40-byte info header and
    // two colours the pixel data starts at 14 + 40 + 8 = 62.
    const uint32_t offset = static_cast<uint32_t>(14 + info.size() + palette.size());
    Put32(out, static_cast<uint32_t>(offset + data.size()));
    Put32(out, 0);
    Put32(out, offset);
    return out + info + palette + data;
  }

 private:
  // Colours are numbered in the order they first appear. Alpha is forced to 255, so pixels that
  // differ only in alpha share an entry; Index must do the same to find them. With 4 bits, a
  // seventeenth colour throws.
  void MakePalette() {
    for (uint32_t argb : pixels_.argb) {
      const uint32_t rgb = argb | 0xFF000000u;
      if (std::find(palette_.begin(), palette_.end(), rgb) == palette_.end()) palette_.push_back(rgb);
    }
    if (palette_.size() > (1u << options_.bits)) throw std::invalid_argument("too many colours for the bit count");
  }

  uint32_t Index(uint32_t argb) const {
    return static_cast<uint32_t>(std::find(palette_.begin(), palette_.end(), argb | 0xFF000000u) - palette_.begin());
  }

  std::string InfoHeader() const {
    std::string info;
    // The 12-byte header stores width and height in 16 bits and has no fields for compression or
    // palette size.
    const bool core = options_.header_size == 12;
    Put32(info, options_.header_size);
    // A negative height marks rows stored from the top. Widening to 64 bits first gives a true
    // negative number: height 2 becomes -2 and is stored as 0xFFFFFFFE.
    const int64_t height = options_.top_down ? -int64_t{pixels_.height} : int64_t{pixels_.height};
    if (core) {
      Put16(info, pixels_.width);
      Put16(info, static_cast<uint32_t>(height));
      Put16(info, 1);
      Put16(info, options_.bits);
      return info;
    }
    Put32(info, pixels_.width);
    Put32(info, static_cast<uint32_t>(height));
    Put16(info, 1);
    Put16(info, options_.bits);
    Put32(info, static_cast<uint32_t>(options_.compression));
    Put32(info, 0);
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, static_cast<uint32_t>(palette_.size()));
    Put32(info, 0);
    // The fields above fill 40 bytes, so a 40-byte header gets no masks here, a 52-byte one three
    // and a 56-byte one all four. The resize fills the rest of a longer header with zeros.
    for (int i = 0; i < 4 && info.size() < options_.header_size; ++i) Put32(info, options_.masks[i]);
    info.resize(options_.header_size, '\0');
    return info;
  }

  std::string PaletteData() const {
    std::string out;
    for (uint32_t argb : palette_) {
      out.push_back(static_cast<char>(argb & 0xFF));
      out.push_back(static_cast<char>((argb >> 8) & 0xFF));
      out.push_back(static_cast<char>((argb >> 16) & 0xFF));
      // Palette entries are three bytes with the 12-byte header and four with the others.
      if (options_.header_size != 12) out.push_back('\0');
    }
    return out;
  }

  // Rows are stored from the bottom unless top_down is set: with height 3, file row 0 is image row
  // 2.
  uint32_t FileRow(uint32_t row) const { return options_.top_down ? row : pixels_.height - 1 - row; }

  std::string RowData() const {
    std::string out;
    for (uint32_t row = 0; row < pixels_.height; ++row) {
      const uint32_t y = FileRow(row);
      std::string bytes;
      uint32_t accumulator = 0, filled = 0;
      for (uint32_t x = 0; x < pixels_.width; ++x) {
        const uint32_t argb = pixels_.At(x, y);
        if (options_.bits <= 8) {
          // The leftmost pixel ends up in the highest bits: at 4 bits, indices 1 and 2 give 0x12.
          // The test for exactly 8 works because 1, 2, 4 and 8 bits all divide a byte evenly.
          accumulator = (accumulator << options_.bits) | Index(argb);
          filled += options_.bits;
          if (filled == 8) bytes.push_back(static_cast<char>(accumulator)), accumulator = 0, filled = 0;
        } else if (options_.bits == 24) {
          bytes.push_back(static_cast<char>(argb & 0xFF));
          bytes.push_back(static_cast<char>((argb >> 8) & 0xFF));
          bytes.push_back(static_cast<char>((argb >> 16) & 0xFF));
        } else {
          uint32_t value = Texel(argb);
          Put16(bytes, value & 0xFFFF);
          if (options_.bits == 32) Put16(bytes, value >> 16);
        }
      }
      // A partly filled last byte is moved up to the high bits: three 1-bit indices 1, 0, 1 give
      // 0xA0.
      if (filled > 0) bytes.push_back(static_cast<char>(accumulator << (8 - filled)));
      // Every row is padded to a multiple of four bytes, so three 24-bit pixels take 12 bytes
      // instead of 9.
      bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
      out += bytes;
    }
    return out;
  }

  // 16 and 32-bit texels: the bit fields, or 5-5-5 and B, G, R, alpha without them.
  uint32_t Texel(uint32_t argb) const {
    const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    if (options_.compression == BmpCompression::kBitFields)
      return Pack(r, options_.masks[0]) | Pack(g, options_.masks[1]) | Pack(b, options_.masks[2]) |
             Pack(a, options_.masks[3]);
    if (options_.bits == 16) return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    return argb;
  }

  // Runs of one index become encoded packets, three or more differing indices an
  // absolute packet; each row ends with end-of-line, the data with end-of-bitmap.
  std::string RunLengthData() const {
    const bool four_bit = options_.compression == BmpCompression::kRle4;
    std::string out;
    for (uint32_t row = 0; row < pixels_.height; ++row) {
      std::vector<uint32_t> indices;
      for (uint32_t x = 0; x < pixels_.width; ++x) indices.push_back(Index(pixels_.At(x, FileRow(row))));
      size_t i = 0;
      while (i < indices.size()) {
        // The count has to fit in one byte, so a run longer than 255 is split.
        size_t run = 1;
        while (i + run < indices.size() && run < 255 && indices[i + run] == indices[i]) ++run;
        if (run == 1) {
          // Counts the indices up to the next run, looking one ahead so that the run's first index
          // is left out: 1 2 3 4 4 gives three, and the two 4s become a run of their own.
          size_t distinct = 1;
          while (i + distinct < indices.size() && distinct < 254 &&
                 (i + distinct + 1 >= indices.size() || indices[i + distinct] != indices[i + distinct + 1]))
            ++distinct;
          // After a zero byte, the values 0 to 2 are escape codes, so an absolute packet needs at
          // least three indices. Fewer go out as encoded packets, starting with a run of one.
          if (distinct >= 3) {
            out.push_back('\0');
            // The count is in pixels even at 4 bits, where two of them share a byte.
            out.push_back(static_cast<char>(distinct));
            std::string packed;
            for (size_t k = 0; k < distinct; ++k) {
              if (!four_bit)
                packed.push_back(static_cast<char>(indices[i + k]));
              else if (k % 2 == 0)
                packed.push_back(static_cast<char>(indices[i + k] << 4));
              else
                packed.back() = static_cast<char>(packed.back() | indices[i + k]);
            }
            // Absolute packets are padded to an even number of bytes: five 4-bit indices take
            // three bytes and get one more.
            if (packed.size() % 2 != 0) packed.push_back('\0');
            out += packed;
            i += distinct;
            continue;
          }
        }
        out.push_back(static_cast<char>(run));
        // A 4-bit run alternates between the two halves of this byte, so both hold the same index:
        // 5 gives 0x55.
        out.push_back(static_cast<char>(four_bit ? (indices[i] << 4 | indices[i]) : indices[i]));
        i += run;
      }
      out.push_back('\0');
      // The last row gets end-of-bitmap in place of end-of-line, not after it.
      out.push_back(row + 1 == pixels_.height ? '\1' : '\0');
    }
    return out;
  }

  const Pixels& pixels_;
  const BmpOptions& options_;
  // Stays empty above 8 bits, so the header then counts no colours and PaletteData adds nothing.
  std::vector<uint32_t> palette_;
};

}  // namespace

std::string WriteBmp(const Pixels& pixels, const BmpOptions& options) { return BmpWriter(pixels, options).Write(); }

}  // namespace imagegen
