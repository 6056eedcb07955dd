// JPEG files from texel pictures, over libjpeg with its errors turned into a result.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "d3dximage.h"

namespace d3dximage {
namespace {

// Turns a B, G, R, A picture into a JPEG file in memory, one row at a time. A fatal libjpeg error
// must not return to the library, so the error callback jumps back into the encoder, which cleans
// up and gives a result. The libjpeg manager has to stay the first member, because the callback
// casts the pointer libjpeg holds back to the whole trap.
struct ErrorTrap {
  jpeg_error_mgr manager;
  jmp_buf escape;
};

void Escape(j_common_ptr info) { longjmp(reinterpret_cast<ErrorTrap*>(info->err)->escape, 1); }

constexpr int kQuality = 90;

}  // namespace

Result EncodeJpeg(const Picture& picture, std::vector<uint8_t>* file) {
  if (picture.width == 0 || picture.height == 0) return Result::kInvalidCall;
  jpeg_compress_struct info;
  ErrorTrap trap;
  info.err = jpeg_std_error(&trap.manager);
  trap.manager.error_exit = Escape;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Made before setjmp, so that no jump passes over the vector's construction.
  std::vector<uint8_t> row(size_t{picture.width} * 3);
  if (setjmp(trap.escape) != 0) {
    jpeg_destroy_compress(&info);
    free(buffer);
    return Result::kOutOfMemory;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = picture.width;
  info.image_height = picture.height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kQuality, TRUE);
  jpeg_start_compress(&info, TRUE);
  for (uint32_t y = 0; y < picture.height; ++y) {
    const uint8_t* source = picture.Row(y);
    for (uint32_t x = 0; x < picture.width; ++x) {
      // Red and blue change places and alpha is dropped: the bytes 10 20 30 FF become 30 20 10.
      row[x * 3 + 0] = source[x * 4 + 2];
      row[x * 3 + 1] = source[x * 4 + 1];
      row[x * 3 + 2] = source[x * 4 + 0];
    }
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The size is final only once jpeg_finish_compress has flushed the output.
  file->assign(buffer, buffer + size);
  free(buffer);
  return Result::kOk;
}

}  // namespace d3dximage
