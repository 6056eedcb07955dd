// Little-endian reads from a byte range that never pass its end: a read beyond it
// fails and leaves the reader failed, so a decoder checks once after a run of reads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace d3dximage {

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool ok() const { return ok_; }
  size_t offset() const { return offset_; }
  size_t remaining() const { return ok_ ? size_ - offset_ : 0; }
  const uint8_t* current() const { return data_ + offset_; }

  uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
  int32_t I32() { return static_cast<int32_t>(U32()); }

  // Moves to an absolute offset; beyond the end fails.
  bool Seek(uint64_t offset) {
    if (!ok_ || offset > size_) return ok_ = false;
    offset_ = static_cast<size_t>(offset);
    return true;
  }
  bool Skip(uint64_t count) { return Seek(offset_ + count); }
  // True when `count` more bytes are there.
  bool Has(uint64_t count) const { return ok_ && count <= size_ - offset_; }

 private:
  uint64_t Take(size_t count) {
    if (!Has(count)) {
      ok_ = false;
      return 0;
    }
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) value |= uint64_t{data_[offset_ + i]} << (8 * i);
    offset_ += count;
    return value;
  }

  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
  bool ok_ = true;
};

}  // namespace d3dximage
