// Picking a row of scene objects the way the world query does (one shared nearest
// distance, each object's box test with its model update), against the bare work it
// rests on: the same boxes' twelve triangles, already in world space, through the
// engine's ray-triangle test.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "interleaved.h"
#include "modelwriter.h"
#include "shell/zyvactor.h"

namespace {

constexpr int kObjects = 64;

// Corner numbering and triangles of the engine's frame boxes.
constexpr int kBoxTriangles[12][3] = {{0, 1, 2}, {1, 3, 2}, {4, 5, 6}, {5, 7, 6}, {4, 6, 0}, {6, 1, 0},
                                      {5, 2, 7}, {2, 3, 7}, {1, 6, 3}, {6, 7, 3}, {0, 2, 4}, {2, 5, 4}};

__VYRVMHMODEL* SourceModel() {
  static __VYRVMHMODEL* model = [] {
    const std::string bytes = modelwriter::WriteVmh(modelwriter::SampleModel(6, 32, false, 0));
    void* out = nullptr;
    if (!VYRCreateVMH(&out, bytes.data(), static_cast<DWORD>(bytes.size()), 0)) {
      fprintf(stderr, "no model\n");
      exit(1);
    }
    return static_cast<__VYRVMHMODEL*>(out);
  }();
  return model;
}

// Objects side by side across the ray, a few units ahead; the last one is hit.
std::vector<std::unique_ptr<zyvActor>> Row() {
  std::vector<std::unique_ptr<zyvActor>> row;
  for (int i = 0; i < kObjects; ++i) {
    auto actor = std::make_unique<zyvActor>();
    actor->m_pMesh->CloneMesh(SourceModel(), "row");
    actor->SetPosition(static_cast<float>(kObjects - 1 - i) * 3.0f, 0.0f, 10.0f);
    row.push_back(std::move(actor));
  }
  return row;
}

void BM_ActorRayHit(benchmark::State& state) {
  auto row = Row();
  for (auto _ : state) {
    float nearest = 1000.0f;
    zyvActor* hit = nullptr;
    for (auto& actor : row)
      if (zyvActor* h = actor->RayHit(nullptr, 0, 0, 0, 0, 0, 1, &nearest, nullptr, nullptr)) hit = h;
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_BaselineBoxTriangles(benchmark::State& state) {
  auto row = Row();
  std::vector<__KZVECTOR> corners;
  for (auto& actor : row) {
    __VYRVMHMODEL* model = actor->Model();
    VYRVMHUpdate(model);
    for (DWORD f = 0; f < model->frame_count; ++f) {
      const __VYRVMHFRAME& frame = model->frames[f];
      if (frame.type != VYR_VMH_FRAME_MESH || frame.bone_index != -1) continue;
      for (const auto& triangle : kBoxTriangles)
        for (int c : triangle) {
          __KZVECTOR world;
          Vec3TransformCoord(&world, &frame.box_corners[c], &frame.draw);
          corners.push_back(world);
        }
    }
  }
  const __KZVECTOR origin{0, 0, 0}, direction{0, 0, 1};
  for (auto _ : state) {
    float nearest = 1000.0f;
    for (size_t i = 0; i < corners.size(); i += 3) {
      float t = 0.0f;
      if (VYRPickrayIntersectTriEx(&origin, &direction, &corners[i], &corners[i + 1], &corners[i + 2], &t) &&
          t >= 0.0f && t < nearest)
        nearest = t;
    }
    benchmark::DoNotOptimize(nearest);
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}

// A pick takes microseconds, and a run of either side takes in whatever else the
// machine runs meanwhile: the figure of one long run is the machine's load more than
// the pick's. Both sides run in many short repetitions taken in turn, spread over a
// second, and the least disturbed repetition of each gives the ratio.
void Repeated(benchmark::internal::Benchmark* run) {
  bench::LeastOfShortTurns(run, 0.02, 25)->Unit(benchmark::kNanosecond);
}

}  // namespace

BENCHMARK(BM_ActorRayHit)->Apply(Repeated);
BENCHMARK(BM_BaselineBoxTriangles)->Apply(Repeated);

BX_BENCHMARK_MAIN_INTERLEAVED()
