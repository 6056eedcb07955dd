// Loading 200 PNG textures of 256 x 256 from an archive through VYRLoadTextureEx
// against the same files read from the same archive, decoded with libpng and given
// to plain GL: with GL's mipmaps (the chain the engine's textures have too), and with
// level 0 alone as the least a program could do.
// Both run on the engine device's GL context, and each engine texture is set on a stage
// once so that its levels are sent to GL as the baseline's are; the ratio is what the
// texture family adds over the bare decode and upload.
#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "archive_on_device.h"
#include "imagegen.h"
#include "vyr.h"
#include "zgawriter.h"

// After the system's headers, which name the calling convention first.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

namespace {

constexpr int kTextures = 200;
constexpr uint32_t kSide = 256;

std::string NameOf(int index) { return "art" + std::to_string(index) + ".png"; }

// The archive of pictures, on the engine's device.
ArchiveOnDevice* Ready(benchmark::State& state) {
  static ArchiveOnDevice fixture(
      [] {
        std::vector<ZgaNode> files;
        for (int i = 0; i < kTextures; ++i)
          files.push_back(
              ZgaFile(NameOf(i), imagegen::WritePng(imagegen::Artwork(kSide, kSide, static_cast<uint32_t>(i)))));
        return ZgaBuildArchive(files);
      }(),
      u"textures");
  return fixture.Ready(state) ? &fixture : nullptr;
}

struct PngSource {
  const unsigned char* data;
  size_t size;
  size_t offset;
};

void ReadPng(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->size - source->offset) png_error(png, "truncated");
  memcpy(out, source->data + source->offset, length);
  source->offset += length;
}

// B, G, R, A rows of a PNG file, as a program would decode it for GL.
bool DecodeWithLibpng(const unsigned char* data, size_t size, std::vector<unsigned char>* texels, png_uint_32* width,
                      png_uint_32* height) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  PngSource source{data, size, 0};
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &source, ReadPng);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  texels->resize(size_t{*width} * *height * 4);
  rows.resize(*height);
  for (png_uint_32 y = 0; y < *height; ++y) rows[y] = texels->data() + size_t{y} * *width * 4;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// Level 0 only when the argument is 0, else with GL's mipmaps.
void BM_LibpngAndPlainGl(benchmark::State& state) {
  const bool mipmaps = state.range(0) != 0;
  ArchiveOnDevice* fixture = Ready(state);
  if (fixture == nullptr) return;
  std::vector<GLuint> names(kTextures);
  std::vector<unsigned char> texels;
  for (auto _ : state) {
    glGenTextures(kTextures, names.data());
    for (int i = 0; i < kTextures; ++i) {
      unsigned char* file = nullptr;
      const DWORD size = KZFileBufferRead(fixture->archive, NameOf(i).c_str(), &file);
      png_uint_32 width = 0, height = 0;
      if (size == 0 || !DecodeWithLibpng(file, size, &texels, &width, &height)) state.SkipWithError("decode failed");
      KZFileBufferRelease(file);
      glBindTexture(GL_TEXTURE_2D, names[i]);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
                   GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
      if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    }
    glFinish();
    glDeleteTextures(kTextures, names.data());
  }
  state.SetItemsProcessed(state.iterations() * kTextures);
}

void BM_VYRLoadTextureEx(benchmark::State& state) {
  ArchiveOnDevice* fixture = Ready(state);
  if (fixture == nullptr) return;
  std::vector<void*> textures(kTextures);
  for (auto _ : state) {
    for (int i = 0; i < kTextures; ++i) {
      if (!VYRLoadTextureEx(&textures[i], fixture->archive, NameOf(i).c_str(), 0)) state.SkipWithError("load failed");
      // A texture reaches GL when first set on a stage, as for its first draw.
      VYRSetTexture(0, textures[i]);
    }
    VYRSetTexture(0, nullptr);
    glFinish();
    for (void* texture : textures) KZInterfaceClose(texture);
  }
  state.SetItemsProcessed(state.iterations() * kTextures);
}

BENCHMARK(BM_LibpngAndPlainGl)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VYRLoadTextureEx)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
