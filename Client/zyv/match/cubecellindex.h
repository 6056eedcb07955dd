// Which cubes of the field stand in each cell and layer, and in each cell over all its
// layers, as their places in the field's list, lowest first: the collision, neighbour
// and pick questions look at the few cubes of the cells they ask about instead of at
// every cube of the arena.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "match/cubegrid.h"

class CubeCellIndex {
 public:
  void Clear() {
    m_Cells.clear();
    m_Columns.clear();
  }
  void Add(int slot, const CubeCell& at);
  // The cube at `slot` went from `from` to `to`.
  void Move(int slot, const CubeCell& from, const CubeCell& to);
  // The slots standing at `at`, lowest first; null when none.
  const std::vector<int>* At(const CubeCell& at) const;
  // The slots standing in `cell` on any layer, lowest first; null when none.
  const std::vector<int>* InColumn(INT cell) const;

 private:
  using Slots = std::vector<int>;
  static std::uint64_t Key(const CubeCell& at);
  template <class CellKey>
  static void Insert(std::unordered_map<CellKey, Slots>* map, CellKey key, int slot);
  template <class CellKey>
  static void Erase(std::unordered_map<CellKey, Slots>* map, CellKey key, int slot);

  std::unordered_map<std::uint64_t, Slots> m_Cells;
  std::unordered_map<INT, Slots> m_Columns;
};
