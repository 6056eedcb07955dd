// A second of play in a generated arena of 1,000 cubes on two layers, with cubes awake:
// the lower cubes of the east column and of the south row are pushed out of the arena
// (each slides ten cells, its spark flickering) and the cubes they carried, loosened by
// the push, fall to the floor; every frame the cube field's update steps the awake cubes
// and eight characters standing among the cubes ask for the cubes in their probe cells
// (mode 0, eight probe points each). Against the plain form of the same steps: a flat
// array of cubes, a bit per awake cube, and a plain table of cells that the pushes,
// slides, falls and probes look the cubes up in. Both sides end the second with every cube where the
// other's is (the product's run fails otherwise); the arena is set back to its loaded
// state between seconds, untimed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "interleaved.h"
#include "kzoutput.h"
#include "match/cubegrid.h"
#include "match/zyvcube.h"
#include "shell/classinfo.h"
#include "shell/worldquery.h"

namespace {

constexpr int kCubes = 1000;
constexpr int kLayerCubes = 500;
constexpr int kColumns = 25;
constexpr int kCharacters = 8;
constexpr int kFrames = 60;
constexpr float kFrame = 0.016f;
constexpr float kCharacterRadius = 1.2f;
// What a cube's step asks the field with: the field's probe size, whatever the cube's.
constexpr float kFieldProbe = 1.7f;
constexpr float kCubeReach = 1.7320508f;
// A slide stops at the field's edge, as at a cube in its way.
constexpr float kFieldHalfExtent = static_cast<float>(kCubeGridSize);

// A character as the field sees it: a scene object of the player character's class.
class Character : public zyvActor {
 public:
  int IsKindOf(const ClassInfo* target) const override { return classzyvPC.IsA(target); }
};

// The cells of the arena, in rows of cubes with one free cell between them, two layers high.
Vec3 CubeAt(int index) {
  const int layer = 1 + index / kLayerCubes;
  const int slot = index % kLayerCubes;
  const int column = 4 + (slot % kColumns) * 2;
  const int row = 4 + (slot / kColumns) * 2;
  return CubeCellCentre(static_cast<UINT>(layer), column + kCubeGridSize * row);
}

// The lower cubes pushed out of the arena and the way each goes: the east column east,
// the rest of the south row south.
struct PushedCube {
  int index;
  Vec3 axis;
};
std::vector<PushedCube> PushedCubes() {
  std::vector<PushedCube> pushed;
  for (int slot = 0; slot < kLayerCubes; ++slot) {
    if (slot % kColumns == kColumns - 1) {
      pushed.push_back({slot, Vec3(1.0f, 0.0f, 0.0f)});
    } else if (slot / kColumns == kLayerCubes / kColumns - 1) {
      pushed.push_back({slot, Vec3(0.0f, 0.0f, 1.0f)});
    }
  }
  return pushed;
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
  Character pusher;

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

  // Every cube as loaded and at rest again.
  void Reset() {
    field.ResetToLoaded();
    field.Update(kFrame);
  }

  int ProbeCharacters() {
    int hits = 0;
    for (Character& character : characters) {
      __KZVECTOR at = character.m_vPosition;
      __KZVECTOR normal{0.0f, 0.0f, 0.0f};
      if (field.CollisionTest(&character, &at, kCharacterRadius, &normal, nullptr) != nullptr) ++hits;
    }
    return hits;
  }

  // The second of play.
  void Play(const std::vector<PushedCube>& pushed, int* hits) {
    for (const PushedCube& push : pushed) {
      zyvCubeObj* cube = field.m_Cubes[push.index];
      // Touched at the side facing away from the way it goes.
      Vec3 side(cube->m_vPosition.x - push.axis.x, cube->m_vPosition.y, cube->m_vPosition.z - push.axis.z);
      cube->OnHit(&pusher, &side, &push.axis);
    }
    for (int frame = 0; frame < kFrames; ++frame) {
      field.Update(kFrame);
      *hits += ProbeCharacters();
    }
  }
};

// Spawning a cube looks up its mesh and textures on disk: the arena is made once, by the
// first run, and not again for each round that sizes the run or for each repetition.
Arena& TheArena() {
  static Arena arena;
  return arena;
}

// ---- the plain form ----

constexpr UINT kTableLayers = 4;
constexpr float kSlideSpeed = 25.0f;
constexpr float kPushTravel = 20.0f;
constexpr float kPushWait = 0.2f;
constexpr float kGravity = 9.8f;
constexpr float kFallFactor = 1.5f;
constexpr float kFallProbeDepth = 0.8f;
constexpr float kFloorHeight = 1.0f;
constexpr float kSparkFlat = 0.06f;
constexpr float kSparkCycle = 0.12f;

struct PlainCube {
  Vec3 at;
  CubeCell cell;
  Vec3 velocity;
  Vec3 target;
  float wait = 0.0f;
  float travelled = 0.0f;
  float fall_time = 0.0f;
  float fall_speed = 0.0f;
  bool loose = false;
  // The slide's spark: its flicker between a flat and a tall shape.
  bool spark = false;
  float flicker_time = 0.0f;
  int flicker_phase = 0;
  Vec3 spark_scale;
  int next = -1;  // the next cube of the same cell, -1 at the end

  bool Moving() const { return velocity.x != 0.0f || velocity.y != 0.0f || velocity.z != 0.0f; }
  bool Resting() const { return wait <= 0.0f && !Moving() && !loose && !spark; }
};

class PlainField {
 public:
  PlainField() : heads_(kTableLayers * kCubeGridCells, -1), awake_((kCubes + 63) / 64, 0) {
    for (int i = 0; i < kCubes; ++i) {
      PlainCube cube;
      cube.at = CubeAt(i);
      cube.cell = CubeCellOf(cube.at.x, cube.at.y, cube.at.z);
      cubes_.push_back(cube);
    }
    loaded_ = cubes_;
    Reset();
  }

  void Reset() {
    cubes_ = loaded_;
    heads_.assign(heads_.size(), -1);
    for (int i = 0; i < kCubes; ++i) Link(i);
    awake_.assign(awake_.size(), 0);
  }

  // A touch at the side: the cube slides along `axis` unless a cube stands in the way,
  // and loosens the one on it.
  void Push(int index, const Vec3& axis) {
    PlainCube& cube = cubes_[index];
    Wake(index);
    const Vec3 centre = CubeCellCentre(cube.cell.layer, cube.cell.cell);
    const Vec3 probe(centre.x + axis.x, centre.y + axis.y, centre.z + axis.z);
    if (FirstBlocking(index, probe) >= 0) return;
    cube.velocity = axis;
    cube.target =
        Vec3(centre.x + axis.x * kPushTravel, centre.y + axis.y * kPushTravel, centre.z + axis.z * kPushTravel);
    cube.travelled = 0.0f;
    cube.wait = kPushWait;
    cube.spark = true;
    LoosenAbove(index);
  }

  void Step(float seconds) {
    for (int index = NextAwake(0); index >= 0; index = NextAwake(index + 1)) {
      StepCube(index, seconds);
      if (cubes_[index].Resting()) awake_[index / 64] &= ~(std::uint64_t{1} << (index % 64));
    }
  }

  // Whether a character at `at` stands against a cube of its probe cells.
  bool CharacterBlocked(const Vec3& at) const {
    CubeCell probes[kCubeProbeMax];
    float reach = 0.0f;
    const int count = CubeProbeCells(true, 0, at, kCharacterRadius, probes, &reach);
    for (int p = 0; p < count; ++p) {
      const int* head = Head(probes[p]);
      for (int i = head != nullptr ? *head : -1; i != -1; i = cubes_[i].next)
        if (Blocks(i, -1, at, reach)) return true;
    }
    return false;
  }

  const std::vector<PlainCube>& cubes() const { return cubes_; }

 private:
  const int* Head(const CubeCell& at) const {
    return at.layer < kTableLayers && at.cell >= 0 && at.cell < kCubeGridCells
               ? &heads_[at.layer * kCubeGridCells + at.cell]
               : nullptr;
  }
  int* Head(const CubeCell& at) { return const_cast<int*>(static_cast<const PlainField*>(this)->Head(at)); }
  // Links the cube in its cell, the list kept lowest first.
  void Link(int index) {
    int* link = Head(cubes_[index].cell);
    if (link == nullptr) return;
    while (*link != -1 && *link < index) link = &cubes_[*link].next;
    cubes_[index].next = *link;
    *link = index;
  }
  void Unlink(int index) {
    int* link = Head(cubes_[index].cell);
    while (link != nullptr && *link != -1 && *link != index) link = &cubes_[*link].next;
    if (link != nullptr && *link == index) *link = cubes_[index].next;
  }
  void SetCell(int index, const CubeCell& cell) {
    if (cell == cubes_[index].cell) return;
    Unlink(index);
    cubes_[index].cell = cell;
    Link(index);
  }

  void Wake(int index) { awake_[index / 64] |= std::uint64_t{1} << (index % 64); }
  int NextAwake(int index) const {
    size_t word = static_cast<size_t>(index) / 64;
    if (word >= awake_.size()) return -1;
    std::uint64_t bits = awake_[word] & (~std::uint64_t{0} << (index % 64));
    while (bits == 0) {
      if (++word >= awake_.size()) return -1;
      bits = awake_[word];
    }
    return static_cast<int>(word * 64 + static_cast<size_t>(__builtin_ctzll(bits)));
  }

  bool Blocks(int index, int mover, const Vec3& at, float reach) const {
    const PlainCube& cube = cubes_[index];
    if (index == mover || cube.loose) return false;
    const float dx = cube.at.x - at.x, dy = cube.at.y - at.y, dz = cube.at.z - at.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= kCubeReach + reach;
  }
  // The lowest cube of the probe cells around `at` that stops `mover`, or -1.
  int FirstBlocking(int mover, const Vec3& at) const {
    CubeCell probes[kCubeProbeMax];
    float reach = 0.0f;
    const int count = CubeProbeCells(false, 0, at, kFieldProbe, probes, &reach);
    int first = -1;
    for (int p = 0; p < count; ++p) {
      const int* head = Head(probes[p]);
      for (int i = head != nullptr ? *head : -1; i != -1 && (first < 0 || i < first); i = cubes_[i].next) {
        if (!Blocks(i, mover, at, reach)) continue;
        first = i;
        break;
      }
    }
    return first;
  }
  int CubeAbove(int index) const {
    const int* head = Head(CubeCell{cubes_[index].cell.layer + 1, cubes_[index].cell.cell});
    return head != nullptr ? *head : -1;
  }
  // The stack on the cube falls.
  void LoosenAbove(int index) {
    for (int i = CubeAbove(index); i >= 0; i = CubeAbove(i)) {
      Wake(i);
      cubes_[i].loose = true;
    }
  }

  // Settled where it stopped: on the floor layer or on a cube; loose otherwise.
  void EndSlide(int index, const Vec3& n) {
    PlainCube& cube = cubes_[index];
    cube.velocity = Vec3();
    const CubeCell at = CubeCellOf(n.x, n.y, n.z);
    if (at.layer < 2) return;
    const int* below = Head(CubeCell{at.layer - 1, at.cell});
    if (below == nullptr || *below == -1) cube.loose = true;
  }
  void Slide(int index, float seconds, Vec3* n) {
    PlainCube& cube = cubes_[index];
    const float speed = kSlideSpeed * seconds;
    const Vec3 step(cube.velocity.x * speed, cube.velocity.y * speed, cube.velocity.z * speed);
    *n = Vec3(n->x + step.x, n->y + step.y, n->z + step.z);
    const bool off_the_field = std::fabs(n->x) >= kFieldHalfExtent || std::fabs(n->z) >= kFieldHalfExtent;
    if (off_the_field || FirstBlocking(index, *n) >= 0) {
      *n = CubeCellCentre(cube.cell.layer, cube.cell.cell);
      EndSlide(index, *n);
      return;
    }
    cube.travelled += std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z);
    if (cube.travelled < kPushTravel) return;
    *n = cube.target;
    EndSlide(index, *n);
  }
  void Fall(int index, float seconds, Vec3* n) {
    PlainCube& cube = cubes_[index];
    cube.fall_time += seconds;
    cube.fall_speed = cube.fall_time * kGravity + cube.fall_speed;
    n->y -= cube.fall_speed * seconds * kFallFactor;
    const int below = FirstBlocking(index, Vec3(n->x, n->y - kFallProbeDepth, n->z));
    CubeCell landing;
    if (below >= 0) {
      landing = CubeCell{cubes_[below].cell.layer + 1, cubes_[below].cell.cell};
    } else if (n->y <= kFloorHeight) {
      n->y = kFloorHeight;
      landing = CubeCellOf(n->x, n->y, n->z);
    } else {
      return;
    }
    cube.loose = false;
    cube.fall_time = cube.fall_speed = 0.0f;
    SetCell(index, landing);
    *n = CubeCellCentre(landing.layer, landing.cell);
  }
  void Flicker(PlainCube& cube, float seconds) {
    cube.flicker_time += seconds;
    if (cube.flicker_phase == 0 && cube.flicker_time <= kSparkFlat) {
      cube.flicker_phase = 1;
      cube.spark_scale = Vec3(1.0f, 0.2f, 1.0f);
    } else if (cube.flicker_phase == 1 && cube.flicker_time <= kSparkCycle) {
      cube.flicker_phase = 0;
      cube.spark_scale = Vec3(1.0f, 1.2f, 1.5f);
    } else if (cube.flicker_time > kSparkCycle) {
      cube.flicker_time = 0.0f;
    }
  }
  void StepCube(int index, float seconds) {
    PlainCube& cube = cubes_[index];
    cube.wait = std::fmax(cube.wait - seconds, 0.0f);
    Vec3 n = cube.at;
    if (cube.Moving()) Slide(index, seconds, &n);
    if (!cube.Moving() && cube.loose) Fall(index, seconds, &n);
    if (!cube.at.Equals(n)) {
      cube.at = n;
      SetCell(index, CubeCellOf(n.x, n.y, n.z));
    }
    if (cube.Moving()) {
      Flicker(cube, seconds);
    } else {
      cube.spark = false;
    }
  }

  std::vector<PlainCube> cubes_;
  std::vector<PlainCube> loaded_;
  std::vector<int> heads_;
  std::vector<std::uint64_t> awake_;
};

// The plain second of play.
void PlayPlain(PlainField& field, const std::vector<PushedCube>& pushed, const std::vector<Vec3>& characters,
               int* hits) {
  for (const PushedCube& push : pushed) field.Push(push.index, push.axis);
  for (int frame = 0; frame < kFrames; ++frame) {
    field.Step(kFrame);
    for (const Vec3& at : characters)
      if (field.CharacterBlocked(at)) ++*hits;
  }
}

std::vector<Vec3> Characters() {
  std::vector<Vec3> characters;
  for (int i = 0; i < kCharacters; ++i) characters.push_back(CharacterAt(i));
  return characters;
}

// Where the plain second leaves every cube.
const std::vector<Vec3>& PlainEnd() {
  static const std::vector<Vec3> end = [] {
    PlainField field;
    int hits = 0;
    PlayPlain(field, PushedCubes(), Characters(), &hits);
    std::vector<Vec3> places;
    for (const PlainCube& cube : field.cubes()) places.push_back(cube.at);
    return places;
  }();
  return end;
}

// The cubes the field's second left elsewhere than the plain one's.
int CubesApart(const CubeField& field) {
  const std::vector<Vec3>& plain = PlainEnd();
  int apart = 0;
  for (int i = 0; i < kCubes; ++i) {
    const Vec3& at = field.m_Cubes[i]->m_vPosition;
    if (std::fabs(at.x - plain[i].x) + std::fabs(at.y - plain[i].y) + std::fabs(at.z - plain[i].z) > 1e-4f) ++apart;
  }
  return apart;
}

void BM_CubeFieldAwake(benchmark::State& state) {
  Arena& arena = TheArena();
  const std::vector<PushedCube> pushed = PushedCubes();
  int hits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    arena.Reset();
    state.ResumeTiming();
    arena.Play(pushed, &hits);
  }
  if (CubesApart(arena.field) != 0) state.SkipWithError("the field's cubes ended elsewhere than the plain ones");
  benchmark::DoNotOptimize(hits);
}

void BM_PlainCubesAwake(benchmark::State& state) {
  PlainField field;
  const std::vector<PushedCube> pushed = PushedCubes();
  const std::vector<Vec3> characters = Characters();
  int hits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    field.Reset();
    state.ResumeTiming();
    PlayPlain(field, pushed, characters, &hits);
  }
  benchmark::DoNotOptimize(hits);
}

// Both run in many short repetitions taken in turn (bench::RunInterleaved), and the
// least disturbed repetition of each, its minimum, gives the ratio.
void Repeated(benchmark::internal::Benchmark* run) { bench::LeastOfShortTurns(run, 0.03); }

}  // namespace

BENCHMARK(BM_CubeFieldAwake)->Apply(Repeated);
BENCHMARK(BM_PlainCubesAwake)->Apply(Repeated);

BX_BENCHMARK_MAIN_INTERLEAVED()
