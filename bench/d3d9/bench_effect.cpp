// Batches drawn through an effect (a matrix set and committed before each draw, as
// the engine draws a model's frames) against the same batches drawn with a plain GL
// program and one glUniformMatrix4fv per draw, in the same run: the ratio is the
// cost of the effect layer. A frame is a clear, 2,000 batches of one quad and a read
// of one pixel, which waits for the frame to be drawn.
#include <benchmark/benchmark.h>
#include <d3d9test.h>
#include <d3dx9.h>

#include "bench_support.h"
#include "interleaved.h"

namespace {

using bench::ColorVertex;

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

struct Scene {
  std::vector<ColorVertex> vertices;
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

struct Layer {
  IDirect3DDevice9* device = nullptr;
  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
  ID3DXEffect* effect = nullptr;
  D3DXHANDLE matrix = nullptr;

  Layer() {
    device = bench::MakeDevice();
    const Scene& scene = TheScene();
    bench::MakeBuffers(device, scene.vertices, scene.indices, &vertices, &indices);
    if (FAILED(D3DXCreateEffect(device, kEffect, sizeof kEffect - 1, nullptr, nullptr, D3DXFX_NOT_CLONEABLE, nullptr,
                                &effect, nullptr)))
      bench::Fail("no effect");
    matrix = effect->GetParameterByName(nullptr, "matWVP");
  }

  void Frame() {
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device->SetStreamSource(0, vertices, 0, sizeof(ColorVertex));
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

// The same frame with plain GL and a program of the same work.
struct PlainGl {
  bench::PlainGlTarget target{TheScene().vertices, TheScene().indices};
  GLint matrix = -1;

  PlainGl() {
    GLuint program = glCreateProgram();
    glAttachShader(program, CompileStage(GL_VERTEX_SHADER, kPlainVertex));
    glAttachShader(program, CompileStage(GL_FRAGMENT_SHADER, kPlainPixel));
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) bench::Fail("plain program does not link");
    glUseProgram(program);
    matrix = glGetUniformLocation(program, "world_view_projection");
    glUniform4f(glGetUniformLocation(program, "tint"), 1, 1, 1, 1);
  }

  void Frame() {
    target.BeginFrame();
    const Scene& scene = TheScene();
    for (int i = 0; i < kBatches; ++i) {
      glUniformMatrix4fv(matrix, 1, GL_FALSE, &scene.matrices[static_cast<size_t>(i)].m[0][0]);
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

void BM_EffectCommittedBatches(benchmark::State& state) {
  Layer& layer = TheLayer();
  for (auto _ : state) layer.Frame();
  state.SetItemsProcessed(state.iterations() * kBatches);
}

void BM_PlainGlUniformBatches(benchmark::State& state) {
  PlainGl& plain = ThePlainGl();
  for (auto _ : state) plain.Frame();
  state.SetItemsProcessed(state.iterations() * kBatches);
}

// Timed by the wall clock: a frame waits for the GL driver's threads, and a minimum
// time counted in this thread's CPU time would run for several times as long. Both run
// in many short repetitions taken in turn (bench::RunInterleaved), and the least
// disturbed repetition of each gives the ratio: most of a frame is the GL driver's, whose
// threads a loaded machine slows unevenly.
void Repeated(benchmark::internal::Benchmark* run) { bench::LeastOfShortTurns(run, 0.1, 20)->UseRealTime(); }

}  // namespace

BENCHMARK(BM_EffectCommittedBatches)->Apply(Repeated);
BENCHMARK(BM_PlainGlUniformBatches)->Apply(Repeated);

BX_BENCHMARK_MAIN_INTERLEAVED()
