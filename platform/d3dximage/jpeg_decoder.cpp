// JPEG through libjpeg. Errors unwind with longjmp to the decoder; a corrupt-data
// warning (truncated data among them) fails the file at once rather than giving a
// picture padded with grey, and a progressive file may not go on scan after scan.
#include <csetjmp>
#include <cstdio>
#include <new>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "decoders.h"

namespace d3dximage {

namespace {

constexpr int kMaxScans = 256;

struct ErrorManager {
  jpeg_error_mgr base;
  jmp_buf unwind;
};

[[noreturn]] void Unwind(j_common_ptr info) { longjmp(reinterpret_cast<ErrorManager*>(info->err)->unwind, 1); }

// Level -1 is a warning about corrupt data; higher levels are trace messages.
void OnMessage(j_common_ptr info, int level) {
  if (level < 0) Unwind(info);
}

void OnProgress(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxScans) Unwind(info);
}

bool ColourSpaceReadable(J_COLOR_SPACE space) {
  return space == JCS_GRAYSCALE || space == JCS_YCbCr || space == JCS_RGB;
}

// Everything the longjmp may skip over lives outside this function's frame.
struct Decoding {
  jpeg_decompress_struct info;
  ErrorManager errors;
  jpeg_progress_mgr progress;
  Picture picture;
  Result result = Result::kInvalidData;
};

void Decode(const uint8_t* data, size_t size, Decoding* job) {
  jpeg_decompress_struct& info = job->info;
  info.err = jpeg_std_error(&job->errors.base);
  job->errors.base.error_exit = Unwind;
  job->errors.base.emit_message = OnMessage;
  if (setjmp(job->errors.unwind) != 0) {
    jpeg_destroy_decompress(&info);
    return;
  }
  jpeg_create_decompress(&info);
  job->progress.progress_monitor = OnProgress;
  info.progress = &job->progress;
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !ColourSpaceReadable(info.jpeg_color_space) ||
      !PictureSizeAllowed(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return;
  }
  info.out_color_space = JCS_EXT_BGRA;
  try {
    job->picture = Picture(info.image_width, info.image_height);
  } catch (const std::bad_alloc&) {
    jpeg_destroy_decompress(&info);
    job->result = Result::kOutOfMemory;
    return;
  }
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = job->picture.Row(info.output_scanline);
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  job->result = Result::kOk;
}

}  // namespace

Result DecodeJpeg(const uint8_t* data, size_t size, SourceImage* image) {
  if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) return Result::kInvalidData;
  Decoding job{};
  Decode(data, size, &job);
  if (job.result != Result::kOk) return job.result;
  image->file_format = FileFormat::kJpg;
  image->has_alpha = false;
  image->faces.clear();
  image->faces.push_back(std::move(job.picture));
  return Result::kOk;
}

}  // namespace d3dximage
