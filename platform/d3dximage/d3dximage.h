// Image files to texture levels, for the D3DX texture creators: BMP, JPEG, TGA, PNG and
// DDS files in memory become texel levels that a Direct3D texture is filled with. Pure
// functions: no device, no global state, safe on any thread.
//
// Texels. Every level is 32 bits per texel, rows from the top, no row padding, bytes in
// memory order B, G, R, A (the A8R8G8B8 layout).
//
// Format of the texture (a D3DFORMAT number). A file whose texels carry alpha (PNG with
// an alpha channel or a transparency chunk, 32-bit TGA, 16-bit TGA with an alpha bit,
// BMP with an alpha mask, DDS with alpha or block compression), or any load with a
// non-zero colour key, gives A8R8G8B8 (21); every other file gives X8R8G8B8 (22), whose
// alpha bytes are 0xFF.
//
// Size rule. A width or height of 0 or kDefault (D3DX_DEFAULT) takes the file's size
// rounded up to the next power of two, each side on its own: 100 x 60 gives 128 x 64,
// 256 x 256 stays 256 x 256, 1 x 1 stays 1 x 1, 257 x 3 gives 512 x 4. Any other value
// is used as given. A cube texture is square: its size is the larger side, rounded the
// same way. The picture is resampled to that size with the requested filter. No side
// of a file or of a texture may exceed kMaxTextureSize.
//
// Colour key. A non-zero key is a full 32-bit ARGB value; every source texel equal to it,
// alpha included, becomes transparent black (0x00000000) before any resampling. Texels
// of files without alpha have alpha 0xFF, so such keys carry 0xFF in their top byte.
//
// Mip chain. A level count of 0 or kDefault gives the full chain down to 1 x 1; a larger
// count than the full chain is cut to it. Each level is made from the one above it with
// the mip filter.
//
// Filters (D3DX_FILTER values): exactly one of kFilterNone, kFilterPoint, kFilterLinear,
// kFilterTriangle, kFilterBox, optionally ORed with kFilterMirrorU/V/W and kFilterDither.
//   None      no scaling: the picture is copied to the top left corner; texels outside
//             it are transparent black.
//   Point     the nearest source texel.
//   Linear    the two nearest source texels on each axis, weighted by distance.
//   Triangle  a tent as wide as one destination texel (at least one source texel), so
//             every source texel contributes; enlarging equals Linear.
//   Box       the source area one destination texel covers, averaged; halving averages
//             2 x 2 texels.
// Texels beyond an edge wrap around to the other edge unless that axis is mirrored.
// Dithering has nothing to do because texels keep 8 bits per channel. kDefault means
// Triangle | Dither for the picture and Box for the mip levels. Any other value fails
// with kInvalidCall.
//
// Files. PNG (libpng: every colour type and bit depth, interlaced too; samples keep
// their values, without gamma conversion, and 16-bit ones are scaled to 8 bits); JPEG
// (libjpeg: baseline and progressive, colour and grey; CMYK fails, and so does any
// corrupt data, a truncated file among them); TGA (types 1, 2, 3 and their run-length
// forms 9, 10, 11; 8 or 16-bit colour-mapped with 15, 16, 24 or 32-bit entries, 15,
// 16, 24 and 32-bit true colour, 8-bit grey and 16-bit grey with alpha; any corner of
// origin); BMP (core and info headers up to version 5; 1, 4, 8, 16, 24 and 32 bits;
// uncompressed, bit fields, RLE8 and RLE4, whose unreached pixels take palette entry 0;
// bottom-up and top-down; the alpha byte of a 32-bit BMP without bit fields is
// ignored); DDS (DXT1, DXT3, DXT5, and uncompressed
// RGB, luminance or alpha texels described by bit masks of 8 to 32 bits; 2D and full
// cube maps; mip levels stored in the file are skipped because the chain is always made
// here). A file that is truncated, states sizes its data cannot hold, or is none of these
// formats fails with kInvalidData. A 2D texture made from a cube map file takes its
// first face (+X); a cube texture made from a 2D picture has that picture on all six
// faces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace d3dximage {

constexpr uint32_t kDefault = 0xFFFFFFFFu;  // D3DX_DEFAULT
constexpr uint32_t kMaxTextureSize = 8192;

enum Filter : uint32_t {
  kFilterNone = 1,
  kFilterPoint = 2,
  kFilterLinear = 3,
  kFilterTriangle = 4,
  kFilterBox = 5,
  kFilterMirrorU = 0x10000,
  kFilterMirrorV = 0x20000,
  kFilterMirrorW = 0x40000,
  kFilterDither = 0x80000,
};

// D3DXIMAGE_FILEFORMAT numbers.
enum class FileFormat : uint32_t { kBmp = 0, kJpg = 1, kTga = 2, kPng = 3, kDds = 4 };

// D3DFORMAT numbers of the textures made here.
enum class TexelFormat : uint32_t { kA8R8G8B8 = 21, kX8R8G8B8 = 22 };

enum class Result {
  kOk,
  kInvalidCall,  // a filter, size or level count that cannot be honoured
  kInvalidData,  // the bytes are no readable image of a known format
  kOutOfMemory,
};

// An owning block of texel bytes. New bytes are left unset: texel memory is written whole
// right after it is made, so clearing it first would only cost time. The block comes
// from the C heap, not from the program's allocation operators, which may clear what
// they hand out (a program that replaces them) and count it as the program's own. A
// copy copies the bytes; a move hands the block over and leaves the source empty.
// Throws std::bad_alloc when the memory cannot be had.
class TexelBuffer {
 public:
  TexelBuffer() = default;
  explicit TexelBuffer(size_t size) : bytes_(Allocate(size)), size_(size) {}
  TexelBuffer(const TexelBuffer& other) : TexelBuffer(other.size_) { std::copy_n(other.data(), size_, data()); }
  TexelBuffer(TexelBuffer&& other) noexcept
      : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, size_t{0})) {}
  TexelBuffer& operator=(TexelBuffer other) noexcept {
    std::swap(bytes_, other.bytes_);
    std::swap(size_, other.size_);
    return *this;
  }

  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint8_t& operator[](size_t index) { return bytes_[index]; }
  uint8_t operator[](size_t index) const { return bytes_[index]; }

  friend bool operator==(const TexelBuffer& a, const TexelBuffer& b) {
    return a.size_ == b.size_ && std::equal(a.data(), a.data() + a.size_, b.data());
  }

 private:
  struct Free {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
  };
  static uint8_t* Allocate(size_t size) {
    auto* bytes = static_cast<uint8_t*>(std::malloc(size != 0 ? size : 1));
    if (bytes == nullptr) throw std::bad_alloc();
    return bytes;
  }

  std::unique_ptr<uint8_t[], Free> bytes_;
  size_t size_ = 0;
};

// One level or face: width x height texels, 4 bytes each (B, G, R, A), rows from the top.
// A new picture's texels are undefined until written.
struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  TexelBuffer texels;

  Picture() = default;
  Picture(uint32_t picture_width, uint32_t picture_height)
      : width(picture_width), height(picture_height), texels(size_t{picture_width} * picture_height * 4) {}
  uint8_t* Row(uint32_t y) { return texels.data() + size_t{y} * width * 4; }
  const uint8_t* Row(uint32_t y) const { return texels.data() + size_t{y} * width * 4; }
  // The texel as an ARGB value.
  uint32_t At(uint32_t x, uint32_t y) const;
  void Set(uint32_t x, uint32_t y, uint32_t argb);
};

// A decoded file: one face, or six for a cube map (+X, -X, +Y, -Y, +Z, -Z).
struct SourceImage {
  FileFormat file_format = FileFormat::kBmp;
  bool has_alpha = false;
  std::vector<Picture> faces;
};

struct TextureRequest {
  uint32_t width = kDefault;  // cube textures use width as their size
  uint32_t height = kDefault;
  uint32_t mip_levels = kDefault;
  uint32_t filter = kDefault;
  uint32_t mip_filter = kDefault;
  uint32_t color_key = 0;  // ARGB; 0 = none
  bool cube = false;
};

struct TextureImage {
  TexelFormat format = TexelFormat::kX8R8G8B8;
  // levels[face][level]; one face for a 2D texture, six for a cube texture.
  std::vector<std::vector<Picture>> faces;
};

// Decodes a whole file; `image` is written only on success.
Result DecodeImage(const void* data, size_t size, SourceImage* image);

// Whether pictures are decoded ahead: only where the process may run on more than one
// processor (its affinity, as `taskset` leaves it). On one, the decoding thread could
// only take turns with the load it should speed up, and would add the pictures no
// texture takes, so there DecodeAhead does nothing and each build decodes its own file.
bool DecodesAhead();
// For tests: the processor count DecodesAhead goes by from now on; 0 goes by the
// process's affinity again.
void TestSetProcessorCount(unsigned count);

// Starts decoding a copy of the file's bytes on the decoding thread: the next
// BuildTexture of the same bytes takes that picture rather than decoding them itself,
// waiting for it while the thread is at it; one the thread has not begun is taken back
// and decoded by the build. Files already on their way are not decoded twice. Nothing
// where DecodesAhead is false.
void DecodeAhead(const void* data, size_t size);
// The picture decoded ahead of these bytes and the decoder's result, waited for while
// the thread decodes it; false when none was asked for, the thread has not begun it (it
// is taken back), or it was taken or forgotten.
bool TakeDecodedAhead(const void* data, size_t size, Result* result, SourceImage* image);
// Returns once the thread has decoded or passed over everything handed to it.
void FinishDecodingAhead();
// Drops every picture decoded ahead and not taken, and what still waits to be decoded.
void ForgetDecodedAhead();

// Decodes a file and builds the texture the request describes; `texture` is written only
// on success.
Result BuildTexture(const void* data, size_t size, const TextureRequest& request, TextureImage* texture);

// The size a side takes under the size rule, before the kMaxTextureSize check.
uint32_t TextureSide(uint32_t requested, uint32_t file_side);

// Levels of the chain for a texture of this size under a requested level count.
uint32_t MipLevelCount(uint32_t requested, uint32_t width, uint32_t height);

// Resamples `source` to width x height with a filter value (kDefault = Triangle | Dither).
Result Resample(const Picture& source, uint32_t width, uint32_t height, uint32_t filter, Picture* result);

// Replaces every texel equal to the ARGB key with transparent black.
void ApplyColorKey(uint32_t color_key, Picture* picture);

// Encodes the picture as a baseline JPEG file (alpha dropped, quality 90) into `file`.
Result EncodeJpeg(const Picture& picture, std::vector<uint8_t>* file);

}  // namespace d3dximage
