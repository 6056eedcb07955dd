#include "match/cubestore.h"

#include <new>

namespace {

// About eighty cubes with their holders per block.
constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kAlignment = alignof(std::max_align_t);

std::size_t Aligned(std::size_t bytes) { return (bytes + kAlignment - 1) / kAlignment * kAlignment; }

}  // namespace

void* CubeStore::Allocate(std::size_t bytes) {
  const std::size_t size = Aligned(bytes);
  if (m_Blocks.empty() || m_Blocks.back().size - m_Blocks.back().used < size) {
    const std::size_t block_size = size > kBlockSize ? size : kBlockSize;
    auto* data = new (std::nothrow) unsigned char[block_size]();
    if (data == nullptr) return nullptr;
    m_Blocks.push_back({data, block_size, 0});
  }
  Block& block = m_Blocks.back();
  void* at = block.data + block.used;
  block.used += size;
  return at;
}

void CubeStore::Clear() {
  for (const Block& block : m_Blocks) delete[] block.data;
  m_Blocks.clear();
}
