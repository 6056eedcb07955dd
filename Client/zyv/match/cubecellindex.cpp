/*
 * Keeps two hash maps of sorted slot lists in step, one by layer and cell, one by cell alone. Add
 * and Move maintain both; At and InColumn return pointers into them, so a result has to be used
 * before the next Add, Move or Clear changes or destroys its list.
 */
#include "match/cubecellindex.h"

#include <algorithm>

namespace {

template <class Map>
const std::vector<int>* Find(const Map& map, typename Map::key_type key) {
  const auto found = map.find(key);
  return found != map.end() ? &found->second : nullptr;
}

}  // namespace

std::uint64_t CubeCellIndex::Key(const CubeCell& at) {
  // The 32-bit unsigned cast keeps a negative cell from sign-extending over the layer: layer 1,
  // cell -1 gives 0x1FFFFFFFF.
  return static_cast<std::uint64_t>(at.layer) << 32 | static_cast<std::uint32_t>(at.cell);
}

template <class CellKey>
void CubeCellIndex::Insert(std::unordered_map<CellKey, Slots>* map, CellKey key, int slot) {
  Slots& slots = (*map)[key];
  // Duplicates are not filtered: a slot added twice is listed twice, and Erase takes out one.
  slots.insert(std::lower_bound(slots.begin(), slots.end(), slot), slot);
}

template <class CellKey>
void CubeCellIndex::Erase(std::unordered_map<CellKey, Slots>* map, CellKey key, int slot) {
  const auto found = map->find(key);
  if (found == map->end()) return;
  Slots& slots = found->second;
  const auto place = std::lower_bound(slots.begin(), slots.end(), slot);
  if (place != slots.end() && *place == slot) slots.erase(place);
  // Cells a cube only passed through are forgotten.
  if (slots.empty()) map->erase(found);
}

void CubeCellIndex::Add(int slot, const CubeCell& at) {
  Insert(&m_Cells, Key(at), slot);
  Insert(&m_Columns, at.cell, slot);
}

void CubeCellIndex::Move(int slot, const CubeCell& from, const CubeCell& to) {
  if (from == to) return;
  Erase(&m_Cells, Key(from), slot);
  Insert(&m_Cells, Key(to), slot);
  // A change of layer alone leaves the column list as it is.
  if (from.cell == to.cell) return;
  Erase(&m_Columns, from.cell, slot);
  Insert(&m_Columns, to.cell, slot);
}

const std::vector<int>* CubeCellIndex::At(const CubeCell& at) const { return Find(m_Cells, Key(at)); }

const std::vector<int>* CubeCellIndex::InColumn(INT cell) const { return Find(m_Columns, cell); }
