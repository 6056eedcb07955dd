// Feeds arbitrary bytes to one decoder family (chosen at build time by FUZZ_DECODER),
// then takes small pictures through the whole texture build: colour key, resampling to
// the rounded size and the mip chain, with a filter picked from the input.
#include <cstddef>
#include <cstdint>

#include "d3dximage.h"
#include "decoders.h"

namespace {

constexpr uint32_t kLargestBuilt = 300;

uint32_t FilterFrom(uint8_t byte) {
  const uint32_t type = 1 + byte % 5;
  return type | (byte & 0x08 ? d3dximage::kFilterMirrorU : 0) | (byte & 0x10 ? d3dximage::kFilterMirrorV : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  d3dximage::SourceImage image;
  if (d3dximage::FUZZ_DECODER(data, size, &image) != d3dximage::Result::kOk) return 0;
  const d3dximage::Picture& first = image.faces[0];
  if (first.width > kLargestBuilt || first.height > kLargestBuilt) return 0;
  d3dximage::TextureRequest request;
  request.filter = FilterFrom(data[size - 1]);
  request.mip_filter = FilterFrom(data[size / 2]);
  request.color_key = first.At(0, 0);
  request.cube = image.faces.size() == 6;
  d3dximage::TextureImage texture;
  d3dximage::BuildTexture(data, size, request, &texture);
  return 0;
}
