// Loading a model of 20,001 vertices 100 times from an archive through VYRLoadVMH and
// VYRVMHCreateBuffer, against the plain form of the same load: reading the same member
// from the same archive, parsing it into plain records (the header, the names, the
// materials and their stages, the frames with their matrices, their parents found by id,
// their vertices and blend records copied out, every count checked against the bytes
// left) and copying each mesh frame's vertices into a GL buffer, each side keeping its
// 100 models until the round ends. As the engine parses a file's bytes once and copies
// the model it kept for every later load of the same bytes, so does the plain form: a
// load looks its bytes up among those parsed before and copies that model. Both run on
// the engine device's GL context. The first 100 loads of a process are measured apart,
// each side in a fresh process of its own (nothing its heap, the engine or the driver
// keeps is there yet), and the later ones in this process: the ratios are what the
// engine's loader adds over the plain load and upload, cold and warm.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive_on_device.h"
#include "fresh_process.h"
#include "interleaved.h"
#include "modelwriter.h"
#include "vyr.h"
#include "zgawriter.h"

// After the system's headers, which name the calling convention first.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLoads = 100;
constexpr uint32_t kVertices = 20001;
constexpr char kMember[] = "models/sample.vmh";

std::string SampleArchive() {
  return ZgaBuildArchive({ZgaDirectory(
      "models", {ZgaFile("sample.vmh", modelwriter::WriteVmh(modelwriter::SampleModel(kVertices, 36, false, 1)))})});
}

// The archive holding the model, on the engine's device, for the loads after the first.
ArchiveOnDevice* Ready(benchmark::State& state) {
  static ArchiveOnDevice fixture(SampleArchive(), u"models");
  return fixture.Ready(state) ? &fixture : nullptr;
}

// ---- the engine's load ----

// 100 loads and buffers, then the models closed; false when one failed.
bool EngineLoads(__KZZGA* archive) {
  void* models[kLoads];
  bool loaded = true;
  for (void*& model : models) {
    if (!VYRLoadVMH(&model, archive, kMember, 0)) return false;
    auto* made = static_cast<__VYRVMHMODEL*>(model);
    VYRVMHSetSysVertexDeclaration(made, 5);
    loaded = VYRVMHCreateBuffer(made, VYRVMHBLEND_SOFTWARE, 0) && loaded;
  }
  glFinish();
  for (void* model : models) VYRCloseVMH(model);
  return loaded;
}

// ---- the plain load ----

class Reader {
 public:
  Reader(const unsigned char* data, size_t size) : at_(data), end_(data + size) {}
  template <class Value>
  bool Read(Value* value) {
    return Copy(value, sizeof(Value));
  }
  bool Copy(void* out, size_t size) {
    if (size > Left()) return false;
    memcpy(out, at_, size);
    at_ += size;
    return true;
  }
  // A name: its length, then its bytes with their two 4-bit halves exchanged.
  bool Name(std::string* name) {
    uint16_t length = 0;
    if (!Read(&length) || length > Left()) return false;
    name->resize(length);
    for (uint16_t i = 0; i < length; ++i) (*name)[i] = static_cast<char>((at_[i] << 4) | (at_[i] >> 4));
    at_ += length;
    return true;
  }
  size_t Left() const { return static_cast<size_t>(end_ - at_); }

 private:
  const unsigned char* at_;
  const unsigned char* end_;
};

#pragma pack(push, 1)
struct PlainHeader {
  char magic[4];
  uint32_t signature;
  uint16_t version, flags;
  uint32_t resource_count, frame_count, bone_count, unused;
};
struct PlainResourceFixed {
  uint32_t value;
  float material[17];
  uint32_t stage_count;
};
struct PlainFrameFixed {
  uint32_t id, parent_id;
  int32_t bone_index;
  uint32_t type, skinned, hidden, resource, triangle_count, vertex_count;
  float matrices[3][16];
  float rest[10];
  float bounds[10];
  uint32_t unused_bounds[2];
  float radius;
  uint32_t unused[2];
};
#pragma pack(pop)
constexpr uint32_t kHelperFrame = 1;
constexpr size_t kBlendRecord = 20;

struct PlainStage {
  uint8_t index;
  std::string file;
};
struct PlainResource {
  PlainResourceFixed fixed;
  std::string name;
  std::vector<PlainStage> stages;
};
struct PlainFrame {
  PlainFrameFixed fixed;
  std::string name;
  int parent = -1;
  std::vector<unsigned char> vertices;
  std::vector<unsigned char> blends;
};
struct PlainModel {
  PlainHeader header;
  std::string name;
  std::vector<PlainResource> resources;
  std::vector<PlainFrame> frames;
  uint32_t vertex_size = 0;
};

bool ParseResource(Reader& reader, PlainResource* resource) {
  if (!reader.Read(&resource->fixed) || !reader.Name(&resource->name)) return false;
  if (resource->fixed.stage_count > reader.Left()) return false;
  resource->stages.resize(resource->fixed.stage_count);
  for (PlainStage& stage : resource->stages) {
    uint16_t length = 0;
    if (!reader.Read(&stage.index) || !reader.Read(&length)) return false;
    stage.file.resize(length);
    if (!reader.Copy(&stage.file[0], length)) return false;
  }
  return true;
}

bool ParseFrame(Reader& reader, const PlainModel& model, PlainFrame* frame) {
  if (!reader.Read(&frame->fixed) || !reader.Name(&frame->name)) return false;
  const PlainFrameFixed& fixed = frame->fixed;
  for (size_t earlier = 0; &model.frames[earlier] != frame; ++earlier)
    if (model.frames[earlier].fixed.id == fixed.parent_id) frame->parent = static_cast<int>(earlier);
  if (fixed.bone_index != -1 || fixed.type == kHelperFrame) return true;
  if (fixed.vertex_count != 3ull * fixed.triangle_count || fixed.resource >= model.resources.size()) return false;
  frame->vertices.resize(size_t{fixed.vertex_count} * model.vertex_size);
  frame->blends.resize(fixed.skinned ? size_t{fixed.vertex_count} * kBlendRecord : 0);
  if (frame->vertices.size() + frame->blends.size() > reader.Left()) return false;
  return reader.Copy(frame->vertices.data(), frame->vertices.size()) &&
         reader.Copy(frame->blends.data(), frame->blends.size());
}

bool ParseModel(const unsigned char* data, size_t size, PlainModel* model) {
  Reader reader(data, size);
  PlainHeader& header = model->header;
  if (!reader.Read(&header) || memcmp(header.magic, "VMH", 3) != 0 || !reader.Name(&model->name)) return false;
  if (header.resource_count > reader.Left() / sizeof(PlainResourceFixed) ||
      header.frame_count > reader.Left() / sizeof(PlainFrameFixed))
    return false;
  model->vertex_size = ((header.flags & 1) ? 36 : 32) + ((header.flags & 2) ? 12 : 0) + ((header.flags & 4) ? 12 : 0);
  model->resources.resize(header.resource_count);
  for (PlainResource& resource : model->resources)
    if (!ParseResource(reader, &resource)) return false;
  model->frames.resize(header.frame_count);
  for (PlainFrame& frame : model->frames)
    if (!ParseFrame(reader, *model, &frame)) return false;
  return true;
}

// A file's bytes and the model parsed from them, kept for the round.
struct KeptPlainModel {
  std::string bytes;
  PlainModel model;
};

// The model of a file's bytes: a copy of the one parsed from the same bytes before, or
// else parsed now and kept; false for bytes that do not parse.
bool LoadPlain(const unsigned char* file, size_t size,
               std::unordered_map<std::string_view, std::unique_ptr<KeptPlainModel>>* kept, PlainModel* model) {
  const std::string_view bytes(reinterpret_cast<const char*>(file), size);
  auto found = kept->find(bytes);
  if (found == kept->end()) {
    auto parsed = std::make_unique<KeptPlainModel>();
    parsed->bytes.assign(bytes);
    if (!ParseModel(file, size, &parsed->model)) return false;
    const std::string_view key(parsed->bytes);
    found = kept->emplace(key, std::move(parsed)).first;
  }
  *model = found->second->model;
  return true;
}

// 100 reads, loads and uploads, then the models, the kept parse and the buffers
// dropped, as the engine's round closes its models; false when one failed.
bool PlainLoads(__KZZGA* archive) {
  std::unordered_map<std::string_view, std::unique_ptr<KeptPlainModel>> kept;
  std::vector<PlainModel> models(kLoads);
  std::vector<GLuint> buffers;
  for (PlainModel& model : models) {
    unsigned char* file = nullptr;
    const DWORD size = KZFileBufferRead(archive, kMember, &file);
    const bool loaded = size != 0 && LoadPlain(file, size, &kept, &model);
    if (file != nullptr) KZFileBufferRelease(file);
    if (!loaded) return false;
    for (const PlainFrame& frame : model.frames) {
      if (frame.vertices.empty()) continue;
      buffers.push_back(0);
      glGenBuffers(1, &buffers.back());
      glBindBuffer(GL_ARRAY_BUFFER, buffers.back());
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.vertices.size()), frame.vertices.data(),
                   GL_STATIC_DRAW);
    }
  }
  glFinish();
  glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
  return true;
}

// ---- the runs ----

// The seconds of one round of loads; negative when one failed.
template <class Loads>
double TimedRound(__KZZGA* archive, Loads loads) {
  const Clock::time_point start = Clock::now();
  const bool loaded = loads(archive);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return loaded ? seconds : -1;
}

// The first round of a fresh process, on a device of its own.
template <class Loads>
void FirstRound(benchmark::State& state, Loads loads) {
  for (auto _ : state) {
    const double seconds = bench::SecondsInFreshProcess([loads] {
      ArchiveOnDevice fixture(SampleArchive(), u"models");
      return fixture.archive != nullptr ? TimedRound(fixture.archive, loads) : -1.0;
    });
    if (seconds < 0) {
      state.SkipWithError("the first round failed in its fresh process (is there a display?)");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * kLoads);
}

template <class Loads>
void LaterRounds(benchmark::State& state, Loads loads) {
  ArchiveOnDevice* fixture = Ready(state);
  if (fixture == nullptr) return;
  for (auto _ : state) {
    const double seconds = TimedRound(fixture->archive, loads);
    if (seconds < 0) {
      state.SkipWithError("a load failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * kLoads);
}

void BM_VYRLoadVMHFirst(benchmark::State& state) { FirstRound(state, EngineLoads); }
void BM_ReadParseAndPlainGlBufferFirst(benchmark::State& state) { FirstRound(state, PlainLoads); }
void BM_VYRLoadVMH(benchmark::State& state) { LaterRounds(state, EngineLoads); }
void BM_ReadParseAndPlainGlBuffer(benchmark::State& state) { LaterRounds(state, PlainLoads); }

}  // namespace

// The first rounds first: their parent must not have opened the display when it forks.
// A few fresh processes each, the least the figure.
void FreshProcesses(benchmark::internal::Benchmark* run) {
  run->UseManualTime()
      ->Iterations(1)
      ->Repetitions(3)
      ->ComputeStatistics("min", bench::Least)
      ->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_VYRLoadVMHFirst)->Apply(FreshProcesses);
BENCHMARK(BM_ReadParseAndPlainGlBufferFirst)->Apply(FreshProcesses);
BENCHMARK(BM_VYRLoadVMH)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadParseAndPlainGlBuffer)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
