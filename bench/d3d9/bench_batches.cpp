// Small indexed batches drawn through the Direct3D layer against the same batches
// drawn with plain GL calls, in the same run: the ratio is the layer's overhead.
// A frame is a clear, 10,000 batches of one quad each and a read of one pixel, which
// waits for the frame to be drawn.
#include <benchmark/benchmark.h>
#include <d3d9test.h>

#include "bench_support.h"

namespace {

using bench::ColorVertex;

constexpr int kBatches = 10000;
constexpr int kGrid = 100;

// One quad of about two pixels per batch, on a 100 x 100 grid; the world matrices
// move each quad by a little.
struct Scene {
  std::vector<ColorVertex> vertices;
  std::vector<WORD> indices = {0, 1, 2, 2, 1, 3};
  std::vector<D3DMATRIX> worlds;

  Scene() {
    const float step = 2.0f / kGrid;
    for (int i = 0; i < kBatches; ++i) {
      float left = -1.0f + step * static_cast<float>(i % kGrid);
      float top = 1.0f - step * static_cast<float>(i / kGrid);
      float right = left + step * 0.8f;
      float bottom = top - step * 0.8f;
      DWORD color = 0xFF000000u | static_cast<DWORD>(i * 2654435761u >> 8);
      vertices.push_back({left, top, 0.5f, color});
      vertices.push_back({right, top, 0.5f, color});
      vertices.push_back({left, bottom, 0.5f, color});
      vertices.push_back({right, bottom, 0.5f, color});
      D3DMATRIX world{};
      world._11 = world._22 = world._33 = world._44 = 1.0f;
      world._41 = static_cast<float>(i % 7) * 0.001f;
      worlds.push_back(world);
    }
  }
};

const Scene& TheScene() {
  static const Scene scene;
  return scene;
}

// The device and its buffers, made once.
struct Layer {
  IDirect3DDevice9* device = nullptr;
  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;

  Layer() {
    device = bench::MakeDevice();
    const Scene& scene = TheScene();
    bench::MakeBuffers(device, scene.vertices, scene.indices, &vertices, &indices);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
  }

  void Frame(bool move_each) {
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device->SetStreamSource(0, vertices, 0, sizeof(ColorVertex));
    device->SetIndices(indices);
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    const Scene& scene = TheScene();
    for (int i = 0; i < kBatches; ++i) {
      if (move_each) device->SetTransform(D3DTS_WORLD, &scene.worlds[static_cast<size_t>(i)]);
      device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, i * 4, 0, 4, 0, 2);
    }
    device->EndScene();
    RECT corner{0, 0, 1, 1};
    D3DCOLOR pixel = 0;
    BxD3D9TestReadRenderTarget(device, &corner, &pixel);
    benchmark::DoNotOptimize(pixel);
  }
};

// The same frame with plain GL: its own context, framebuffer, buffers and state.
struct PlainGl {
  bench::PlainGlTarget target{TheScene().vertices, TheScene().indices};

  PlainGl() {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
  }

  void Frame(bool move_each) {
    target.BeginFrame();
    glMatrixMode(GL_MODELVIEW);
    const Scene& scene = TheScene();
    for (int i = 0; i < kBatches; ++i) {
      if (move_each) glLoadMatrixf(&scene.worlds[static_cast<size_t>(i)].m[0][0]);
      glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, i * 4);
    }
    benchmark::DoNotOptimize(target.EndFrame());
  }
};

Layer& TheLayer() {
  static Layer layer;
  return layer;
}

PlainGl& ThePlainGl() {
  TheLayer();  // the window layer opens the display
  static PlainGl plain;
  return plain;
}

void BM_LayerIndexedBatches(benchmark::State& state) {
  Layer& layer = TheLayer();
  for (auto _ : state) layer.Frame(false);
  state.SetItemsProcessed(state.iterations() * kBatches);
}
// Timed by the wall clock: a frame waits for the GL driver's threads, and a minimum
// time counted in this thread's CPU time would run for several times as long.
BENCHMARK(BM_LayerIndexedBatches)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainGlIndexedBatches(benchmark::State& state) {
  PlainGl& plain = ThePlainGl();
  for (auto _ : state) plain.Frame(false);
  state.SetItemsProcessed(state.iterations() * kBatches);
}
BENCHMARK(BM_PlainGlIndexedBatches)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_LayerIndexedBatchesEachMoved(benchmark::State& state) {
  Layer& layer = TheLayer();
  for (auto _ : state) layer.Frame(true);
  state.SetItemsProcessed(state.iterations() * kBatches);
}
BENCHMARK(BM_LayerIndexedBatchesEachMoved)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainGlIndexedBatchesEachMoved(benchmark::State& state) {
  PlainGl& plain = ThePlainGl();
  for (auto _ : state) plain.Frame(true);
  state.SetItemsProcessed(state.iterations() * kBatches);
}
BENCHMARK(BM_PlainGlIndexedBatchesEachMoved)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
