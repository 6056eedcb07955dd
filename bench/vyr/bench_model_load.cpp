// Loading a model of 20,001 vertices 100 times from an archive through VYRLoadVMH and
// VYRVMHCreateBuffer, against reading the same member from the same archive and
// copying its bytes into a GL buffer directly. Both run on the engine device's GL
// context; the ratio is what parsing, checking and the model record add over the bare
// read and upload.
#include <benchmark/benchmark.h>

#include <string>

#include "archive_on_device.h"
#include "modelwriter.h"
#include "vyr.h"
#include "zgawriter.h"

// After the system's headers, which name the calling convention first.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

namespace {

constexpr int kLoads = 100;
constexpr uint32_t kVertices = 20001;
constexpr char kMember[] = "models/sample.vmh";

// The archive holding the model, on the engine's device.
ArchiveOnDevice* Ready(benchmark::State& state) {
  static ArchiveOnDevice fixture(
      ZgaBuildArchive({ZgaDirectory("models", {ZgaFile("sample.vmh", modelwriter::WriteVmh(modelwriter::SampleModel(
                                                                         kVertices, 36, false, 1)))})}),
      u"models");
  return fixture.Ready(state) ? &fixture : nullptr;
}

void BM_ReadAndPlainGlBuffer(benchmark::State& state) {
  ArchiveOnDevice* fixture = Ready(state);
  if (fixture == nullptr) return;
  GLuint buffers[kLoads];
  for (auto _ : state) {
    glGenBuffers(kLoads, buffers);
    for (GLuint buffer : buffers) {
      unsigned char* file = nullptr;
      const DWORD size = KZFileBufferRead(fixture->archive, kMember, &file);
      if (size == 0) state.SkipWithError("read failed");
      glBindBuffer(GL_ARRAY_BUFFER, buffer);
      glBufferData(GL_ARRAY_BUFFER, size, file, GL_STATIC_DRAW);
      KZFileBufferRelease(file);
    }
    glFinish();
    glDeleteBuffers(kLoads, buffers);
  }
  state.SetItemsProcessed(state.iterations() * kLoads);
}

void BM_VYRLoadVMH(benchmark::State& state) {
  ArchiveOnDevice* fixture = Ready(state);
  if (fixture == nullptr) return;
  void* models[kLoads];
  for (auto _ : state) {
    for (void*& model : models) {
      if (!VYRLoadVMH(&model, fixture->archive, kMember, 0)) state.SkipWithError("load failed");
      auto* loaded = static_cast<__VYRVMHMODEL*>(model);
      VYRVMHSetSysVertexDeclaration(loaded, 5);
      if (!VYRVMHCreateBuffer(loaded, VYRVMHBLEND_SOFTWARE, 0)) state.SkipWithError("buffer failed");
    }
    glFinish();
    for (void* model : models) VYRCloseVMH(model);
  }
  state.SetItemsProcessed(state.iterations() * kLoads);
}

BENCHMARK(BM_ReadAndPlainGlBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VYRLoadVMH)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
