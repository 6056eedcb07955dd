// The engine's frame loop with nothing to draw against a bare SDL event-poll loop, both
// over the same window for 10,000 frames: the ratio is the engine's per-frame overhead
// (the message queue, the clock and the callbacks).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "vyr.h"

namespace {

constexpr int kFrames = 10000;

int g_frames = 0;

// The last frame of a run posts the quit message, which ends VYRRun and leaves the
// frame ready for the next run (VYRExit would end the loop for good).
int CountFrame(double, float) {
  if (++g_frames == kFrames) PostQuitMessage(0);
  return 0;
}

// One frame with its window for the whole run; closed at exit.
struct Engine {
  Engine() {
    KZOutputSetLevel(0);
    ready = VYRCreate(0) && VYRCreateWindowFrame(u"frame loop", 1, 320, 240, nullptr, nullptr, 0);
    VYRSetCallbackRenderFrame(&CountFrame);
  }
  ~Engine() { VYRClose(); }
  bool ready = false;
};

bool EngineReady(benchmark::State& state) {
  static Engine engine;
  if (!engine.ready) state.SkipWithError("no window: run under a display");
  return engine.ready;
}

void BM_BareSdlEventLoop(benchmark::State& state) {
  if (!EngineReady(state)) return;
  SDL_Event event;
  for (auto _ : state) {
    for (int frame = 0; frame < kFrames; ++frame) {
      while (SDL_PollEvent(&event)) {
      }
      benchmark::DoNotOptimize(frame);
    }
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_EngineFrameLoop(benchmark::State& state) {
  if (!EngineReady(state)) return;
  for (auto _ : state) {
    g_frames = 0;
    VYRRun();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}

BENCHMARK(BM_BareSdlEventLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFrameLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
