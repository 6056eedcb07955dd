#include <stdexcept>

#include "imagegen.h"
#include "littleendian.h"

namespace imagegen {

namespace {

constexpr size_t kBmpFileHeaderSize = 14;
constexpr size_t kHeightField = 8;  // in the bitmap's info header

void PutMaskRows(const IconImage& image, std::string& out) {
  const uint32_t width = image.pixels.width;
  for (uint32_t y = image.pixels.height; y-- > 0;) {
    const size_t row = out.size();
    for (uint32_t x = 0; x < width; x += 8) {
      uint8_t byte = 0;
      for (uint32_t b = 0; b < 8 && x + b < width; ++b)
        if (image.transparent[size_t{y} * width + x + b]) byte |= static_cast<uint8_t>(0x80 >> b);
      out.push_back(static_cast<char>(byte));
    }
    out.resize(row + (out.size() - row + 3) / 4 * 4, '\0');
  }
}

// One directory entry's image: a bitmap without its file header whose height counts
// the mask rows that follow its colour rows too.
std::string EncodeImage(const IconImage& image) {
  if (image.bits != 1 && image.bits != 4 && image.bits != 8 && image.bits != 24 && image.bits != 32)
    throw std::invalid_argument("icon images have 1, 4, 8, 24 or 32 bits");
  if (image.with_mask && image.transparent.size() != image.pixels.argb.size())
    throw std::invalid_argument("the mask must cover every pixel");
  BmpOptions options;
  options.bits = image.bits;
  std::string out = WriteBmp(image.pixels, options).substr(kBmpFileHeaderSize);
  std::string height;
  Put32(height, image.pixels.height * 2);
  out.replace(kHeightField, height.size(), height);
  if (image.with_mask) PutMaskRows(image, out);
  return out;
}

}  // namespace

std::string WriteIconFile(IconKind kind, const std::vector<IconImage>& images) {
  std::vector<std::string> encoded;
  for (const IconImage& image : images) encoded.push_back(EncodeImage(image));
  std::string out;
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(kind));
  Put16(out, static_cast<uint32_t>(images.size()));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const IconImage& image = images[i];
    out.push_back(static_cast<char>(image.pixels.width & 0xFF));  // 256 is written as 0
    out.push_back(static_cast<char>(image.pixels.height & 0xFF));
    out.push_back(0);  // colour count
    out.push_back(0);
    // A cursor keeps its hot spot where an icon keeps its planes and bit count.
    Put16(out, kind == IconKind::kCursor ? image.hot_x : 1u);
    Put16(out, kind == IconKind::kCursor ? image.hot_y : static_cast<uint32_t>(image.bits));
    Put32(out, static_cast<uint32_t>(encoded[i].size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(encoded[i].size());
  }
  for (const std::string& image : encoded) out += image;
  return out;
}

}  // namespace imagegen
