// Resizing pictures with the D3DX filters. Each axis gets a plan of source taps and
// weights per destination texel; rows are filtered across, then columns down.
#include "resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "d3dximage.h"

namespace d3dximage {

namespace {

constexpr uint32_t kFilterOptionMask = kFilterMirrorU | kFilterMirrorV | kFilterMirrorW | kFilterDither;

struct Tap {
  uint32_t index;
  float weight;
};

// Taps of destination texel d are taps[first[d] .. first[d + 1]).
struct AxisPlan {
  std::vector<uint32_t> first;
  std::vector<Tap> taps;
};

// A source index beyond the edge, wrapped round or mirrored back.
uint32_t Address(int64_t index, uint32_t size, bool mirror) {
  const int64_t n = size;
  if (!mirror) return static_cast<uint32_t>(((index % n) + n) % n);
  const int64_t period = 2 * n;
  const int64_t m = ((index % period) + period) % period;
  return static_cast<uint32_t>(m < n ? m : period - 1 - m);
}

void AddTaps(uint32_t source_size, bool mirror, const std::vector<std::pair<int64_t, double>>& raw, AxisPlan* plan) {
  double total = 0;
  for (const auto& tap : raw) total += tap.second;
  for (const auto& tap : raw) {
    if (tap.second <= 0) continue;
    plan->taps.push_back({Address(tap.first, source_size, mirror), static_cast<float>(tap.second / total)});
  }
}

AxisPlan PlanAxis(uint32_t source_size, uint32_t destination_size, uint32_t type, bool mirror) {
  AxisPlan plan;
  const double scale = double(source_size) / destination_size;
  const double radius = std::max(scale, 1.0);
  std::vector<std::pair<int64_t, double>> raw;
  for (uint32_t d = 0; d < destination_size; ++d) {
    plan.first.push_back(static_cast<uint32_t>(plan.taps.size()));
    raw.clear();
    const double centre = (d + 0.5) * scale;
    switch (type) {
      case kFilterPoint:
        raw.push_back({std::min<int64_t>(static_cast<int64_t>(centre), source_size - 1), 1.0});
        break;
      case kFilterLinear: {
        const double position = centre - 0.5;
        const double below = std::floor(position);
        const double fraction = position - below;
        raw.push_back({static_cast<int64_t>(below), 1.0 - fraction});
        raw.push_back({static_cast<int64_t>(below) + 1, fraction});
        break;
      }
      case kFilterTriangle:
        for (int64_t s = static_cast<int64_t>(std::floor(centre - radius)); s <= std::ceil(centre + radius); ++s)
          raw.push_back({s, std::max(0.0, 1.0 - std::fabs(s + 0.5 - centre) / radius)});
        break;
      default: {  // box: the part of each source texel the window covers
        const double low = centre - radius / 2, high = centre + radius / 2;
        for (int64_t s = static_cast<int64_t>(std::floor(low)); s < high; ++s)
          raw.push_back({s, std::min<double>(s + 1, high) - std::max<double>(s, low)});
        break;
      }
    }
    AddTaps(source_size, mirror, raw, &plan);
  }
  plan.first.push_back(static_cast<uint32_t>(plan.taps.size()));
  return plan;
}

uint8_t ToByte(float value) { return static_cast<uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f)); }

void FilterAxes(const Picture& source, const AxisPlan& across, const AxisPlan& down, Picture* result) {
  const uint32_t width = result->width;
  std::vector<float> rows(size_t{source.height} * width * 4);
  for (uint32_t y = 0; y < source.height; ++y) {
    const uint8_t* in = source.Row(y);
    float* out = rows.data() + size_t{y} * width * 4;
    for (uint32_t x = 0; x < width; ++x, out += 4) {
      float sum[4] = {0, 0, 0, 0};
      for (uint32_t t = across.first[x]; t < across.first[x + 1]; ++t) {
        const uint8_t* texel = in + size_t{across.taps[t].index} * 4;
        for (int c = 0; c < 4; ++c) sum[c] += texel[c] * across.taps[t].weight;
      }
      std::copy(sum, sum + 4, out);
    }
  }
  for (uint32_t y = 0; y < result->height; ++y) {
    uint8_t* out = result->Row(y);
    for (uint32_t x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (uint32_t t = down.first[y]; t < down.first[y + 1]; ++t) {
        const float* texel = rows.data() + (size_t{down.taps[t].index} * width + x) * 4;
        for (int c = 0; c < 4; ++c) sum[c] += texel[c] * down.taps[t].weight;
      }
      for (int c = 0; c < 4; ++c) out[x * 4 + c] = ToByte(sum[c]);
    }
  }
}

// No scaling: the picture at the top left, transparent black around it.
void Place(const Picture& source, Picture* result) {
  std::fill_n(result->texels.data(), result->texels.size(), uint8_t{0});
  const uint32_t width = std::min(source.width, result->width);
  for (uint32_t y = 0; y < std::min(source.height, result->height); ++y)
    std::copy(source.Row(y), source.Row(y) + size_t{width} * 4, result->Row(y));
}

// A texel's four bytes in the low bytes of four 16-bit lanes, so sums of up to 256
// texels add lane by lane without carrying into the next.
inline uint64_t Spread(const uint8_t* texel) {
  uint32_t bits;
  memcpy(&bits, texel, 4);
  uint64_t value = bits;
  value = (value | (value << 16)) & 0x0000FFFF0000FFFFull;
  return (value | (value << 8)) & 0x00FF00FF00FF00FFull;
}

inline void Gather(uint64_t lanes, uint8_t* texel) {
  lanes &= 0x00FF00FF00FF00FFull;
  lanes = (lanes | (lanes >> 8)) & 0x0000FFFF0000FFFFull;
  const auto bits = static_cast<uint32_t>(lanes | (lanes >> 16));
  memcpy(texel, &bits, 4);
}

constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;

// Two neighbouring texels' byte sums down a 2 x 2 block, in 16-bit lanes: the even bytes
// (B, R of each texel) in `even`, the odd ones (G, A) in `odd`.
inline void SumColumns(const uint8_t* top, const uint8_t* bottom, uint64_t* even, uint64_t* odd) {
  uint64_t upper, lower;
  memcpy(&upper, top, 8);
  memcpy(&lower, bottom, 8);
  *even = (upper & kEvenBytes) + (lower & kEvenBytes);
  *odd = (upper >> 8 & kEvenBytes) + (lower >> 8 & kEvenBytes);
}

// The two texels' lanes added into the low two lanes, rounded and divided by four; the
// bits shifted down from the upper lane fall outside the byte kept.
inline uint32_t MeanOfLanes(uint64_t lanes) {
  const auto sums = static_cast<uint32_t>(lanes + (lanes >> 32));
  return ((sums + 0x00020002u) >> 2) & 0x00FF00FFu;
}

#if defined(__SSE2__)
// Four texels of the half row from two 8-texel runs of the rows above: the bytes widened
// to 16 bits, summed down the columns, then across each pair, rounded and narrowed.
inline void HalveFour(const uint8_t* top, const uint8_t* bottom, uint8_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i rounding = _mm_set1_epi16(2);
  __m128i means[2];
  for (int half = 0; half < 2; ++half) {
    const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + half * 16));
    const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + half * 16));
    // Column sums of texels 0 and 1, and of texels 2 and 3, four channels each.
    const __m128i first = _mm_add_epi16(_mm_unpacklo_epi8(upper, zero), _mm_unpacklo_epi8(lower, zero));
    const __m128i second = _mm_add_epi16(_mm_unpackhi_epi8(upper, zero), _mm_unpackhi_epi8(lower, zero));
    const __m128i sums = _mm_add_epi16(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second));
    means[half] = _mm_srli_epi16(_mm_add_epi16(sums, rounding), 2);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(means[0], means[1]));
}
#endif

// Exact halving of a picture at least 2 texels on each side: the rounded mean of each
// 2 x 2 block, four texels of the result at a time where the processor can, and two
// texels of each row read as one word for the rest.
void HalveBlocks(const Picture& source, Picture* result) {
  for (uint32_t y = 0; y < result->height; ++y) {
    const uint8_t* top = source.Row(y * 2);
    const uint8_t* bottom = source.Row(y * 2 + 1);
    uint8_t* out = result->Row(y);
    uint32_t x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= result->width; x += 4, top += 32, bottom += 32, out += 16) HalveFour(top, bottom, out);
#endif
    for (; x < result->width; ++x, top += 8, bottom += 8, out += 4) {
      uint64_t even, odd;
      SumColumns(top, bottom, &even, &odd);
      const uint32_t texel = MeanOfLanes(even) | MeanOfLanes(odd) << 8;
      memcpy(out, &texel, 4);
    }
  }
}

// Exact halving with the box filter: the rounded mean of 2 x 2 texels, or of 2 x 1 where
// a side is one texel.
void Halve(const Picture& source, Picture* result) {
  if (source.width > 1 && source.height > 1) {
    HalveBlocks(source, result);
    return;
  }
  const uint32_t step_x = source.width > 1 ? 1 : 0;
  const uint32_t step_y = source.height > 1 ? 1 : 0;
  const uint32_t shift = step_x + step_y;
  const uint64_t rounding = 0x0001000100010001ull * ((1u << shift) >> 1);
  for (uint32_t y = 0; y < result->height; ++y) {
    const uint8_t* top = source.Row(y << step_y);
    const uint8_t* bottom = source.Row((y << step_y) + step_y);
    uint8_t* out = result->Row(y);
    for (uint32_t x = 0; x < result->width; ++x) {
      const size_t left = size_t{x << step_x} * 4;
      const size_t right = left + step_x * 4;
      uint64_t sum = Spread(top + left) + rounding;
      if (step_x != 0) sum += Spread(top + right);
      if (step_y != 0) sum += Spread(bottom + left) + (step_x != 0 ? Spread(bottom + right) : 0);
      Gather(sum >> shift, out + x * 4);
    }
  }
}

bool IsExactHalf(uint32_t source, uint32_t destination) {
  return source == 1 ? destination == 1 : (source % 2 == 0 && destination == source / 2);
}

}  // namespace

bool NormalizeFilter(uint32_t filter, uint32_t default_filter, uint32_t* normalized) {
  if (filter == kDefault) filter = default_filter;
  const uint32_t type = filter & kFilterTypeMask;
  if (type < kFilterNone || type > kFilterBox || (filter & ~(kFilterTypeMask | kFilterOptionMask)) != 0) return false;
  *normalized = filter;
  return true;
}

Result Resample(const Picture& source, uint32_t width, uint32_t height, uint32_t filter, Picture* result) {
  uint32_t normalized;
  if (!NormalizeFilter(filter, kFilterTriangle | kFilterDither, &normalized)) return Result::kInvalidCall;
  if (width == 0 || height == 0 || source.width == 0 || source.height == 0) return Result::kInvalidCall;
  Picture out(width, height);
  const uint32_t type = normalized & kFilterTypeMask;
  if (width == source.width && height == source.height) {
    out.texels = source.texels;
  } else if (type == kFilterNone) {
    Place(source, &out);
  } else if (type == kFilterBox && IsExactHalf(source.width, width) && IsExactHalf(source.height, height)) {
    Halve(source, &out);
  } else {
    FilterAxes(source, PlanAxis(source.width, width, type, (normalized & kFilterMirrorU) != 0),
               PlanAxis(source.height, height, type, (normalized & kFilterMirrorV) != 0), &out);
  }
  *result = std::move(out);
  return Result::kOk;
}

}  // namespace d3dximage
