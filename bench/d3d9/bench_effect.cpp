// Batches drawn through an effect (a matrix set and committed before each draw, as
// the engine draws a model's frames) against the same batches drawn with a plain GL
// program and one glUniformMatrix4fv per draw, in the same run: the ratio is the
// cost of the effect layer. A frame is a clear, 2,000 batches of one quad and a read
// of one pixel, which waits for the frame to be drawn.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <d3dx9.h>
#include <d3d9test.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 256;
constexpr int kBatches = 2000;
constexpr int kGrid = 50;

const char kEffect[] = R"(
float4x4 matWVP;
float4 vTint = {1, 1, 1, 1};
struct VsOut { float4 position : POSITION; float4 color : COLOR0; };
VsOut vsmain(float3 position : POSITION, float4 color : COLOR0) {
  VsOut o;
  o.position = mul(float4(position, 1.0), matWVP);
  o.color = color;
  return o;
}
float4 psmain(float4 color : COLOR0) : COLOR { return color * vTint; }
technique Batches { pass P { VertexShader = compile vs_2_0 vsmain(); PixelShader = compile ps_2_0 psmain(); } }
)";

const char kPlainVertex[] = R"(#version 330 compatibility
uniform mat4 world_view_projection;
void main() { gl_Position = world_view_projection * gl_Vertex; gl_FrontColor = gl_Color; }
)";
const char kPlainPixel[] = R"(#version 330 compatibility
uniform vec4 tint;
void main() { gl_FragColor = gl_Color * tint; }
)";

struct Vertex {
  float x, y, z;
  DWORD color;
};

struct Scene {
  std::vector<Vertex> vertices;
  std::vector<WORD> indices = {0, 1, 2, 2, 1, 3};
  std::vector<D3DXMATRIX> matrices;

  Scene() {
    const float step = 2.0f / kGrid;
    for (int i = 0; i < kBatches; ++i) {
      float left = -1.0f + step * static_cast<float>(i % kGrid);
      float top = 1.0f - step * static_cast<float>(i / kGrid);
      DWORD color = 0xFF000000u | static_cast<DWORD>(i * 2654435761u >> 8);
      vertices.push_back({left, top, 0.5f, color});
      vertices.push_back({left + step * 0.8f, top, 0.5f, color});
      vertices.push_back({left, top - step * 0.8f, 0.5f, color});
      vertices.push_back({left + step * 0.8f, top - step * 0.8f, 0.5f, color});
      D3DXMATRIX matrix{};
      matrix._11 = matrix._22 = matrix._33 = matrix._44 = 1.0f;
      matrix._41 = static_cast<float>(i % 7) * 0.001f;
      matrices.push_back(matrix);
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
  std::fprintf(stderr, "bench_effect: %s\n", what);
  std::exit(1);
}

struct Layer {
  IDirect3DDevice9* device = nullptr;
  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
  ID3DXEffect* effect = nullptr;
  D3DXHANDLE matrix = nullptr;

  Layer() {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = WindowProc;
    window_class.lpszClassName = u"bench";
    RegisterClassExW(&window_class);
    HWND window = CreateWindowExW(0, u"bench", u"bench", WS_POPUP | WS_VISIBLE, 0, 0, kSize, kSize, nullptr, nullptr,
                                  nullptr, nullptr);
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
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
    if (FAILED(D3DXCreateEffect(device, kEffect, sizeof kEffect - 1, nullptr, nullptr, D3DXFX_NOT_CLONEABLE, nullptr,
                                &effect, nullptr)))
      Fail("no effect");
    matrix = effect->GetParameterByName(nullptr, "matWVP");
  }

  void Frame() {
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device->SetStreamSource(0, vertices, 0, sizeof(Vertex));
    device->SetIndices(indices);
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    UINT passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    const Scene& scene = TheScene();
    for (int i = 0; i < kBatches; ++i) {
      effect->SetMatrix(matrix, &scene.matrices[static_cast<size_t>(i)]);
      effect->CommitChanges();
      device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, i * 4, 0, 4, 0, 2);
    }
    effect->EndPass();
    effect->End();
    device->EndScene();
    RECT corner{0, 0, 1, 1};
    D3DCOLOR pixel = 0;
    BxD3D9TestReadRenderTarget(device, &corner, &pixel);
    benchmark::DoNotOptimize(pixel);
  }
};

GLuint CompileStage(GLenum stage, const char* source) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

struct PlainGl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GLuint framebuffer = 0;
  GLuint renderbuffers[2] = {};
  GLuint buffers[2] = {};
  GLuint program = 0;
  GLint matrix = -1;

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
    program = glCreateProgram();
    glAttachShader(program, CompileStage(GL_VERTEX_SHADER, kPlainVertex));
    glAttachShader(program, CompileStage(GL_FRAGMENT_SHADER, kPlainPixel));
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) Fail("plain program does not link");
    glUseProgram(program);
    matrix = glGetUniformLocation(program, "world_view_projection");
    glUniform4f(glGetUniformLocation(program, "tint"), 1, 1, 1, 1);
  }

  void Frame() {
    SDL_GL_MakeCurrent(window, context);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Scene& scene = TheScene();
    for (int i = 0; i < kBatches; ++i) {
      glUniformMatrix4fv(matrix, 1, GL_FALSE, &scene.matrices[static_cast<size_t>(i)].m[0][0]);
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

void BM_EffectCommittedBatches(benchmark::State& state) {
  Layer& layer = TheLayer();
  for (auto _ : state) layer.Frame();
  state.SetItemsProcessed(state.iterations() * kBatches);
}
BENCHMARK(BM_EffectCommittedBatches)->Unit(benchmark::kMillisecond);

void BM_PlainGlUniformBatches(benchmark::State& state) {
  PlainGl& plain = ThePlainGl();
  for (auto _ : state) plain.Frame();
  state.SetItemsProcessed(state.iterations() * kBatches);
}
BENCHMARK(BM_PlainGlUniformBatches)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
