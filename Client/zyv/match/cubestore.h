// The storage the cube field places its cubes and their mesh holders in: blocks the
// field owns for the match's life, filled in the order the cubes are made, so a frame's
// walk over the cubes reads memory in sequence instead of jumping between scattered
// allocations. Nothing placed here is freed on its own: its owner destroys it in place,
// and Clear frees the blocks once everything in them is destroyed.
#pragma once

#include <cstddef>
#include <vector>

class CubeStore {
 public:
  CubeStore() = default;
  CubeStore(const CubeStore&) = delete;
  CubeStore& operator=(const CubeStore&) = delete;
  ~CubeStore() { Clear(); }

  // `bytes` of zero-filled room aligned for any object (as the game's allocator hands
  // out its blocks), or null when memory is short.
  void* Allocate(std::size_t bytes);
  void Clear();

 private:
  struct Block {
    unsigned char* data;
    std::size_t size;
    std::size_t used;
  };

  std::vector<Block> m_Blocks;
};
