// 2,000 textured screen rectangles a frame, as the interface draws them: each is set
// again (one lock, four vertices, one unlock), given its world matrix and texture, and
// drawn. Through the engine's primitives against the same quads with plain GL calls
// (a buffer per quad refilled, a matrix, a texture bind, a draw), in the same run.
// A frame is a clear, the 2,000 rectangles and a read of one pixel, which waits for
// the frame to be drawn. On a busy machine LP_NUM_THREADS=0 (rasterising on the
// calling thread) gives steadier figures for both.
#include <benchmark/benchmark.h>
#include <d3d9test.h>

#include <cstring>
#include <vector>

#include "interleaved.h"
#include "plain_gl.h"
#include "vyr.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kRectangles = 2000;
constexpr int kColumns = 50;
constexpr int kTextures = 4;
constexpr int kTextureSize = 32;

// Rectangle i: a 16 x 12 pixel cell of a 50-column grid, coloured by its index.
struct Placement {
  int left, top, right, bottom;
  D3DCOLOR color;
};

Placement PlacementOf(int i) {
  const int left = (i % kColumns) * 20, top = (i / kColumns) * 19;
  return {left, top, left + 16, top + 12, 0xff000000u | static_cast<D3DCOLOR>(i * 2654435761u >> 8)};
}

// Texels of picture t: a flat colour with a lighter border.
std::vector<DWORD> Texels(int t) {
  std::vector<DWORD> texels(kTextureSize * kTextureSize, 0xff203040u + static_cast<DWORD>(t) * 0x00302010u);
  for (int i = 0; i < kTextureSize; ++i) texels[i] = texels[i * kTextureSize] = 0xffe0e0e0u;
  return texels;
}

struct Engine {
  std::vector<VYRIPRIMITIVE*> rectangles;

  Engine() {
    KZOutputSetLevel(0);
    if (!VYRCreate(0) || !VYRCreateWindowFrame(u"primitives", 1, kWidth, kHeight, nullptr, nullptr, 0) ||
        !VYRCreateDevice(32))
      bench::Fail("no device (run under xvfb-run)");
    void* textures[kTextures];
    for (int t = 0; t < kTextures; ++t) {
      if (!VYRCreateNullTexture(&textures[t], kTextureSize, kTextureSize, D3DFMT_A8R8G8B8, 1, 0))
        bench::Fail("no texture");
      DWORD pitch = 0;
      auto* bits = static_cast<BYTE*>(VYRTextureLock(textures[t], 0, &pitch));
      const std::vector<DWORD> texels = Texels(t);
      for (int y = 0; y < kTextureSize; ++y)
        memcpy(bits + y * pitch, &texels[static_cast<size_t>(y) * kTextureSize], kTextureSize * sizeof(DWORD));
      VYRTextureUnlock(textures[t], 0);
    }
    for (int i = 0; i < kRectangles; ++i) {
      void* rectangle = nullptr;
      if (!VYRCreatePrimitiveRect(&rectangle, VYRGetSysVertexDeclaration(3), 3)) bench::Fail("no rectangle");
      VYRPrimitiveSetTexture(static_cast<VYRIPRIMITIVE*>(rectangle), textures[i % kTextures]);
      rectangles.push_back(static_cast<VYRIPRIMITIVE*>(rectangle));
    }
    for (void* texture : textures) KZInterfaceClose(texture);
  }

  void Frame() {
    VYRSetFlatTransform(kWidth, kHeight);
    VYRTurnLighting(0);
    VYRTurnZBuffer(0);
    // The game's frame sets anisotropic magnify, minify and mip filters (presets 13 to
    // 15): the interface's textures are filtered, not point-sampled.
    for (DWORD mode = 13; mode <= 15; ++mode) VYRSetTextureMode(0, mode, D3DTEXF_ANISOTROPIC);
    VYRClearDevice(1, 1, 0);
    VYRBeginScene();
    for (int i = 0; i < kRectangles; ++i) {
      const Placement p = PlacementOf(i);
      VYRPrimitiveRectSetProperty2D(rectangles[static_cast<size_t>(i)], p.left, p.top, p.right, p.bottom, 1.0f, p.color,
                                    p.color, p.color, p.color);
      VYRPrimitiveRender(rectangles[static_cast<size_t>(i)]);
    }
    VYREndScene();
    RECT corner{1, 1, 2, 2};
    D3DCOLOR pixel = 0;
    BxD3D9TestReadRenderTarget(VYRGetDeviceInterface(), &corner, &pixel);
    benchmark::DoNotOptimize(pixel);
  }
};

// The same frame with plain GL: its own context, framebuffer, buffers and textures.
// The engine's device has a depth buffer, which its frame clears as the game's does:
// the framebuffer here has one too, cleared with the colour. The buffers are refilled
// every frame and are made for that (dynamic), as a plain program's would be.
struct PlainGl {
  struct Vertex {
    float x, y, z;
    DWORD color;
    float u, v;
  };

  bench::PlainGlContext context{kWidth, kHeight, bench::PlainGlContext::kColorAndDepth};
  std::vector<GLuint> buffers = std::vector<GLuint>(kRectangles);
  GLuint textures[kTextures] = {};

  PlainGl() {
    glGenTextures(kTextures, textures);
    for (int t = 0; t < kTextures; ++t) {
      glBindTexture(GL_TEXTURE_2D, textures[t]);
      const std::vector<DWORD> texels = Texels(t);
      // One level, filtered as the engine's device gives GL the game's anisotropic
      // filters at anisotropy 1: linear within and between levels.
      glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kTextureSize, kTextureSize);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kTextureSize, kTextureSize, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                      texels.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glGenBuffers(kRectangles, buffers.data());
    for (GLuint buffer : buffers) {
      glBindBuffer(GL_ARRAY_BUFFER, buffer);
      glBufferData(GL_ARRAY_BUFFER, 4 * sizeof(Vertex), nullptr, GL_DYNAMIC_DRAW);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, -100, 100);
    glMatrixMode(GL_MODELVIEW);
  }

  void Frame() {
    context.BeginFrame();
    static const GLfloat kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < kRectangles; ++i) {
      const Placement p = PlacementOf(i);
      const float x0 = static_cast<float>(p.left) - 0.5f, x1 = static_cast<float>(p.right) - 0.5f;
      const float y0 = static_cast<float>(p.top) - 0.5f, y1 = static_cast<float>(p.bottom) - 0.5f;
      const Vertex quad[4] = {{x0, y0, 1, p.color, 0, 0},
                              {x1, y0, 1, p.color, 1, 0},
                              {x0, y1, 1, p.color, 0, 1},
                              {x1, y1, 1, p.color, 1, 1}};
      glBindBuffer(GL_ARRAY_BUFFER, buffers[static_cast<size_t>(i)]);
      glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quad, quad);
      glVertexPointer(3, GL_FLOAT, sizeof(Vertex), nullptr);
      glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(Vertex), reinterpret_cast<const void*>(12));
      glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), reinterpret_cast<const void*>(16));
      glLoadMatrixf(kIdentity);
      glBindTexture(GL_TEXTURE_2D, textures[i % kTextures]);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    benchmark::DoNotOptimize(context.EndFrame(1, 1));
  }
};

Engine& TheEngine() {
  static Engine engine;
  return engine;
}

PlainGl& ThePlainGl() {
  TheEngine();  // the engine's window layer opens the display
  static PlainGl plain;
  return plain;
}

void BM_EnginePrimitiveRectangles(benchmark::State& state) {
  Engine& engine = TheEngine();
  for (auto _ : state) engine.Frame();
  state.SetItemsProcessed(state.iterations() * kRectangles);
}

void BM_PlainGlRectangles(benchmark::State& state) {
  PlainGl& plain = ThePlainGl();
  for (auto _ : state) plain.Frame();
  state.SetItemsProcessed(state.iterations() * kRectangles);
}

// Timed by the wall clock: a frame waits for the GL driver's threads, and a minimum
// time counted in this thread's CPU time would run for several times as long. Both run
// in short repetitions taken in turn, and the least disturbed repetition of each gives
// the ratio: most of a frame is the GL driver's, whose threads a loaded machine slows
// unevenly.
void Repeated(benchmark::internal::Benchmark* run) { bench::LeastOfShortTurns(run, 0.3)->UseRealTime(); }

}  // namespace

BENCHMARK(BM_EnginePrimitiveRectangles)->Apply(Repeated);
BENCHMARK(BM_PlainGlRectangles)->Apply(Repeated);

BX_BENCHMARK_MAIN_INTERLEAVED()
