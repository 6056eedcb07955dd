// Which cubes of the field stand in each cell and layer, as their places in the field's
// list, lowest first: the collision and neighbour questions look at the few cubes of
// the cells they ask about instead of at every cube of the arena.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "match/cubegrid.h"

class CubeCellIndex {
 public:
  void Clear() { m_Cells.clear(); }
  void Add(int slot, const CubeCell& at);
  // The cube at `slot` went from `from` to `to`.
  void Move(int slot, const CubeCell& from, const CubeCell& to);
  // The slots standing at `at`, lowest first; null when none.
  const std::vector<int>* At(const CubeCell& at) const;

 private:
  static std::uint64_t Key(const CubeCell& at);
  void Remove(int slot, const CubeCell& at);

  std::unordered_map<std::uint64_t, std::vector<int>> m_Cells;
};
