// Reads a JPEG file with libjpeg itself, for tests of what the program writes (whoever
// includes it links libjpeg).
#pragma once

#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct JpegPicture {
  bool ok = false;
  unsigned width = 0, height = 0;
  std::vector<uint8_t> rgb;  // row after row, three bytes a pixel

  // The pixel as 0xFFRRGGBB.
  uint32_t At(unsigned x, unsigned y) const {
    const uint8_t* p = &rgb[(size_t{y} * width + x) * 3];
    return 0xFF000000u | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
};

inline JpegPicture ReadJpegFile(const std::string& path) {
  JpegPicture picture;
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return picture;
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    picture.width = info.output_width;
    picture.height = info.output_height;
    picture.rgb.resize(size_t{picture.width} * picture.height * 3);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = &picture.rgb[size_t{info.output_scanline} * picture.width * 3];
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    picture.ok = info.output_components == 3;
  }
  jpeg_destroy_decompress(&info);
  fclose(file);
  return picture;
}
