// One frame of eight loaded player characters walking: each character's body and five
// parts advance their motions and its state machine runs (the move motion chosen from its
// bits, the loop sounds looked at, the requests taken), against the engine advancing the
// same meshes' motions bare. Loads the data kit's bodies and parts from the game folder,
// under a display.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "kzoutput.h"
#include "match/pcoutlet.h"
#include "match/zyvpc.h"
#include "shell/worldquery.h"
#include "vyr.h"

namespace {

constexpr int kCharacters = 8;
constexpr float kFrame = 0.016f;
const AbilityRecord kAbility = {500.0f, 100.0f, 500.0f, 1};

// Plays and broadcasts nothing: the frame's own work is measured.
class QuietOutlet : public CharacterOutlet {
 public:
  void LoadSound(int) override {}
  void PlaySound(int, const __KZVECTOR&) override {}
  void StopSound(int) override {}
  int IsSoundPlaying(int) override { return 1; }
  void BroadcastState(INT, INT, INT, INT, const __KZVECTOR&) override {}
};

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "bench_characters: %s\n", why);
  std::exit(1);
}

// Lives to the end of the process, as the engine does.
struct Match {
  QuietOutlet outlet;
  WorldQuery world;
  std::vector<std::unique_ptr<zyvPC>> characters;

  Match() {
    KZOutputSetLevel(0);
    std::filesystem::current_path(BX_GAME_FOLDER);
    if (!VYRCreate(0) || !VYRCreateWindowFrame(u"characters", 1, 640, 480, nullptr, nullptr, 0) || !VYRCreateDevice(32))
      Fail("no device (run under xvfb-run)");
    world.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < kCharacters; ++i) {
      auto pc = std::make_unique<zyvPC>();
      pc->m_pOutlet = &outlet;
      pc->m_bLocal = i == 0 ? 1 : 0;
      pc->m_pWorld = &world;
      const INT look[PC_LOOK_COUNT] = {0, i, i, 0, 0, 0, i};
      for (int k = 0; k < PC_LOOK_COUNT; ++k) pc->m_nLook[k] = look[k];
      pc->SetAbilities(kAbility);
      pc->Load();
      if (pc->Model() == nullptr || pc->m_pMesh->m_pAnimation == nullptr) Fail("no body or motions (build game_data)");
      pc->SetPosition(static_cast<float>(i) * 3.0f, 0.0f, 0.0f);
      // Walking forwards: state 1 chooses its motion from the bits every frame.
      pc->m_nMoveFlags = PC_MOVE_FORWARD;
      pc->m_vMove.Set(0.0f, 0.0f, 3.0f);
      pc->m_nRequestedState = PC_STATE_MOVING;
      characters.push_back(std::move(pc));
    }
  }
  // The body and the parts advance their motions.
  void AdvanceMeshes(float seconds) {
    for (auto& pc : characters) {
      zyvActor* parts[PC_PART_COUNT];
      pc->Parts(parts);
      pc->zyvActor::Update(seconds);
      for (zyvActor* part : parts)
        if (part != nullptr) part->zyvActor::Update(seconds);
    }
  }
};

Match& TheMatch() {
  static Match match;
  return match;
}

void BM_CharacterFrame(benchmark::State& state) {
  Match& match = TheMatch();
  for (auto _ : state) {
    match.AdvanceMeshes(kFrame);
    for (auto& pc : match.characters) pc->UpdateState(kFrame);
  }
  benchmark::DoNotOptimize(match.characters.front()->m_nState);
}

void BM_BareMotions(benchmark::State& state) {
  Match& match = TheMatch();
  for (auto _ : state) match.AdvanceMeshes(kFrame);
  benchmark::DoNotOptimize(match.characters.front()->m_pMesh);
}

BENCHMARK(BM_CharacterFrame);
BENCHMARK(BM_BareMotions);

}  // namespace

BENCHMARK_MAIN();
