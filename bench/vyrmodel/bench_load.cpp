// Loading a model of 20,001 vertices 100 times from an archive through VYRLoadVMH and
// VYRVMHCreateBuffer, against reading the same member from the same archive and
// copying its bytes into a GL buffer directly. Both run on the engine device's GL
// context; the ratio is what parsing, checking and the model record add over the bare
// read and upload.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <string>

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

// The frame, the device and the archive holding the model for the whole run.
struct Fixture {
  Fixture() {
    KZOutputSetLevel(0);
    const modelwriter::Model model = modelwriter::SampleModel(kVertices, 36, false, 1);
    const std::string bytes =
        ZgaBuildArchive({ZgaDirectory("models", {ZgaFile("sample.vmh", modelwriter::WriteVmh(model))})});
    path = "/tmp/vyrmodel_bench_" + std::to_string(getpid()) + ".zga";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ready = KZOpenZGA(&archive, path.c_str()) && VYRCreate(0) &&
            VYRCreateWindowFrame(u"models", 1, 320, 240, nullptr, nullptr, 0) && VYRCreateDevice(32);
  }
  ~Fixture() {
    VYRClose();
    if (archive != nullptr) KZCloseZGA(archive);
    unlink(path.c_str());
  }
  std::string path;
  __KZZGA* archive = nullptr;
  bool ready = false;
};

Fixture* Ready(benchmark::State& state) {
  static Fixture fixture;
  if (!fixture.ready) state.SkipWithError("no device: run under a display");
  return fixture.ready ? &fixture : nullptr;
}

void BM_ReadAndPlainGlBuffer(benchmark::State& state) {
  Fixture* fixture = Ready(state);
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
  Fixture* fixture = Ready(state);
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
