// 200 animated models of 30 bones each, advanced one game frame at a time: through the
// engine (each animation's update writes its 30 bound frames' local matrices) against
// a plain loop that interpolates the same keys into an array of matrices, in the same
// run. Each track has 10 position, 10 rotation and 10 scale keys over one second; the
// models start at different times. No device is needed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "modelwriter.h"
#include "vyr.h"
#include "vyrvan.h"
#include "vyrwriters.h"

namespace {

constexpr int kModels = 200;
constexpr int kBones = 30;
constexpr int kKeys = 10;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// One second of animation in ticks, so a frame of 1/60 second moves a track on by 80 ticks.
constexpr float kUnitTicks = 4800.0f;

vyrwriters::Animation Dance() {
  vyrwriters::AnimUnit unit{"dance", 0, kUnitTicks, {}};
  for (int b = 0; b < kBones; ++b) {
    vyrwriters::AnimTrack track;
    track.name = "bone" + std::to_string(b);
    for (int k = 0; k < kKeys; ++k) {
      // Dividing by kKeys - 1 puts the first key at 0 and the last at the unit's end, 4800, with
      // about 533.3 ticks between neighbours.
      const float time = kUnitTicks * static_cast<float>(k) / (kKeys - 1);
      const float angle = 0.3f * static_cast<float>(k + b);
      track.positions.push_back({time, static_cast<float>(b), std::sin(angle), 0.1f * static_cast<float>(k)});
      // A turn about the y axis by angle. Neighbouring keys are 0.3 radians apart, so the dot
      // product of their quaternions is cos(0.15), about 0.989.
      track.rotations.push_back({time, 0, std::sin(angle / 2), 0, std::cos(angle / 2)});
      track.scales.push_back({time, 1, 1 + 0.01f * static_cast<float>(k), 1});
    }
    unit.tracks.push_back(track);
  }
  return {"bench", {unit}};
}

std::string Skeleton() {
  modelwriter::Model model;
  model.resources.resize(1);
  model.bone_count = kBones;
  modelwriter::Frame root;
  root.name = "root";
  root.type = 1;
  model.frames.push_back(root);
  for (int b = 0; b < kBones; ++b) {
    modelwriter::Frame bone;
    bone.name = "bone" + std::to_string(b);
    bone.id = static_cast<uint32_t>(b + 1);
    // Bone b has id b + 1 and names id b as its parent, so the bones form one chain: bone5 has id
    // 6 and hangs from id 5, which is bone4.
    bone.parent_id = static_cast<uint32_t>(b);
    bone.bone_index = b;
    bone.type = 2;
    model.frames.push_back(bone);
  }
  return modelwriter::WriteVmh(model);
}

// The 200 models and their linked animations, made once.
struct Scene {
  Scene() {
    KZOutputSetLevel(0);
    const vyrwriters::Bytes dance = vyrwriters::WriteVan(Dance());
    const std::string skeleton = Skeleton();
    for (int m = 0; m < kModels; ++m) {
      void* model = nullptr;
      void* animation = nullptr;
      if (!VYRCreateVMH(&model, skeleton.data(), static_cast<DWORD>(skeleton.size()), 0) ||
          !VYRCreateVAN(&animation, dance.data(), static_cast<DWORD>(dance.size()), VYR_VAN_UNREGISTERED))
        abort();
      auto* van = static_cast<__VYRVANANIMATION*>(animation);
      if (!VYRVANLinkVMH(van, static_cast<__VYRVMHMODEL*>(model), 1)) abort();
      // Start times are spread evenly, 24 ticks apart: model 50 starts at 1200. BM_PlainKeyLoop
      // uses the same starts.
      van->current->time = kUnitTicks * static_cast<float>(m) / kModels;
      animations.push_back(van);
    }
  }
  std::vector<__VYRVANANIMATION*> animations;
};

// Built on the first call and shared by later ones, so when the library calls the benchmark again
// to settle its iteration count, the animations carry on from where they stopped.
Scene& TheScene() {
  static Scene scene;
  return scene;
}

// ---- the plain loop ----

struct Vec3Key {
  float time, x, y, z;
};
struct QuatKey {
  float time, x, y, z, w;
};
struct Track {
  std::vector<Vec3Key> positions, scales;
  std::vector<QuatKey> rotations;
};

// The index of the last key not after t, searched from the end backwards, or 0 when t precedes
// them all. The list must hold at least one key. For t = 1000 the search passes 1066.7 and stops
// at 533.3, key 1.
template <typename Key>
size_t Before(const std::vector<Key>& keys, float t) {
  size_t h = keys.size() - 1;
  while (h > 0 && keys[h].time > t) --h;
  return h;
}

void Lerp(const std::vector<Vec3Key>& keys, float t, float out[3]) {
  const size_t h = Before(keys, t);
  const Vec3Key& a = keys[h];
  // At or past the last key there is nothing to blend towards, so its value is held.
  if (h + 1 == keys.size()) {
    out[0] = a.x, out[1] = a.y, out[2] = a.z;
    return;
  }
  const Vec3Key& b = keys[h + 1];
  const float s = (t - a.time) / (b.time - a.time);
  out[0] = a.x + s * (b.x - a.x), out[1] = a.y + s * (b.y - a.y), out[2] = a.z + s * (b.z - a.z);
}

void Slerp(const std::vector<QuatKey>& keys, float t, float out[4]) {
  const size_t h = Before(keys, t);
  const QuatKey& a = keys[h];
  if (h + 1 == keys.size()) {
    out[0] = a.x, out[1] = a.y, out[2] = a.z, out[3] = a.w;
    return;
  }
  const QuatKey& b = keys[h + 1];
  const float s = (t - a.time) / (b.time - a.time);
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // A quaternion and its negative are the same rotation; flipping one side when the dot product is
  // negative blends along the shorter arc.
  const float sign = d < 0 ? -1.0f : 1.0f;
  d *= sign;
  float wa = 1 - s, wb = s;
  // For close rotations the sine nears zero as a divisor, so the linear weights stay. Neighbouring
  // keys of Dance give 1 - 0.989 = 0.011 and so skip the acos and sines.
  if (1 - d >= 0.05f) {
    const float angle = std::acos(d), sine = std::sin(angle);
    wa = std::sin((1 - s) * angle) / sine, wb = std::sin(s * angle) / sine;
  }
  wa *= sign;
  out[0] = wa * a.x + wb * b.x, out[1] = wa * a.y + wb * b.y, out[2] = wa * a.z + wb * b.z;
  out[3] = wa * a.w + wb * b.w;
}

// Scale, then rotation, then translation, for row vectors: s scales the first three rows and p
// fills the last one. q is taken to have unit length.
void Matrix(const float p[3], const float q[4], const float s[3], float m[16]) {
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  m[0] = s[0] * (1 - 2 * y * y - 2 * z * z), m[1] = s[0] * (2 * x * y + 2 * w * z), m[2] = s[0] * (2 * x * z - 2 * w * y);
  m[4] = s[1] * (2 * x * y - 2 * w * z), m[5] = s[1] * (1 - 2 * x * x - 2 * z * z), m[6] = s[1] * (2 * y * z + 2 * w * x);
  m[8] = s[2] * (2 * x * z + 2 * w * y), m[9] = s[2] * (2 * y * z - 2 * w * x), m[10] = s[2] * (1 - 2 * x * x - 2 * y * y);
  m[3] = m[7] = m[11] = 0;
  m[12] = p[0], m[13] = p[1], m[14] = p[2], m[15] = 1;
}

void BM_PlainKeyLoop(benchmark::State& state) {
  const vyrwriters::Animation dance = Dance();
  // Every model has its own copy of the keys, as every loaded animation has.
  std::vector<std::vector<Track>> models(kModels);
  for (std::vector<Track>& tracks : models) {
    for (const vyrwriters::AnimTrack& source : dance.units[0].tracks) {
      Track track;
      for (const auto& k : source.positions) track.positions.push_back({k.time, k.x, k.y, k.z});
      for (const auto& k : source.rotations) track.rotations.push_back({k.time, k.x, k.y, k.z, k.w});
      for (const auto& k : source.scales) track.scales.push_back({k.time, k.x, k.y, k.z});
      tracks.push_back(track);
    }
  }
  std::vector<float> times(kModels);
  for (int m = 0; m < kModels; ++m) times[m] = kUnitTicks * static_cast<float>(m) / kModels;
  std::vector<float> matrices(static_cast<size_t>(kModels) * kBones * 16);
  for (auto _ : state) {
    for (int m = 0; m < kModels; ++m) {
      float t = times[m] + 4800.0f * kFrameSeconds;
      // One subtraction is enough, as a step is 80 ticks: 4790 becomes 4870 and wraps to 70.
      // Exactly 4800 stays and reads the last key.
      if (t > kUnitTicks) t -= kUnitTicks;
      times[m] = t;
      const std::vector<Track>& tracks = models[m];
      for (int b = 0; b < kBones; ++b) {
        float p[3], q[4], s[3];
        Lerp(tracks[b].positions, t, p);
        Slerp(tracks[b].rotations, t, q);
        Lerp(tracks[b].scales, t, s);
        Matrix(p, q, s, &matrices[(static_cast<size_t>(m) * kBones + b) * 16]);
      }
    }
    // Makes the compiler treat the matrices as read, so that it cannot drop the work that fills
    // them.
    benchmark::DoNotOptimize(matrices.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kModels);
}

void BM_EngineAnimationUpdate(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    // The engine is given seconds and advances each animation's own time, where the plain loop
    // keeps its ticks in times.
    for (__VYRVANANIMATION* animation : scene.animations) VYRVANUpdate(animation, kFrameSeconds);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kModels);
}

// In both benchmarks one iteration is one game frame for all 200 models, so the two times compare
// directly.
BENCHMARK(BM_PlainKeyLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineAnimationUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
