// Truevision TGA: colour-mapped (1), true-colour (2) and grey (3) pictures, each also
// run-length encoded (9, 10, 11). The format has no signature, so the header must
// describe one of these exactly before a byte of pixel data is read.
#include <algorithm>
#include <new>
#include <vector>

#include "byte_reader.h"
#include "decoders.h"

namespace d3dximage {

namespace {

constexpr uint8_t kDescriptorAlphaBits = 0x0F;
constexpr uint8_t kDescriptorRightToLeft = 0x10;
constexpr uint8_t kDescriptorTopToBottom = 0x20;

// Fields are filled one by one by ReadHeader, so the layout of this struct need not match the
// file's.
struct TgaHeader {
  uint8_t id_length;
  uint8_t map_type;
  uint8_t image_type;
  uint16_t map_first;
  uint16_t map_length;
  uint8_t map_entry_bits;
  uint16_t width;
  uint16_t height;
  uint8_t pixel_bits;
  uint8_t descriptor;

  // Run-length types are the plain ones plus 8, so 10 splits into base type 2 with run_length()
  // true.
  uint8_t base_type() const { return image_type & 7; }
  bool run_length() const { return (image_type & 8) != 0; }
  uint8_t alpha_bits() const { return descriptor & kDescriptorAlphaBits; }
};

// Reads are made in file order and checked once at the end through ok(). The two origin values are
// read only to move past them.
bool ReadHeader(ByteReader& reader, TgaHeader* header) {
  header->id_length = reader.U8();
  header->map_type = reader.U8();
  header->image_type = reader.U8();
  header->map_first = reader.U16();
  header->map_length = reader.U16();
  header->map_entry_bits = reader.U8();
  reader.U16();  // x origin
  reader.U16();  // y origin
  header->width = reader.U16();
  header->height = reader.U16();
  header->pixel_bits = reader.U8();
  header->descriptor = reader.U8();
  return reader.ok();
}

bool TrueColourBits(uint8_t bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

bool HeaderDescribesPicture(const TgaHeader& header) {
  if (header.map_type > 1) return false;
  // The full type is compared here because base_type() keeps just three bits: 18 would otherwise
  // pass as type 2.
  if (header.image_type != 1 && header.image_type != 2 && header.image_type != 3 && header.image_type != 9 &&
      header.image_type != 10 && header.image_type != 11)
    return false;
  // A map is checked even for true-colour and grey pictures, since ReadColourMap still has to step
  // over it to reach the pixels.
  if (header.map_type == 1 && (!TrueColourBits(header.map_entry_bits) || header.map_length == 0)) return false;
  switch (header.base_type()) {
    case 1:
      return header.map_type == 1 && (header.pixel_bits == 8 || header.pixel_bits == 16);
    case 2:
      return TrueColourBits(header.pixel_bits);
    default:
      return header.pixel_bits == 8 || header.pixel_bits == 16;
  }
}

// A 15/16/24/32-bit true-colour value as ARGB; 16-bit values carry alpha only when the
// descriptor says one bit of alpha.
uint32_t TrueColour(const uint8_t* bytes, uint8_t bits, bool alpha_bit) {
  if (bits == 24) return 0xFF000000u | uint32_t{bytes[2]} << 16 | uint32_t{bytes[1]} << 8 | bytes[0];
  if (bits == 32) return uint32_t{bytes[3]} << 24 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[1]} << 8 | bytes[0];
  uint32_t value = bytes[0] | uint32_t{bytes[1]} << 8;
  // Repeats the top bits in the low ones so that the range is filled: 31 becomes 255, 16 becomes
  // 132 and 0 stays 0.
  auto widen = [](uint32_t five) { return (five << 3) | (five >> 2); };
  uint32_t alpha = (!alpha_bit || (value & 0x8000u) != 0) ? 0xFFu : 0u;
  return alpha << 24 | widen((value >> 10) & 31) << 16 | widen((value >> 5) & 31) << 8 | widen(value & 31);
}

// Works in stages over one shared reader: ReadColourMap must run before ReadPixels, because it
// leaves the reader at the first pixel and fills the map that indices refer to. Place then puts
// the pixels in their final positions. The header and reader are held by reference and must
// outlive this object.
class TgaDecoder {
 public:
  TgaDecoder(const TgaHeader& header, ByteReader& reader) : header_(header), reader_(reader) {}

  bool ReadColourMap() {
    if (header_.map_type == 0) return true;
    const uint32_t entry_bytes = (header_.map_entry_bits + 7u) / 8u;
    // Checked for the whole map at once, so the loop can read through current() without a test per
    // entry. A 15-bit entry takes 2 bytes.
    if (!reader_.Has(uint64_t{header_.map_length} * entry_bytes)) return false;
    const bool alpha_bit = header_.map_entry_bits == 16 && header_.alpha_bits() == 1;
    map_.resize(header_.map_length);
    for (uint32_t& entry : map_) {
      entry = TrueColour(reader_.current(), header_.map_entry_bits, alpha_bit);
      reader_.Skip(entry_bytes);
    }
    return true;
  }

  bool has_alpha() const {
    // For colour-mapped pictures the pixel is only an index, so the depth of the map entries
    // decides.
    const uint8_t bits = header_.base_type() == 1 ? header_.map_entry_bits : header_.pixel_bits;
    if (header_.base_type() == 3) return bits == 16;
    return bits == 32 || (bits == 16 && header_.alpha_bits() == 1);
  }

  // Pixels in file order into `argb`; false when the data ends early or an index
  // falls outside the colour map.
  bool ReadPixels(std::vector<uint32_t>* argb) {
    const uint64_t count = uint64_t{header_.width} * header_.height;
    if (!header_.run_length()) {
      // The check comes before the resize below, so a short file claiming huge dimensions is
      // refused before memory is taken for them.
      if (!reader_.Has(count * pixel_bytes())) return false;
    } else if (count > reader_.remaining() * 128 / (1 + pixel_bytes()) + 128) {
      return false;  // more pixels than run-length packets this short could produce
    }
    argb->resize(count);
    size_t filled = 0;
    // Counts over the whole picture and not per row, so a packet may run across the end of a row.
    // An unencoded picture goes through the same loop as runs of one pixel.
    while (filled < count) {
      size_t run = 1;
      bool repeat = false;
      if (header_.run_length()) {
        uint8_t packet = reader_.U8();
        // The low seven bits hold the length less one and the top bit marks a repeat: 0x82 is one
        // stored pixel used three times, 0x02 is three stored pixels.
        run = (packet & 0x7F) + 1u;
        repeat = (packet & 0x80) != 0;
      }
      // A last packet that claims more pixels than the picture has left is cut short, which keeps
      // the writes inside argb.
      run = std::min<size_t>(run, count - filled);
      for (size_t i = 0; i < run; ++i) {
        if (i == 0 || !repeat) {
          if (!reader_.Has(pixel_bytes()) || !Pixel(reader_.current(), &(*argb)[filled + i])) return false;
          reader_.Skip(pixel_bytes());
        } else {
          (*argb)[filled + i] = (*argb)[filled];
        }
      }
      if (!reader_.ok()) return false;
      filled += run;
    }
    return true;
  }

  // Needs one entry per pixel, as ReadPixels leaves it. Without the top-to-bottom bit the file
  // starts with the lowest row, so in a picture 4 high row 0 goes to y 3.
  void Place(const std::vector<uint32_t>& argb, Picture* picture) const {
    const bool top_down = (header_.descriptor & kDescriptorTopToBottom) != 0;
    const bool right_to_left = (header_.descriptor & kDescriptorRightToLeft) != 0;
    size_t index = 0;
    for (uint32_t row = 0; row < header_.height; ++row) {
      const uint32_t y = top_down ? row : header_.height - 1u - row;
      for (uint32_t column = 0; column < header_.width; ++column) {
        const uint32_t x = right_to_left ? header_.width - 1u - column : column;
        picture->Set(x, y, argb[index++]);
      }
    }
  }

 private:
  uint32_t pixel_bytes() const { return (header_.pixel_bits + 7u) / 8u; }

  bool Pixel(const uint8_t* bytes, uint32_t* argb) const {
    switch (header_.base_type()) {
      case 1: {
        uint32_t index = header_.pixel_bits == 8 ? bytes[0] : (bytes[0] | uint32_t{bytes[1]} << 8);
        // Indices count from map_first: with map_first 16 and 16 entries, 16 to 31 are valid. The
        // first test keeps the unsigned subtraction from wrapping.
        if (index < header_.map_first || index - header_.map_first >= map_.size()) return false;
        *argb = map_[index - header_.map_first];
        return true;
      }
      case 2:
        *argb = TrueColour(bytes, header_.pixel_bits, header_.pixel_bits == 16 && header_.alpha_bits() == 1);
        return true;
      default: {
        uint32_t grey = bytes[0];
        // The second byte of a 16-bit grey pixel is its alpha.
        uint32_t alpha = header_.pixel_bits == 16 ? bytes[1] : 0xFFu;
        *argb = alpha << 24 | grey << 16 | grey << 8 | grey;
        return true;
      }
    }
  }

  const TgaHeader& header_;
  ByteReader& reader_;
  std::vector<uint32_t> map_;
};

}  // namespace

Result DecodeTga(const uint8_t* data, size_t size, SourceImage* image) {
  ByteReader reader(data, size);
  TgaHeader header;
  // The order matters: the header must be read before it is judged, and the identification field
  // skipped before the map and pixels that follow it.
  if (!ReadHeader(reader, &header) || !HeaderDescribesPicture(header) ||
      !PictureSizeAllowed(header.width, header.height) || !reader.Skip(header.id_length))
    return Result::kInvalidData;

  TgaDecoder decoder(header, reader);
  std::vector<uint32_t> argb;
  Picture picture;
  try {
    if (!decoder.ReadColourMap() || !decoder.ReadPixels(&argb)) return Result::kInvalidData;
    picture = Picture(header.width, header.height);
  } catch (const std::bad_alloc&) {
    return Result::kOutOfMemory;
  }
  decoder.Place(argb, &picture);

  // The output is written only from here on, so bad data leaves the caller's image as it was.
  image->file_format = FileFormat::kTga;
  image->has_alpha = decoder.has_alpha();
  image->faces.clear();
  image->faces.push_back(std::move(picture));
  return Result::kOk;
}

}  // namespace d3dximage
