// One frame of a generated arena of 1,000 resting cubes: the cube field's update and the
// cube probes of eight characters standing among them (mode 0, eight probe points each),
// against the plain form of the same work: a flat array of cubes with their timers and a
// plain table of cells the probes look the cubes up in.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "kzoutput.h"
#include "match/cubegrid.h"
#include "match/zyvcube.h"
#include "shell/classinfo.h"
#include "shell/worldquery.h"

namespace {

constexpr int kCubes = 1000;
constexpr int kCharacters = 8;
constexpr float kFrame = 0.016f;
constexpr float kCharacterRadius = 1.2f;
constexpr float kCubeReach = 1.7320508f;

// A character as the field sees it: a scene object of the player character's class.
class Character : public zyvActor {
 public:
  int IsKindOf(const ClassInfo* target) const override { return classzyvPC.IsA(target); }
};

// The cells of the arena, in rows of cubes with one free cell between them, two layers high.
Vec3 CubeAt(int index) {
  const int layer = 1 + index / 500;
  const int slot = index % 500;
  const int column = 4 + (slot % 25) * 2;
  const int row = 4 + (slot / 25) * 2;
  return CubeCellCentre(static_cast<UINT>(layer), column + kCubeGridSize * row);
}

// Characters stand in the free cells between the cubes, at the feet of the second layer.
Vec3 CharacterAt(int index) {
  const Vec3 cell = CubeCellCentre(1, 5 + index * 6 + kCubeGridSize * (5 + index * 4));
  return Vec3(cell.x, 2.2f, cell.z);
}

struct Arena {
  CubeField field;
  WorldQuery world;
  Character characters[kCharacters];

  Arena() {
    KZOutputSetLevel(0);
    for (int i = 0; i < kCubes; ++i) field.Spawn(0, i, CubeAt(i), nullptr);
    world.Init(nullptr, nullptr, &field, nullptr, nullptr, nullptr, nullptr);
    field.SetWorldQuery(&world);
    for (int i = 0; i < kCharacters; ++i) {
      const Vec3 at = CharacterAt(i);
      characters[i].SetPosition(at.x, at.y, at.z);
    }
  }
  ~Arena() {
    field.Release();
    world.Close();
  }
};

// Spawning a cube looks up its mesh and textures on disk: the arena is made once, by the
// first run, and not again for each round that sizes the run or for each repetition.
Arena& TheArena() {
  static Arena arena;
  return arena;
}

void BM_CubeFieldFrame(benchmark::State& state) {
  Arena& arena = TheArena();
  int hits = 0;
  for (auto _ : state) {
    arena.field.Update(kFrame);
    for (Character& character : arena.characters) {
      __KZVECTOR at = character.m_vPosition;
      __KZVECTOR normal{0.0f, 0.0f, 0.0f};
      if (arena.field.CollisionTest(&character, &at, kCharacterRadius, &normal, nullptr) != nullptr) ++hits;
    }
  }
  benchmark::DoNotOptimize(hits);
}

// The plain form of the same work: each cube counts its timer down and is looked up
// anew only when it left the point its cell was taken at; each character asks the cell
// table for the cubes of its probe cells and tests their distance.
constexpr UINT kTableLayers = 4;

struct PlainCube {
  float x, y, z;
  float cell_x, cell_y, cell_z;  // where the cell was taken
  UINT layer;
  INT cell;
  float wait;
  int next;  // the next cube of the same cell, -1 at the end
};

class PlainCellTable {
 public:
  PlainCellTable() : heads_(kTableLayers * kCubeGridCells, -1) {}
  int* Head(UINT layer, INT cell) {
    return layer < kTableLayers && cell >= 0 && cell < kCubeGridCells ? &heads_[layer * kCubeGridCells + cell] : nullptr;
  }
  // Links the cube in its cell, the list kept lowest first.
  void Link(std::vector<PlainCube>& cubes, int index) {
    int* link = Head(cubes[index].layer, cubes[index].cell);
    if (link == nullptr) return;
    while (*link != -1 && *link < index) link = &cubes[*link].next;
    cubes[index].next = *link;
    *link = index;
  }
  void Unlink(std::vector<PlainCube>& cubes, int index) {
    int* link = Head(cubes[index].layer, cubes[index].cell);
    while (link != nullptr && *link != -1 && *link != index) link = &cubes[*link].next;
    if (link != nullptr && *link == index) *link = cubes[index].next;
  }

 private:
  std::vector<int> heads_;
};

void BM_PlainCubeCellTable(benchmark::State& state) {
  std::vector<PlainCube> cubes;
  PlainCellTable table;
  for (int i = 0; i < kCubes; ++i) {
    const Vec3 at = CubeAt(i);
    const CubeCell cell = CubeCellOf(at.x, at.y, at.z);
    cubes.push_back({at.x, at.y, at.z, at.x, at.y, at.z, cell.layer, cell.cell, 0.0f, -1});
    table.Link(cubes, i);
  }
  std::vector<Vec3> characters;
  for (int i = 0; i < kCharacters; ++i) characters.push_back(CharacterAt(i));
  int hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCubes; ++i) {
      PlainCube& cube = cubes[i];
      cube.wait = std::fmax(cube.wait - kFrame, 0.0f);
      if (cube.x == cube.cell_x && cube.y == cube.cell_y && cube.z == cube.cell_z) continue;
      table.Unlink(cubes, i);
      const CubeCell cell = CubeCellOf(cube.x, cube.y, cube.z);
      cube.layer = cell.layer;
      cube.cell = cell.cell;
      cube.cell_x = cube.x, cube.cell_y = cube.y, cube.cell_z = cube.z;
      table.Link(cubes, i);
    }
    for (const Vec3& at : characters) {
      CubeCell probes[kCubeProbeMax];
      float reach = 0.0f;
      const int count = CubeProbeCells(true, 0, at, kCharacterRadius, probes, &reach);
      bool hit = false;
      for (int p = 0; p < count && !hit; ++p) {
        const int* head = table.Head(probes[p].layer, probes[p].cell);
        for (int i = head != nullptr ? *head : -1; i != -1 && !hit; i = cubes[i].next) {
          const PlainCube& cube = cubes[i];
          const float dx = cube.x - at.x, dy = cube.y - at.y, dz = cube.z - at.z;
          hit = std::sqrt(dx * dx + dy * dy + dz * dz) <= kCubeReach + reach;
        }
      }
      if (hit) ++hits;
    }
  }
  benchmark::DoNotOptimize(hits);
}

BENCHMARK(BM_CubeFieldFrame);
BENCHMARK(BM_PlainCubeCellTable);

}  // namespace

BENCHMARK_MAIN();
