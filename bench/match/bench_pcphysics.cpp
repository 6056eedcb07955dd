// Five seconds of the physics step of eight characters walking from the start points of
// the data kit's first arena (its map, static objects and cube field loaded as a match
// loads them; the local character probing the other players too), against the
// world-query probes of that pass, recorded once and replayed bare. The characters carry
// no models: their motions are measured by match_bench_characters. Runs in the game
// folder the data kit fills, under a display (the arena's meshes load onto a device).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine_frame.h"
#include "match/pcoutlet.h"
#include "match/pcoverlayrules.h"
#include "match/zyvpc.h"
#include "shell/roomvalues.h"
#include "shell/worldquery.h"
#include "testsupport/kit_arena.h"

namespace {

constexpr int kCharacters = 8;
constexpr int kPassFrames = 300;  // five seconds
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHalfTurn = 3.14159265f;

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

INT NormalRoom() { return 1; }

// One question a world query put to one of the arena's objects, with what it was given.
struct Probe {
  enum Kind { kCollision, kArea, kGround };
  Kind kind;
  zyvActor* provider;
  zyvActor* mover;
  Vec3 position;
  float size;
  void* extra;
};

// The probes of one frame, and where the characters stood when it began (the local
// character meets the others there).
struct Frame {
  Vec3 starts[kCharacters];
  std::vector<Probe> probes;
};

// Stands in for one of the arena's objects in the world query of the recording pass:
// answers as that object does, noting each question. Where the object answers with
// itself, the stand-in answers with itself, so that the step's tests against the world's
// objects come out as they do against the real ones.
class RecordingProvider : public zyvActor {
 public:
  RecordingProvider(zyvActor* real, std::vector<Probe>** into) : m_pReal(real), m_ppInto(into) {}

  zyvActor* CollisionTest(zyvActor* mover, __KZVECTOR* position, float size, __KZVECTOR* out_normal,
                          void* extra) override {
    Note(Probe::kCollision, mover, *position, size, extra);
    return Own(m_pReal->CollisionTest(mover, position, size, out_normal, extra));
  }
  zyvActor* AreaTest(zyvActor* mover, INT* out_word, __KZVECTOR* position, __KZVECTOR* out_vector, float size,
                     __KZVECTOR* out_normal, INT kind) override {
    Note(Probe::kArea, mover, *position, size, nullptr);
    return Own(m_pReal->AreaTest(mover, out_word, position, out_vector, size, out_normal, kind));
  }
  float GetGroundHeight(float x, float z) override {
    Note(Probe::kGround, nullptr, Vec3(x, 0.0f, z), 0.0f, nullptr);
    return m_pReal->GetGroundHeight(x, z);
  }

 private:
  void Note(Probe::Kind kind, zyvActor* mover, const __KZVECTOR& position, float size, void* extra) {
    (*m_ppInto)->push_back({kind, m_pReal, mover, Vec3(position.x, position.y, position.z), size, extra});
  }
  zyvActor* Own(zyvActor* answer) { return answer == m_pReal ? this : answer; }

  zyvActor* m_pReal;
  std::vector<Probe>** m_ppInto;
};

// The question asked again of the real object, as the world query asks it.
zyvActor* Ask(const Probe& probe) {
  Vec3 position = probe.position;
  Vec3 normal, vector;
  INT word = 0;
  switch (probe.kind) {
    case Probe::kCollision:
      return probe.provider->CollisionTest(probe.mover, &position, probe.size, &normal, probe.extra);
    case Probe::kArea:
      return probe.provider->AreaTest(probe.mover, &word, &position, &vector, probe.size, &normal, 0);
    case Probe::kGround:
      benchmark::DoNotOptimize(probe.provider->GetGroundHeight(position.x, position.z));
      return nullptr;
  }
  return nullptr;
}

bool SameProbes(const std::vector<Frame>& a, const std::vector<Frame>& b) {
  if (a.size() != b.size()) return false;
  for (size_t f = 0; f < a.size(); ++f) {
    if (a[f].probes.size() != b[f].probes.size()) return false;
    if (std::memcmp(a[f].starts, b[f].starts, sizeof(a[f].starts)) != 0) return false;
    for (size_t i = 0; i < a[f].probes.size(); ++i) {
      const Probe& p = a[f].probes[i];
      const Probe& q = b[f].probes[i];
      if (p.kind != q.kind || p.provider != q.provider || p.mover != q.mover || p.size != q.size ||
          p.extra != q.extra || std::memcmp(&p.position, &q.position, sizeof(Vec3)) != 0)
        return false;
    }
  }
  return true;
}

// Lives to the end of the process, as the engine does.
struct Arena {
  QuietOutlet outlet;
  WorldQuery world;
  MatchWorld match;
  std::vector<std::unique_ptr<zyvPC>> characters;
  struct Start {
    Vec3 at;
    float heading;
  } starts[kCharacters];
  std::vector<Frame> pass;  // the probes of one pass, in order

  Arena() {
    bench::CreateEngineDevice(u"pcphysics", 640, 480);
    std::filesystem::current_path(BX_GAME_FOLDER);
    g_pfnRoomGameKind = &NormalRoom;
    LoadKitArena(match, 0);
    if (match.m_pMap->Model() == nullptr) bench::Fail("no arena map (build game_data)");
    for (int i = 0; i < kCharacters; ++i) {
      auto pc = std::make_unique<zyvPC>();
      pc->m_pOutlet = &outlet;
      pc->m_pMatchWorld = &match;
      pc->m_bLocal = i == 0 ? 1 : 0;
      pc->m_fSpeedFactor = 1.0f;
      characters.push_back(std::move(pc));
    }
    Link(&world, match.m_pMap, match.m_pStaticObjects, match.m_pCubeField);
    match.m_pCubeField->SetWorldQuery(&world);
    FindStarts();

    pass = RecordPass();
    if (!SameProbes(pass, RecordPass())) bench::Fail("the pass does not repeat");
    std::vector<Vec3> recorded_ends = Ends();
    Pass();
    if (std::memcmp(recorded_ends.data(), Ends().data(), recorded_ends.size() * sizeof(Vec3)) != 0)
      bench::Fail("the recorded pass walked elsewhere than the plain one");
  }

  void Link(WorldQuery* query, zyvActor* map, zyvActor* static_objects, zyvActor* field) {
    query->Init(map, static_objects, field, nullptr, characters[0].get(), nullptr, nullptr);
    for (int i = 1; i < kCharacters; ++i) query->SetPlayer(i - 1, characters[static_cast<size_t>(i)].get());
    query->m_nPlayerCount = kCharacters - 1;
    for (auto& pc : characters) pc->m_pWorld = query;
  }

  // The map's start points of the room slots, turned as the match turns its characters.
  void FindStarts() {
    char name[8];
    for (int i = 0; i < kCharacters; ++i) {
      const __VYRVMHFRAME* frame = nullptr;
      if (PcSpawnFrameName(i, name)) frame = zyvActor::MeshFindFrame(match.m_pMap->Model(), name);
      if (frame == nullptr) bench::Fail("the arena lacks a start point");
      starts[i] = {Vec3(frame->rest_position.x, frame->rest_position.y, frame->rest_position.z),
                   std::atan2(frame->rest_local._31, frame->rest_local._33) + kHalfTurn};
    }
  }

  // Every character back at its start point, standing as a fresh one, the forward key pressed.
  void Restart() {
    for (int i = 0; i < kCharacters; ++i) {
      zyvPC& pc = *characters[static_cast<size_t>(i)];
      pc.StandFresh(starts[i].at, starts[i].heading);
      pc.OnForwardKey(1);
    }
  }

  void Step() {
    for (auto& pc : characters) pc->Update(kFrame);
  }

  // Each side's pass stays a call of its own, so that a profile shows its cost.
  // The step's pass from the start points.
  __attribute__((noinline)) void Pass() {
    Restart();
    for (int frame = 0; frame < kPassFrames; ++frame) Step();
  }

  // The recorded probes of the pass, each frame's with the characters standing where they
  // stood; the hits.
  __attribute__((noinline)) int Replay() {
    int hits = 0;
    for (const Frame& frame : pass) {
      for (int i = 0; i < kCharacters; ++i) characters[static_cast<size_t>(i)]->m_vPosition = frame.starts[i];
      for (const Probe& probe : frame.probes) hits += Ask(probe) != nullptr ? 1 : 0;
    }
    return hits;
  }

  std::vector<Vec3> Ends() const {
    std::vector<Vec3> ends;
    for (const auto& pc : characters) ends.push_back(pc->m_vPosition);
    return ends;
  }

  // One pass from the start points through a world query whose objects note the probes.
  std::vector<Frame> RecordPass() {
    std::vector<Probe>* into = nullptr;
    RecordingProvider map(match.m_pMap, &into), static_objects(match.m_pStaticObjects, &into),
        field(match.m_pCubeField, &into);
    WorldQuery recording;
    Link(&recording, &map, &static_objects, &field);
    std::vector<Frame> frames(kPassFrames);
    Restart();
    for (Frame& frame : frames) {
      for (int i = 0; i < kCharacters; ++i) frame.starts[i] = characters[static_cast<size_t>(i)]->m_vPosition;
      into = &frame.probes;
      Step();
    }
    Link(&world, match.m_pMap, match.m_pStaticObjects, match.m_pCubeField);
    return frames;
  }
};

Arena& TheArena() {
  static Arena arena;
  return arena;
}

void BM_PhysicsStep(benchmark::State& state) {
  Arena& arena = TheArena();
  for (auto _ : state) arena.Pass();
  benchmark::DoNotOptimize(arena.characters.front()->m_vPosition.z);
}

void BM_BareProbes(benchmark::State& state) {
  Arena& arena = TheArena();
  int hits = 0;
  for (auto _ : state) hits += arena.Replay();
  benchmark::DoNotOptimize(hits);
}

BENCHMARK(BM_PhysicsStep);
BENCHMARK(BM_BareProbes);

}  // namespace

BENCHMARK_MAIN();
