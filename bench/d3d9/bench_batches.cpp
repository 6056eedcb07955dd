// Small indexed batches drawn through the Direct3D layer against the same batches
// drawn with plain GL calls, in the same run: the ratio is the layer's overhead.
// A frame is a clear, 10,000 batches of one quad each and a read of one pixel, which
// waits for the frame to be drawn.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <d3d9.h>
#include <d3d9test.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kSize = 256;
constexpr int kBatches = 10000;
constexpr int kGrid = 100;

struct Vertex {
  float x, y, z;
  DWORD color;
};

// One quad of about two pixels per batch, on a 100 x 100 grid; the world matrices
// move each quad by a little.
struct Scene {
  std::vector<Vertex> vertices;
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

LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_batches: %s\n", what);
  std::exit(1);
}

// The device and its buffers, made once.
struct Layer {
  HWND window = nullptr;
  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;

  Layer() {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = WindowProc;
    window_class.lpszClassName = u"bench";
    RegisterClassExW(&window_class);
    window = CreateWindowExW(0, u"bench", u"bench", WS_POPUP | WS_VISIBLE, 0, 0, kSize, kSize, nullptr, nullptr,
                             nullptr, nullptr);
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (window == nullptr || direct3d == nullptr) Fail("no display (run under xvfb-run)");
    D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = TRUE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (FAILED(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                      &parameters, &device)))
      Fail("no device");
    const Scene& scene = TheScene();
    auto vertex_bytes = static_cast<UINT>(scene.vertices.size() * sizeof(Vertex));
    auto index_bytes = static_cast<UINT>(scene.indices.size() * sizeof(WORD));
    void* data = nullptr;
    device->CreateVertexBuffer(vertex_bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vertices, nullptr);
    device->CreateIndexBuffer(index_bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr);
    if (vertices == nullptr || indices == nullptr) Fail("no buffers");
    vertices->Lock(0, 0, &data, 0);
    std::memcpy(data, scene.vertices.data(), vertex_bytes);
    vertices->Unlock();
    indices->Lock(0, 0, &data, 0);
    std::memcpy(data, scene.indices.data(), index_bytes);
    indices->Unlock();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
  }

  void Frame(bool move_each) {
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device->SetStreamSource(0, vertices, 0, sizeof(Vertex));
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
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GLuint framebuffer = 0;
  GLuint renderbuffers[2] = {};
  GLuint buffers[2] = {};

  PlainGl() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    window = SDL_CreateWindow("plain", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) Fail("no window for plain GL");
    context = SDL_GL_CreateContext(window);
    if (context == nullptr) Fail("no GL context");
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, kSize, kSize);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSize, kSize);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    const Scene& scene = TheScene();
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scene.vertices.size() * sizeof(Vertex)),
                 scene.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(scene.indices.size() * sizeof(WORD)),
                 scene.indices.data(), GL_STATIC_DRAW);
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), nullptr);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(Vertex), reinterpret_cast<const void*>(12));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glViewport(0, 0, kSize, kSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
  }

  void Frame(bool move_each) {
    SDL_GL_MakeCurrent(window, context);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    const Scene& scene = TheScene();
    for (int i = 0; i < kBatches; ++i) {
      if (move_each) glLoadMatrixf(&scene.worlds[static_cast<size_t>(i)].m[0][0]);
      glDrawElementsBaseVertex(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, i * 4);
    }
    GLubyte pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    benchmark::DoNotOptimize(pixel);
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
BENCHMARK(BM_LayerIndexedBatches)->Unit(benchmark::kMillisecond);

void BM_PlainGlIndexedBatches(benchmark::State& state) {
  PlainGl& plain = ThePlainGl();
  for (auto _ : state) plain.Frame(false);
  state.SetItemsProcessed(state.iterations() * kBatches);
}
BENCHMARK(BM_PlainGlIndexedBatches)->Unit(benchmark::kMillisecond);

void BM_LayerIndexedBatchesEachMoved(benchmark::State& state) {
  Layer& layer = TheLayer();
  for (auto _ : state) layer.Frame(true);
  state.SetItemsProcessed(state.iterations() * kBatches);
}
BENCHMARK(BM_LayerIndexedBatchesEachMoved)->Unit(benchmark::kMillisecond);

void BM_PlainGlIndexedBatchesEachMoved(benchmark::State& state) {
  PlainGl& plain = ThePlainGl();
  for (auto _ : state) plain.Frame(true);
  state.SetItemsProcessed(state.iterations() * kBatches);
}
BENCHMARK(BM_PlainGlIndexedBatchesEachMoved)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
