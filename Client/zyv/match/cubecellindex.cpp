#include "match/cubecellindex.h"

#include <algorithm>

std::uint64_t CubeCellIndex::Key(const CubeCell& at) {
  return static_cast<std::uint64_t>(at.layer) << 32 | static_cast<std::uint32_t>(at.cell);
}

void CubeCellIndex::Add(int slot, const CubeCell& at) {
  std::vector<int>& slots = m_Cells[Key(at)];
  slots.insert(std::lower_bound(slots.begin(), slots.end(), slot), slot);
}

void CubeCellIndex::Remove(int slot, const CubeCell& at) {
  const auto found = m_Cells.find(Key(at));
  if (found == m_Cells.end()) return;
  std::vector<int>& slots = found->second;
  const auto place = std::lower_bound(slots.begin(), slots.end(), slot);
  if (place != slots.end() && *place == slot) slots.erase(place);
  // Cells a cube only passed through are forgotten.
  if (slots.empty()) m_Cells.erase(found);
}

void CubeCellIndex::Move(int slot, const CubeCell& from, const CubeCell& to) {
  if (from == to) return;
  Remove(slot, from);
  Add(slot, to);
}

const std::vector<int>* CubeCellIndex::At(const CubeCell& at) const {
  const auto found = m_Cells.find(Key(at));
  return found != m_Cells.end() ? &found->second : nullptr;
}
