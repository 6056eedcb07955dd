// PNG through libpng's reader, with transforms that turn every colour type and bit
// depth into B, G, R, A bytes. Samples keep their values (no gamma conversion), and
// 16-bit samples are scaled to 8 bits. Errors unwind with longjmp to the decoder.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "decoders.h"

namespace d3dximage {

namespace {

// Checks the signature, then lets libpng read the caller's bytes into a new picture. One job
// object holds the state, and the callbacks reach it through the pointers registered with libpng.
// An error jumps back into the decoding function, which frees libpng's structs and leaves the
// result at its starting kInvalidData. The caller's image is written only after kOk.
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Everything the longjmp may skip over lives outside the decoding function's frame.
struct Decoding {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t offset = 0;
  jmp_buf unwind;
  png_structp png = nullptr;
  png_infop info = nullptr;
  Picture picture;
  std::vector<png_bytep> rows;
  bool has_alpha = false;
  Result result = Result::kInvalidData;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* job = static_cast<Decoding*>(png_get_io_ptr(png));
  // The offset never passes the size, so the subtraction cannot wrap, while offset + length might.
  // With 100 bytes and the offset at 96, a request for 8 fails. png_error does not return, so the
  // copy is not reached.
  if (length > job->size - job->offset) png_error(png, "truncated");
  memcpy(out, job->data + job->offset, length);
  job->offset += length;
}

[[noreturn]] void OnError(png_structp png, png_const_charp) {
  longjmp(static_cast<Decoding*>(png_get_error_ptr(png))->unwind, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Must run after png_read_info, which supplies the colour type, and before the row size is asked
// for, since png_read_update_info makes that size count the transforms. A 1-bit grey file without
// transparency goes to 8 bits, then to three channels, then gets a filler byte: four bytes a
// texel.
void RequestBgra(png_structp png, png_infop info, Decoding* job) {
  const int colour_type = png_get_color_type(png, info);
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  job->has_alpha = (colour_type & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
  if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
  if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour_type == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
  if (transparency) png_set_tRNS_to_alpha(png);
  if ((colour_type & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  if (!job->has_alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

void Decode(Decoding* job) {
  job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, OnError, OnWarning);
  if (job->png == nullptr) return;
  job->info = png_create_info_struct(job->png);
  // A jump lands here with later locals out of reach, so the clean-up uses only what the job
  // holds.
  if (job->info == nullptr || setjmp(job->unwind) != 0) {
    png_destroy_read_struct(&job->png, &job->info, nullptr);
    return;
  }
  png_set_read_fn(job->png, job, ReadFromMemory);
  png_set_user_limits(job->png, kMaxTextureSize, kMaxTextureSize);
  png_read_info(job->png, job->info);
  RequestBgra(job->png, job->info, job);
  const uint32_t width = png_get_image_width(job->png, job->info);
  const uint32_t height = png_get_image_height(job->png, job->info);
  // libpng writes whole rows through bare pointers, so a row must be exactly four bytes a texel:
  // 148 bytes for a width of 37.
  if (!PictureSizeAllowed(width, height) || png_get_rowbytes(job->png, job->info) != size_t{width} * 4) {
    png_destroy_read_struct(&job->png, &job->info, nullptr);
    return;
  }
  try {
    job->picture = Picture(width, height);
    job->rows.resize(height);
  } catch (const std::bad_alloc&) {
    png_destroy_read_struct(&job->png, &job->info, nullptr);
    job->result = Result::kOutOfMemory;
    return;
  }
  // Taken only now that the picture has its final storage; an interlaced file needs all the rows
  // at hand, as each pass revisits them.
  for (uint32_t y = 0; y < height; ++y) job->rows[y] = job->picture.Row(y);
  png_read_image(job->png, job->rows.data());
  png_read_end(job->png, nullptr);  // a file cut short of its end chunk is truncated
  png_destroy_read_struct(&job->png, &job->info, nullptr);
  job->result = Result::kOk;
}

}  // namespace

Result DecodePng(const uint8_t* data, size_t size, SourceImage* image) {
  if (size < sizeof(kSignature) || memcmp(data, kSignature, sizeof(kSignature)) != 0) return Result::kInvalidData;
  Decoding job;
  job.data = data;
  job.size = size;
  Decode(&job);
  if (job.result != Result::kOk) return job.result;
  image->file_format = FileFormat::kPng;
  image->has_alpha = job.has_alpha;
  image->faces.clear();
  image->faces.push_back(std::move(job.picture));
  return Result::kOk;
}

}  // namespace d3dximage
