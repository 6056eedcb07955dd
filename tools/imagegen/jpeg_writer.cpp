/*
 * Compresses a picture to JPEG in memory with libjpeg, feeding it one converted row at a time and
 * returning the result as a string. Alpha is dropped, and grey output takes the red channel.
 */
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "imagegen.h"

namespace imagegen {

namespace {

// libjpeg requires that its error_exit handler does not return, so a fatal error leaves as an
// exception with the library's message.
[[noreturn]] void Fail(j_common_ptr info) {
  char message[JMSG_LENGTH_MAX];
  info->err->format_message(info, message);
  throw std::runtime_error(message);
}

}  // namespace

std::string WriteJpeg(const Pixels& pixels, const JpegOptions& options) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  errors.error_exit = Fail;
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer and zero size, libjpeg allocates the memory itself and enlarges it as
  // needed; freeing it is left to the caller.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = pixels.width;
  info.image_height = pixels.height;
  info.input_components = options.grey ? 1 : 3;
  info.in_color_space = options.grey ? JCS_GRAYSCALE : JCS_RGB;
  // Derives its settings from the input colour space, so that must be set first; quality,
  // progression and sampling come after it or they would be overwritten.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, options.quality, TRUE);
  if (options.progressive) jpeg_simple_progression(&info);
  if (!options.grey) {
    // Full-resolution chroma keeps flat colours exact enough to compare.
    for (int i = 0; i < info.num_components; ++i) info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(size_t{pixels.width} * info.input_components);
  while (info.next_scanline < info.image_height) {
    for (uint32_t x = 0; x < pixels.width; ++x) {
      const uint32_t argb = pixels.At(x, info.next_scanline);
      if (options.grey) {
        row[x] = static_cast<uint8_t>(argb >> 16);
      } else {
        row[x * 3] = static_cast<uint8_t>(argb >> 16);
        row[x * 3 + 1] = static_cast<uint8_t>(argb >> 8);
        row[x * 3 + 2] = static_cast<uint8_t>(argb);
      }
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  // Flushes the remaining data; `buffer` and `size` are final only after this call.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  free(buffer);
  return out;
}

}  // namespace imagegen
