// A picture being drawn: 32-bit pixels with alpha, filled shapes, gradients, text in
// DejaVu Sans Bold, and the PNG file of the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ArtColor {
  uint8_t r;
  uint8_t g;
  uint8_t b;
  uint8_t a = 255;
};

class ArtCanvas {
 public:
  ArtCanvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // A top-to-bottom gradient over the whole picture.
  void VerticalGradient(ArtColor top, ArtColor bottom);
  // Covers a rectangle (corners rounded by `radius`) with a colour, blended by its alpha.
  void FillRoundRect(int left, int top, int right, int bottom, int radius, ArtColor color);
  // The same rectangle shaded from `top` to `bottom`.
  void GradientRoundRect(int left, int top, int right, int bottom, int radius, ArtColor top_color,
                         ArtColor bottom_color);
  // Text of `pixel_height` whose middle lies at (center_x, center_y); false when no font.
  bool CenteredText(const std::string& text, int center_x, int center_y, int pixel_height, ArtColor color);
  // The width of text at a pixel height; -1 when no font.
  int TextWidth(const std::string& text, int pixel_height);
  // Text ending at `right`, vertically centred on center_y.
  bool RightAlignedText(const std::string& text, int right, int center_y, int pixel_height, ArtColor color);

  // The picture as a PNG file; empty when libpng fails.
  std::vector<uint8_t> EncodePng() const;

 private:
  void Blend(int x, int y, ArtColor color, int coverage);
  bool InsideRoundRect(int x, int y, int left, int top, int right, int bottom, int radius) const;
  bool DrawText(const std::string& text, int x, int center_y, int pixel_height, ArtColor color, int* width,
                bool draw);

  int width_;
  int height_;
  std::vector<uint32_t> pixels_;  // 0xAARRGGBB
};
