// Filter values shared by the resampler and the texture builder.
#pragma once

#include <cstdint>

namespace d3dximage {

constexpr uint32_t kFilterTypeMask = 0x7;

// Replaces kDefault by `default_filter` and checks the value: one filter type and only
// the mirror and dither options. False for anything else.
bool NormalizeFilter(uint32_t filter, uint32_t default_filter, uint32_t* normalized);

}  // namespace d3dximage
