// The physics step of eight characters walking the free lanes of a generated arena of
// 1,000 cubes on flat ground (the local one probing the other players too), against the
// same world-query probes issued bare in a loop at the same points.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "kzoutput.h"
#include "match/cubegrid.h"
#include "match/pcoutlet.h"
#include "match/zyvcube.h"
#include "match/zyvpc.h"
#include "shell/worldquery.h"

namespace {

constexpr int kCubes = 1000;
constexpr int kCharacters = 8;
constexpr float kFrame = 0.016f;
constexpr float kPi = 3.14159265f;

// Plays and sends nothing: the step's own work is measured.
class QuietOutlet : public CharacterOutlet {
 public:
  void PlaySound(int, const __KZVECTOR&) override {}
  void StopSound(int) override {}
  int IsSoundPlaying(int) override { return 1; }
  void BroadcastState(INT, INT, INT, INT, const __KZVECTOR&) override {}
  INT RoomMode() override { return 1; }
  INT RoomKind() override { return 1; }
  void SendRadar(BYTE) override {}
};

class Ground : public zyvActor {
 public:
  float GetGroundHeight(float, float) override { return 0.0f; }
};

// Rows of cubes with a free lane between them; the characters walk the lanes.
Vec3 CubeAt(int index) {
  const int column = 4 + (index % 25) * 2;
  const int row = 4 + (index / 25);
  return CubeCellCentre(1 + static_cast<UINT>(index / 1000), column + kCubeGridSize * row);
}

Vec3 Lane(int index) { return CubeCellCentre(1, 5 + index * 6 + kCubeGridSize * 50); }

struct Arena {
  QuietOutlet outlet;
  Ground ground;
  CubeField field;
  WorldQuery world;
  std::vector<std::unique_ptr<zyvPC>> characters;

  Arena() {
    KZOutputSetLevel(0);
    for (int i = 0; i < kCubes; ++i) field.Spawn(0, i, CubeAt(i), nullptr);
    for (int i = 0; i < kCharacters; ++i) {
      auto pc = std::make_unique<zyvPC>();
      pc->m_pOutlet = &outlet;
      pc->m_bLocal = i == 0 ? 1 : 0;
      pc->m_pWorld = &world;
      pc->m_fSpeedFactor = 1.0f;
      characters.push_back(std::move(pc));
    }
    world.Init(&ground, nullptr, &field, nullptr, characters[0].get(), nullptr, nullptr);
    for (int i = 1; i < kCharacters; ++i) world.SetPlayer(i - 1, characters[static_cast<size_t>(i)].get());
    world.m_nPlayerCount = kCharacters - 1;
    field.SetWorldQuery(&world);
    Restart();
  }
  ~Arena() {
    field.Release();
    world.Close();
  }
  // Every character back at the start of its lane, walking forwards along it.
  void Restart() {
    for (int i = 0; i < kCharacters; ++i) {
      zyvPC& pc = *characters[static_cast<size_t>(i)];
      const Vec3 at = Lane(i);
      pc.SetPosition(at.x, 0.0f, at.z);
      pc.SetRotation(0.0f, kPi, 0.0f);
      pc.m_nState = PC_STATE_MOVING;
      pc.m_nMoveFlags = PC_MOVE_FORWARD;
      pc.m_vMove = Vec3(0.0f, 0.0f, -1.0f);
    }
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  Arena arena;
  int frames = 0;
  for (auto _ : state) {
    for (auto& pc : arena.characters) pc->Update(kFrame);
    if (++frames == 1000) {
      arena.Restart();
      frames = 0;
    }
  }
  benchmark::DoNotOptimize(arena.characters.front()->m_vPosition.z);
}

// The probes the step issues for these walkers, at the points they walk through: the
// cube field first for each, the players ahead and the 100-ton blocks for the local one.
void BM_BareProbes(benchmark::State& state) {
  Arena arena;
  std::vector<Vec3> walkers;
  for (int i = 0; i < kCharacters; ++i) walkers.push_back(Lane(i));
  int hits = 0, frames = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCharacters; ++i) {
      Vec3& at = walkers[static_cast<size_t>(i)];
      at.z -= kFrame;
      zyvPC* pc = arena.characters[static_cast<size_t>(i)].get();
      __KZVECTOR probe = at;
      __KZVECTOR normal{0.0f, 0.0f, 0.0f};
      if (arena.world.CollideCubeFieldFirst(pc, &probe, 0.0f, &normal, nullptr) != nullptr) ++hits;
      if (i != 0) continue;
      if (arena.world.PlayerCollision(pc, &probe, 0.0f, &normal, reinterpret_cast<void*>(6)) != nullptr) ++hits;
      if (arena.world.EventObjectCollision(pc, &probe, 0.0f, &normal) != nullptr) ++hits;
    }
    if (++frames == 1000) {
      for (int i = 0; i < kCharacters; ++i) walkers[static_cast<size_t>(i)] = Lane(i);
      frames = 0;
    }
  }
  benchmark::DoNotOptimize(hits);
}

BENCHMARK(BM_PhysicsStep);
BENCHMARK(BM_BareProbes);

}  // namespace

BENCHMARK_MAIN();
