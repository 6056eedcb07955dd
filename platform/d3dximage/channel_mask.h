// Colour channels described by bit masks (BMP bit fields, DDS pixel formats): where a
// channel sits in a texel and how its value widens to 8 bits.
#pragma once

#include <cstdint>

namespace d3dximage {

class ChannelMask {
 public:
  // Fails for a mask whose bits are not one run or that reaches past `texel_bits`.
  // A mask of 0 is a channel that is not there.
  static bool Make(uint32_t mask, uint32_t texel_bits, ChannelMask* channel) {
    ChannelMask result;
    if (mask != 0) {
      while (((mask >> result.shift_) & 1u) == 0) ++result.shift_;
      uint32_t run = mask >> result.shift_;
      while (result.bits_ < 32 && ((run >> result.bits_) & 1u) != 0) ++result.bits_;
      if (result.bits_ < 32 && (run >> result.bits_) != 0) return false;
      if (result.shift_ + result.bits_ > texel_bits) return false;
    }
    *channel = result;
    return true;
  }

  bool present() const { return bits_ != 0; }

  // The channel's value widened (or narrowed) to 8 bits; `absent` when it is not there.
  uint8_t Extract(uint32_t texel, uint8_t absent) const {
    if (bits_ == 0) return absent;
    uint32_t value = (texel >> shift_) & (bits_ >= 32 ? 0xFFFFFFFFu : ((1u << bits_) - 1u));
    if (bits_ >= 8) return static_cast<uint8_t>(value >> (bits_ - 8));
    uint32_t largest = (1u << bits_) - 1u;
    return static_cast<uint8_t>((value * 255u + largest / 2) / largest);
  }

 private:
  uint32_t shift_ = 0;
  uint32_t bits_ = 0;
};

}  // namespace d3dximage
