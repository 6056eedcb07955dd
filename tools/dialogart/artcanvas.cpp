/*
 * Draws gradients, rounded rectangles and text into an in-memory pixel buffer and encodes the
 * result as PNG. Shapes and text all reach the buffer through Blend, which clips to the canvas and
 * composites over what is already there, so the order of drawing calls decides what ends up on
 * top. Text is measured and drawn by the same routine, and the aligned variants run it twice.
 * EncodePng only reads the buffer, so it can be called between drawing steps.
 */
#include "artcanvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>

namespace {

// Opened anew on each DrawText call; if it can't be loaded, TextWidth returns -1 and the aligned
// text methods return false.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

uint8_t Mix(uint8_t from, uint8_t to, int weight, int total) {
  return static_cast<uint8_t>((from * (total - weight) + to * weight) / total);
}

// The weight runs from 0 (from) to total (to). A one-row gradient has total 0, which the early
// return keeps from dividing by zero.
ArtColor MixColor(ArtColor from, ArtColor to, int weight, int total) {
  if (total <= 0) return from;
  return ArtColor{Mix(from.r, to.r, weight, total), Mix(from.g, to.g, weight, total), Mix(from.b, to.b, weight, total),
                  Mix(from.a, to.a, weight, total)};
}

}  // namespace

// Zero means fully transparent, so areas never drawn on stay transparent in the PNG.
ArtCanvas::ArtCanvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, 0) {}

// Source-over blending on pixels packed as 0xAARRGGBB with colours not premultiplied by alpha,
// hence the division by out_alpha. White at alpha 128 over opaque black gives out_alpha 128 + 127
// = 255 and channels 255 * 128 / 255 = 128.
void ArtCanvas::Blend(int x, int y, ArtColor color, int coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  int alpha = color.a * coverage / 255;
  if (alpha <= 0) return;
  uint32_t& pixel = pixels_[static_cast<size_t>(y) * width_ + x];
  int back_alpha = static_cast<int>(pixel >> 24);
  int out_alpha = alpha + back_alpha * (255 - alpha) / 255;
  auto channel = [&](int shift, uint8_t front) {
    int back = static_cast<int>((pixel >> shift) & 0xFF);
    if (out_alpha == 0) return 0;
    return (front * alpha + back * back_alpha * (255 - alpha) / 255) / out_alpha;
  };
  pixel = (static_cast<uint32_t>(out_alpha) << 24) | (static_cast<uint32_t>(channel(16, color.r)) << 16) |
          (static_cast<uint32_t>(channel(8, color.g)) << 8) | static_cast<uint32_t>(channel(0, color.b));
}

void ArtCanvas::VerticalGradient(ArtColor top, ArtColor bottom) {
  for (int y = 0; y < height_; ++y) {
    ArtColor color = MixColor(top, bottom, y, height_ - 1);
    for (int x = 0; x < width_; ++x) Blend(x, y, color, 255);
  }
}

// Right and bottom are exclusive. The point is clamped to the nearest corner centre, so outside
// the corners at least one distance is 0 and the test passes. With left 0, right 10, radius 3, x =
// 0 clamps to 3 and x = 9 to 6, both 3 away; the extra -1 keeps the sides symmetric.
bool ArtCanvas::InsideRoundRect(int x, int y, int left, int top, int right, int bottom, int radius) const {
  if (x < left || x >= right || y < top || y >= bottom) return false;
  int cx = x < left + radius ? left + radius : x >= right - radius ? right - radius - 1 : x;
  int cy = y < top + radius ? top + radius : y >= bottom - radius ? bottom - radius - 1 : y;
  int dx = x - cx;
  int dy = y - cy;
  return dx * dx + dy * dy <= radius * radius;
}

void ArtCanvas::FillRoundRect(int left, int top, int right, int bottom, int radius, ArtColor color) {
  GradientRoundRect(left, top, right, bottom, radius, color, color);
}

void ArtCanvas::GradientRoundRect(int left, int top, int right, int bottom, int radius, ArtColor top_color,
                                  ArtColor bottom_color) {
  for (int y = top; y < bottom; ++y) {
    // Dividing by the row count less one makes the last row exactly bottom_color.
    ArtColor color = MixColor(top_color, bottom_color, y - top, bottom - top - 1);
    for (int x = left; x < right; ++x)
      if (InsideRoundRect(x, y, left, top, right, bottom, radius)) Blend(x, y, color, 255);
  }
}

// With draw false it only measures. The width is the sum of the glyph advances and is written only
// on success.
bool ArtCanvas::DrawText(const std::string& text, int x, int center_y, int pixel_height, ArtColor color, int* width,
                         bool draw) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  bool ok = FT_New_Face(library, kFontFile, 0, &face) == 0 &&
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_height)) == 0;
  if (ok) {
    // FreeType metrics are in 1/64 pixel, and the descender is negative below the baseline. With
    // ascent 19, descent 5 and center_y 50 the baseline is 50 - 12 + 19 = 57, so the line spans 38
    // to 62.
    int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    int descent = static_cast<int>(-face->size->metrics.descender >> 6);
    int baseline = center_y - (ascent + descent) / 2 + ascent;
    int pen = x;
    // Each byte is one character code; unsigned keeps those above 127 from turning negative. A
    // glyph that fails to load is skipped without moving the pen.
    for (unsigned char c : text) {
      if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
      FT_GlyphSlot slot = face->glyph;
      if (draw) {
        for (unsigned row = 0; row < slot->bitmap.rows; ++row)
          for (unsigned column = 0; column < slot->bitmap.width; ++column)
            Blend(pen + slot->bitmap_left + static_cast<int>(column), baseline - slot->bitmap_top + static_cast<int>(row),
                  color, slot->bitmap.buffer[row * slot->bitmap.pitch + column]);
      }
      pen += static_cast<int>(slot->advance.x >> 6);
    }
    *width = pen - x;
  }
  // The face belongs to the library, so it is released first.
  if (face != nullptr) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return ok;
}

int ArtCanvas::TextWidth(const std::string& text, int pixel_height) {
  int width = 0;
  return DrawText(text, 0, 0, pixel_height, ArtColor{0, 0, 0}, &width, false) ? width : -1;
}

// Measures first, and draws nothing if that fails. A width of 41 around 100 starts at 80.
bool ArtCanvas::CenteredText(const std::string& text, int center_x, int center_y, int pixel_height, ArtColor color) {
  int width = 0;
  return DrawText(text, 0, center_y, pixel_height, color, &width, false) &&
         DrawText(text, center_x - width / 2, center_y, pixel_height, color, &width, true);
}

bool ArtCanvas::RightAlignedText(const std::string& text, int right, int center_y, int pixel_height, ArtColor color) {
  int width = 0;
  return DrawText(text, 0, center_y, pixel_height, color, &width, false) &&
         DrawText(text, right - width, center_y, pixel_height, color, &width, true);
}

std::vector<uint8_t> ArtCanvas::EncodePng() const {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_);
  image.height = static_cast<png_uint_32>(height_);
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // A null buffer makes libpng report only the size needed; the second call writes the data.
  // Stride 0 means tightly packed rows. Failure yields an empty vector.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels_.data(), 0, nullptr)) return {};
  std::vector<uint8_t> data(size);
  if (!png_image_write_to_memory(&image, data.data(), &size, 0, pixels_.data(), 0, nullptr)) return {};
  data.resize(size);
  return data;
}
