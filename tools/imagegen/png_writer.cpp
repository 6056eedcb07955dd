/*
 * Encodes a picture as PNG through libpng, collecting the output in a string. WritePng makes a
 * fresh PngWriter for the call, which owns the libpng structures and, for palette output, the list
 * of colours that both the palette chunk and the row indices rely on. Errors from libpng surface
 * as exceptions.
 */
#include <png.h>

#include <algorithm>
#include <stdexcept>

#include "imagegen.h"

namespace imagegen {

namespace {

// The io pointer is the string that Write registered, so the chunks gather there in order.
void Append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A string has nothing to flush, but passing null instead would make libpng use its default, which
// treats the io pointer as a FILE.
void NoFlush(png_structp) {}

// libpng does not expect its error handler to return, so the exception carries the message out.
[[noreturn]] void Fail(png_structp, png_const_charp message) { throw std::runtime_error(message); }

int ColourType(PngColour colour) {
  switch (colour) {
    case PngColour::kRgb:
      return PNG_COLOR_TYPE_RGB;
    case PngColour::kGrey:
      return PNG_COLOR_TYPE_GRAY;
    case PngColour::kGreyAlpha:
      return PNG_COLOR_TYPE_GRAY_ALPHA;
    case PngColour::kPalette:
      return PNG_COLOR_TYPE_PALETTE;
    default:
      return PNG_COLOR_TYPE_RGBA;
  }
}

// Channel values of one texel in the file's order, 8-bit. Held in place: the data kit
// writes every texel of its pictures through here, and a block per texel was most of
// its run.
struct TexelChannels {
  uint8_t value[4];
  int count;
};

// Storing into uint8_t keeps the low byte of each shift, so no masks are needed. The grey forms
// take red as their value.
TexelChannels Channels(uint32_t argb, PngColour colour) {
  const uint8_t a = argb >> 24, r = argb >> 16, g = argb >> 8, b = argb;
  switch (colour) {
    case PngColour::kRgb:
      return {{r, g, b}, 3};
    case PngColour::kGrey:
      return {{r}, 1};
    case PngColour::kGreyAlpha:
      return {{r, a}, 2};
    default:
      return {{r, g, b, a}, 4};
  }
}

class PngWriter {
 public:
  PngWriter() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, nullptr);
    info_ = png_create_info_struct(png_);
  }
  // Also runs when Write throws, so the libpng structures are released on that path too.
  ~PngWriter() { png_destroy_write_struct(&png_, &info_); }

  std::string Write(const Pixels& pixels, const PngOptions& options) {
    std::string out;
    png_set_write_fn(png_, &out, Append, NoFlush);
    const bool palette = options.colour == PngColour::kPalette;
    png_set_IHDR(png_, info_, pixels.width, pixels.height, palette ? 8 : options.bit_depth, ColourType(options.colour),
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Must come before png_write_info, which writes the palette and transparency chunks, and
    // before Row, which looks its indices up in colours_.
    if (palette) SetPalette(pixels);
    png_write_info(png_, info_);
    // The whole picture is prepared first because png_write_image goes over the rows several times
    // when interlacing. `rows` has its final size before the pointers are taken, so they stay
    // valid.
    std::vector<std::vector<uint8_t>> rows(pixels.height);
    for (uint32_t y = 0; y < pixels.height; ++y) rows[y] = Row(pixels, y, options);
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png_, pointers.data());
    png_write_end(png_, nullptr);
    return out;
  }

 private:
  void SetPalette(const Pixels& pixels) {
    // Compares alpha as well as colour, so one colour with two alphas takes two entries. Entries
    // keep the order of first appearance.
    for (uint32_t argb : pixels.argb)
      if (std::find(colours_.begin(), colours_.end(), argb) == colours_.end()) colours_.push_back(argb);
    if (colours_.size() > 256) throw std::invalid_argument("more than 256 colours for a palette");
    std::vector<png_color> entries;
    std::vector<png_byte> alphas;
    bool any_alpha = false;
    for (uint32_t argb : colours_) {
      entries.push_back({png_byte(argb >> 16), png_byte(argb >> 8), png_byte(argb)});
      alphas.push_back(png_byte(argb >> 24));
      any_alpha |= (argb >> 24) != 0xFF;
    }
    png_set_PLTE(png_, info_, entries.data(), static_cast<int>(entries.size()));
    if (any_alpha) png_set_tRNS(png_, info_, alphas.data(), static_cast<int>(alphas.size()), nullptr);
  }

  std::vector<uint8_t> Row(const Pixels& pixels, uint32_t y, const PngOptions& options) const {
    std::vector<uint8_t> row;
    row.reserve(pixels.width * 4 * (options.bit_depth / 8));
    for (uint32_t x = 0; x < pixels.width; ++x) {
      const uint32_t argb = pixels.At(x, y);
      if (options.colour == PngColour::kPalette) {
        // SetPalette gathered its colours from these same pixels, so the search finds a match, and
        // the limit of 256 entries makes the index fit in a byte.
        row.push_back(static_cast<uint8_t>(std::find(colours_.begin(), colours_.end(), argb) - colours_.begin()));
        continue;
      }
      const TexelChannels channels = Channels(argb, options.colour);
      for (int i = 0; i < channels.count; ++i) {
        const uint8_t channel = channels.value[i];
        row.push_back(channel);
        // 16-bit samples repeat the byte, so they narrow back to the same 8 bits.
        if (options.bit_depth == 16) row.push_back(channel);
      }
    }
    return row;
  }

  png_structp png_;
  png_infop info_;
  // Filled by SetPalette and not cleared afterwards, so a writer serves one picture.
  std::vector<uint32_t> colours_;
};

}  // namespace

std::string WritePng(const Pixels& pixels, const PngOptions& options) { return PngWriter().Write(pixels, options); }

}  // namespace imagegen
