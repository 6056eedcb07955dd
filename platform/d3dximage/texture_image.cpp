// From file bytes to the levels of a texture: decode, colour key, size rule, filter,
// mip chain.
#include <algorithm>
#include <cstring>
#include <new>

#include "d3dximage.h"
#include "decoders.h"
#include "resample.h"

namespace d3dximage {

namespace {

// The length test comes first, so memcmp does not read past the end of a file shorter than the
// signature.
bool StartsWith(const uint8_t* data, size_t size, const char* signature, size_t length) {
  return size >= length && memcmp(data, signature, length) == 0;
}

// Alpha is byte 3 of each four-byte texel, so starting there and stepping by 4 leaves the colours
// alone.
void ForceOpaque(Picture* picture) {
  for (size_t i = 3; i < picture->texels.size(); i += 4) picture->texels[i] = 0xFF;
}

// Takes the picture by value so that one already of the right size can be moved into level 0. The
// key is applied before any resampling because it matches exact texel values, which filtering
// would blend away. On failure the chain is left partly filled and the caller has to drop it.
Result BuildFace(Picture picture, uint32_t width, uint32_t height, uint32_t levels, uint32_t filter,
                 uint32_t mip_filter, const TextureRequest& request, bool opaque, std::vector<Picture>* chain) {
  if (request.color_key != 0) ApplyColorKey(request.color_key, &picture);
  // Sized once up front: the loop below reads one element while writing the next, so the vector
  // must not reallocate in between.
  chain->resize(levels);
  Result result = Result::kOk;
  if (picture.width == width && picture.height == height) {
    (*chain)[0] = std::move(picture);  // every filter leaves a picture of the same size as it is
  } else {
    result = Resample(picture, width, height, filter, &(*chain)[0]);
    if (result != Result::kOk) return result;
  }
  // Runs before the loop so that the smaller levels are filtered from texels that are already
  // opaque.
  if (opaque) ForceOpaque(&(*chain)[0]);
  for (uint32_t level = 1; level < levels; ++level) {
    const Picture& above = (*chain)[level - 1];
    // Sides halve rounding down but stop at 1, so 8x2 is followed by 4x1, 2x1 and 1x1.
    result =
        Resample(above, std::max(above.width / 2, 1u), std::max(above.height / 2, 1u), mip_filter, &(*chain)[level]);
    if (result != Result::kOk) return result;
  }
  return Result::kOk;
}

}  // namespace

uint32_t Picture::At(uint32_t x, uint32_t y) const {
  const uint8_t* texel = Row(y) + size_t{x} * 4;
  return uint32_t{texel[3]} << 24 | uint32_t{texel[2]} << 16 | uint32_t{texel[1]} << 8 | texel[0];
}

// Bytes are stored in the order B, G, R, A: 0x80FF0000 becomes 00 00 FF 80, and At reassembles the
// same value.
void Picture::Set(uint32_t x, uint32_t y, uint32_t argb) {
  uint8_t* texel = Row(y) + size_t{x} * 4;
  texel[0] = static_cast<uint8_t>(argb);
  texel[1] = static_cast<uint8_t>(argb >> 8);
  texel[2] = static_cast<uint8_t>(argb >> 16);
  texel[3] = static_cast<uint8_t>(argb >> 24);
}

Result DecodeImage(const void* data, size_t size, SourceImage* image) {
  if (data == nullptr || size == 0 || image == nullptr) return Result::kInvalidCall;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (StartsWith(bytes, size, "\x89PNG", 4)) return DecodePng(bytes, size, image);
  if (StartsWith(bytes, size, "\xFF\xD8", 2)) return DecodeJpeg(bytes, size, image);
  if (StartsWith(bytes, size, "BM", 2)) return DecodeBmp(bytes, size, image);
  if (StartsWith(bytes, size, "DDS ", 4)) return DecodeDds(bytes, size, image);
  // Has to stay last, because whatever matched no signature ends up here and is judged by its
  // header alone.
  return DecodeTga(bytes, size, image);
}

uint32_t TextureSide(uint32_t requested, uint32_t file_side) {
  if (requested != 0 && requested != kDefault) return requested;
  // Rounds up to a power of two, so 600 gives 1024 and 512 stays 512. With 32 bits, doubling past
  // 0x80000000 would wrap to 0 and the loop would not end.
  uint64_t side = 1;
  while (side < file_side) side *= 2;
  return static_cast<uint32_t>(std::min<uint64_t>(side, 0xFFFFFFFFu));
}

uint32_t MipLevelCount(uint32_t requested, uint32_t width, uint32_t height) {
  uint32_t full = 1;
  // The longer side decides: 256x64 takes eight halvings to reach 1, so its full chain is 9
  // levels. A larger request is cut to that.
  for (uint32_t side = std::max(width, height); side > 1; side /= 2) ++full;
  if (requested == 0 || requested == kDefault) return full;
  return std::min(requested, full);
}

// A texel's B, G, R, A bytes read as one little-endian word are its ARGB value. The
// texel is masked rather than tested: all ones when it differs from the key, zero when
// it matches, so the loop carries no branch on the texel.
void ApplyColorKey(uint32_t color_key, Picture* picture) {
  uint8_t* const end = picture->texels.data() + picture->texels.size();
  for (uint8_t* texel = picture->texels.data(); texel != end; texel += 4) {
    uint32_t argb;
    memcpy(&argb, texel, 4);
    const uint32_t difference = argb ^ color_key;
    // For a nonzero difference, it or its negation has the top bit set, so the shift yields 1 and
    // the mask is all ones. A difference of 0 yields 0 and clears the texel, alpha included.
    argb &= 0u - ((difference | (0u - difference)) >> 31);
    memcpy(texel, &argb, 4);
  }
}

Result BuildTexture(const void* data, size_t size, const TextureRequest& request, TextureImage* texture) {
  if (texture == nullptr) return Result::kInvalidCall;
  uint32_t filter, mip_filter;
  if (!NormalizeFilter(request.filter, kFilterTriangle | kFilterDither, &filter) ||
      !NormalizeFilter(request.mip_filter, kFilterBox, &mip_filter))
    return Result::kInvalidCall;
  try {
    SourceImage source;
    Result result = Result::kOk;
    if (!TakeDecodedAhead(data, size, &result, &source)) result = DecodeImage(data, size, &source);
    if (result != Result::kOk) return result;
    const Picture& first = source.faces[0];
    uint32_t width, height;
    if (request.cube) {
      // Cube faces are square, so the longer side of the first picture sets both dimensions and
      // request.height is not used.
      width = height = TextureSide(request.width, std::max(first.width, first.height));
    } else {
      width = TextureSide(request.width, first.width);
      height = TextureSide(request.height, first.height);
    }
    if (width > kMaxTextureSize || height > kMaxTextureSize) return Result::kInvalidCall;
    const uint32_t levels = MipLevelCount(request.mip_levels, width, height);
    const bool has_alpha = source.has_alpha || request.color_key != 0;
    // Only an unfiltered fit of a picture without alpha gets its level 0 forced opaque.
    const bool opaque = !has_alpha && (filter & kFilterTypeMask) == kFilterNone;

    std::vector<Picture> pictures = std::move(source.faces);
    if (!request.cube) {
      pictures.resize(1);
    } else if (pictures.size() != 6) {
      // A source without exactly six faces is brought to six, with its first picture filling the
      // added ones.
      const Picture picture = pictures[0];
      pictures.resize(6, picture);
    }
    // Built aside and moved out at the end, so a failure on a later face leaves the caller's
    // texture untouched.
    TextureImage built;
    built.format = has_alpha ? TexelFormat::kA8R8G8B8 : TexelFormat::kX8R8G8B8;
    built.faces.resize(pictures.size());
    for (size_t face = 0; face < pictures.size(); ++face) {
      result = BuildFace(std::move(pictures[face]), width, height, levels, filter, mip_filter, request, opaque,
                         &built.faces[face]);
      if (result != Result::kOk) return result;
    }
    *texture = std::move(built);
    return Result::kOk;
  } catch (const std::bad_alloc&) {
    return Result::kOutOfMemory;
  }
}

}  // namespace d3dximage
