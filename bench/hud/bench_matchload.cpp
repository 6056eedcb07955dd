// The whole load of a match from the data kit's game folder: the game screen's own
// loader with eight players (the stage, the cube field, the eight characters with their
// parts and effects, the HUD), step by step as the loading screen runs it, with the
// loader's two-second hold left out. Its baseline reads each file the load opens once and
// decodes it once with the bare libraries: every member of an archive inflated with
// libdeflate, every PNG picture decoded with libpng and every JPEG picture with libjpeg;
// nothing is parsed twice. It is the least a load of those files can do. A first,
// unmeasured load finds the files (by the kernel's file events on the game folder) and
// counts the bytes the load reads: more than 1.1 times the bytes of the files it opens
// fails the product's run. Each side reports its whole load as `load_us`, printed beside
// the ratio. The cold load, the first match of a session that a player waits for, is
// measured in a fresh process each time: nothing the engine keeps between loads is there
// yet; its baseline too reads and decodes in a fresh process. The cold pair runs twice:
// on the processors the run was given, and with both sides pinned to the first of them,
// as a machine with one processor loads.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <libdeflate.h>
#include <png.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gameprocess.h"
#include "gamescreen/gamescene.h"
#include "match/matchworld.h"
#include "screen_world.h"
#include "win32/bxplatform.h"

namespace {

constexpr float kFrame = 0.016f;
constexpr int kPlayers = 8;
constexpr int kHoldStep = 260;
constexpr double kMostBytesPerFileByte = 1.1;
constexpr LONGLONG kHoldNs = 2'000'000'000;

// The engine's clock: the real one, moved on past the loader's hold when the load reaches
// it, so the load neither waits nor spins there.
LONGLONG g_nClockSkipNs = 0;
LONGLONG SkippingClock() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
             .count() +
         g_nClockSkipNs;
}

// Set once this process has made the engine's world: a fork after that would copy a
// device, a window and their threads that the child cannot use.
bool g_bWorldMade = false;

struct World {
  SilentHost host;
  GameClient* client = nullptr;

  // The process readies its heap as the game program does when it starts; the game's
  // first match comes long after (the launcher, the login, the lobby and the room), so
  // the warm-up has ended before the load, as here.
  World() {
    g_bWorldMade = true;
    BxWarmHeap(kMatchHeapBytes);
    client = bench::OpenMatchWorld(BX_GAME_FOLDER, u"match load", &host, kPlayers, kFrame);
    BxTestSetClock(&SkippingClock);
    BxWaitForWarmHeap();
  }
};

World& TheWorld() {
  static World world;
  return world;
}

// One whole load by the screen's loader; the seconds its steps took, the hold's left out
// (its clock is moved past it).
double LoadMatch() {
  using Clock = std::chrono::steady_clock;
  auto* screen = static_cast<GameScene*>(CreateGameScene());
  if (screen == nullptr) bench::Fail("no game screen");
  Clock::duration spent{};
  for (;;) {
    const bool hold = screen->LoadTotal() - screen->LoadRemaining() == kHoldStep;
    if (hold) g_nClockSkipNs += kHoldNs;
    const Clock::time_point start = Clock::now();
    const int left = screen->IsLoading();
    if (!hold) spent += Clock::now() - start;
    if (left == 0) break;
  }
  if (!screen->m_bLoaded || screen->m_World.m_vRemotePlayers.size() != kPlayers - 1)
    bench::Fail("the match did not load");
  screen->Release();
  return std::chrono::duration<double>(spent).count();
}

// The bytes this process has read from files and pipes so far.
unsigned long long BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  unsigned long long bytes = 0;
  while (io >> key >> bytes)
    if (key == "rchar:") return bytes;
  bench::Fail("no /proc/self/io");
}

// The files of the game folder opened while it watches, each once.
class OpenedFiles {
 public:
  explicit OpenedFiles(const std::filesystem::path& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
    if (fd_ < 0) bench::Fail("no inotify");
    Watch(folder);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      if (entry.is_directory()) Watch(entry.path());
  }
  ~OpenedFiles() { close(fd_); }

  std::set<std::filesystem::path> Collect() {
    alignas(inotify_event) char buffer[64 * 1024];
    std::set<std::filesystem::path> files;
    for (ssize_t got; (got = read(fd_, buffer, sizeof(buffer))) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if ((event->mask & IN_ISDIR) == 0 && event->len > 0) files.insert(folders_[event->wd] / event->name);
        at += sizeof(inotify_event) + event->len;
      }
    }
    return files;
  }

 private:
  void Watch(const std::filesystem::path& folder) {
    const int wd = inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
    if (wd >= 0) folders_[wd] = folder;
  }

  int fd_;
  std::map<int, std::filesystem::path> folders_;
};

struct LoadRecord {
  std::vector<std::filesystem::path> files;
  unsigned long long file_bytes = 0;
  unsigned long long bytes_read = 0;
};

// A first load, unmeasured: the files it opens and the bytes it reads.
const LoadRecord& Recorded() {
  static const LoadRecord record = [] {
    TheWorld();
    LoadRecord made;
    OpenedFiles watch(std::filesystem::current_path());
    const unsigned long long before = BytesReadSoFar();
    LoadMatch();
    made.bytes_read = BytesReadSoFar() - before;
    for (const std::filesystem::path& file : watch.Collect()) {
      made.files.push_back(file);
      made.file_bytes += std::filesystem::file_size(file);
    }
    std::printf("match load: %zu files of %llu bytes opened, %llu bytes read (%.2fx)\n", made.files.size(),
                made.file_bytes, made.bytes_read, static_cast<double>(made.bytes_read) / made.file_bytes);
    return made;
  }();
  return record;
}

// A later load of the same process, alone: the engine keeps the files' bytes, their
// inflated members and the decoded pictures from the loads before, so no bare read and
// decode does its work; it shows the load's figure and fails when the first load read
// more than 1.1 times the bytes of the files it opened.
void BM_MatchLoad(benchmark::State& state) {
  const LoadRecord& record = Recorded();
  if (record.bytes_read > record.file_bytes * kMostBytesPerFileByte) {
    state.SkipWithError("the load reads more than 1.1 times the bytes of the files it opens");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    seconds = LoadMatch();
    state.SetIterationTime(seconds);
  }
  state.counters["bytes_read_per_file_byte"] = static_cast<double>(record.bytes_read) / record.file_bytes;
  state.counters["load_us"] = seconds * 1e6;
}

// What a fresh child process measured: the seconds, negative when it failed, and for a
// load the files the load opened.
struct ChildRun {
  double seconds = -1;
  std::vector<std::filesystem::path> files;
};

// Runs `work` in a child process forked from this one and brings back its ChildRun.
template <class Work>
ChildRun RunInFreshProcess(Work work) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) bench::Fail("no pipe");
  const pid_t child = fork();
  if (child < 0) bench::Fail("no fork");
  if (child == 0) {
    close(pipe_ends[0]);
    const ChildRun run = work();
    std::string answer(reinterpret_cast<const char*>(&run.seconds), sizeof(run.seconds));
    for (const std::filesystem::path& file : run.files) answer += file.string() + '\n';
    bool written = true;
    for (size_t at = 0; written && at < answer.size();) {
      const ssize_t wrote = write(pipe_ends[1], answer.data() + at, answer.size() - at);
      written = wrote > 0;
      at += written ? static_cast<size_t>(wrote) : 0;
    }
    _exit(written ? 0 : 1);
  }
  close(pipe_ends[1]);
  std::string answer;
  char buffer[4096];
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof(buffer))) > 0;) answer.append(buffer, got);
  close(pipe_ends[0]);
  int status = 0;
  ChildRun run;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      answer.size() < sizeof(run.seconds))
    return run;
  memcpy(&run.seconds, answer.data(), sizeof(run.seconds));
  for (size_t at = sizeof(run.seconds), end; (end = answer.find('\n', at)) != std::string::npos; at = end + 1)
    run.files.emplace_back(answer.substr(at, end - at));
  return run;
}

enum class Processors { kGiven, kOne };

// Leaves this process the first processor it may run on; the threads it makes after
// inherit that.
void KeepProcessors(Processors processors) {
  if (processors == Processors::kGiven) return;
  cpu_set_t mask;
  if (sched_getaffinity(0, sizeof(mask), &mask) != 0) bench::Fail("no processor mask");
  int first = 0;
  while (first < CPU_SETSIZE && !CPU_ISSET(first, &mask)) ++first;
  CPU_ZERO(&mask);
  CPU_SET(first, &mask);
  if (sched_setaffinity(0, sizeof(mask), &mask) != 0) bench::Fail("cannot keep to one processor");
}

// The files the cold load opened, for its baseline.
std::vector<std::filesystem::path> g_vColdLoadFiles;

void BM_MatchLoadCold(benchmark::State& state, Processors processors) {
  if (g_bWorldMade) {
    state.SkipWithError("the cold load runs before anything in this process makes the world");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    const ChildRun run = RunInFreshProcess([processors] {
      KeepProcessors(processors);
      TheWorld();
      OpenedFiles watch(std::filesystem::current_path());
      ChildRun made;
      made.seconds = LoadMatch();
      const std::set<std::filesystem::path> files = watch.Collect();
      made.files.assign(files.begin(), files.end());
      return made;
    });
    if (run.seconds < 0 || run.files.empty()) {
      state.SkipWithError("the child process did not load the match");
      return;
    }
    seconds = run.seconds;
    g_vColdLoadFiles = run.files;
    state.SetIterationTime(seconds);
  }
  state.counters["load_us"] = seconds * 1e6;
}

// ---- the baseline: each file read once, each member inflated once, each picture decoded once ----

bool EndsWith(const std::string& text, const char* end) {
  const size_t length = strlen(end);
  return text.size() >= length && strcasecmp(text.c_str() + text.size() - length, end) == 0;
}

size_t DecodePng(const unsigned char* data, size_t size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return 0;
  image.format = PNG_FORMAT_BGRA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return 0;
  return pixels.size();
}

size_t DecodeJpeg(const unsigned char* data, size_t size) {
  jpeg_decompress_struct job{};
  jpeg_error_mgr errors{};
  job.err = jpeg_std_error(&errors);
  // A broken picture ends the run: the kit's pictures all decode.
  errors.error_exit = [](j_common_ptr) { bench::Fail("a JPEG picture does not decode"); };
  jpeg_create_decompress(&job);
  jpeg_mem_src(&job, data, static_cast<unsigned long>(size));
  jpeg_read_header(&job, TRUE);
  job.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&job);
  const size_t row_bytes = static_cast<size_t>(job.output_width) * job.output_components;
  std::vector<unsigned char> pixels(row_bytes * job.output_height);
  while (job.output_scanline < job.output_height) {
    JSAMPROW row = pixels.data() + row_bytes * job.output_scanline;
    jpeg_read_scanlines(&job, &row, 1);
  }
  jpeg_finish_decompress(&job);
  jpeg_destroy_decompress(&job);
  return pixels.size();
}

// A picture by its name's ending; other bytes count as they are.
size_t DecodeMember(const std::string& name, const unsigned char* data, size_t size) {
  if (EndsWith(name, ".png")) return DecodePng(data, size);
  if (EndsWith(name, ".jpg") || EndsWith(name, ".jpeg")) return DecodeJpeg(data, size);
  return size;
}

uint32_t U32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  if (at + 4 <= bytes.size()) memcpy(&value, bytes.data() + at, 4);
  return value;
}

// Every member of every directory of the archive, each chain walked once.
size_t DecodeArchive(const std::string& bytes) {
  constexpr size_t kEntry = 276;
  size_t decoded = 0;
  std::set<uint32_t> walked;
  std::vector<uint32_t> chains{4};
  std::vector<unsigned char> member;
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  if (inflater == nullptr) bench::Fail("no libdeflate decompressor");
  while (!chains.empty()) {
    uint32_t at = chains.back();
    chains.pop_back();
    if (!walked.insert(at).second) continue;
    for (; at != 0 && at + kEntry <= bytes.size(); at = U32(bytes, at + 272)) {
      const std::string name(bytes.data() + at + 4);
      if (U32(bytes, at) != 1) {
        if (U32(bytes, at + 268) != 0) chains.push_back(U32(bytes, at + 268));
        continue;
      }
      size_t length = 0;
      member.resize(U32(bytes, at + 264));
      if (libdeflate_zlib_decompress(inflater, bytes.data() + at + kEntry, U32(bytes, at + 260), member.data(),
                                     member.size(), &length) != LIBDEFLATE_SUCCESS)
        continue;
      decoded += DecodeMember(name, member.data(), length);
    }
  }
  libdeflate_free_decompressor(inflater);
  return decoded;
}

// Reads each file once and decodes what it holds once; the seconds it took.
double ReadAndDecode(const std::vector<std::filesystem::path>& files) {
  size_t decoded = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (EndsWith(file.string(), ".zga"))
      decoded += DecodeArchive(bytes);
    else
      decoded += DecodeMember(file.string(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  }
  benchmark::DoNotOptimize(decoded);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The cold load's baseline, as cold: in a fresh process on the same processors, over the
// files that load opened.
void BM_BareMatchFilesCold(benchmark::State& state, Processors processors) {
  if (g_vColdLoadFiles.empty()) {
    state.SkipWithError("the cold baseline runs after the cold load, which names its files");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    const ChildRun run = RunInFreshProcess([processors] {
      KeepProcessors(processors);
      ChildRun made;
      made.seconds = ReadAndDecode(g_vColdLoadFiles);
      return made;
    });
    if (run.seconds < 0) {
      state.SkipWithError("the child process did not read the files");
      return;
    }
    seconds = run.seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["load_us"] = seconds * 1e6;
}

// One load a case, in a fresh process, timed by the case itself.
void OnceInItsOwnTime(benchmark::internal::Benchmark* cold) {
  cold->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}

// First: their parent must not have made the world when it forks; each baseline reads the
// files its load names.
BENCHMARK_CAPTURE(BM_MatchLoadCold, given_processors, Processors::kGiven)->Apply(OnceInItsOwnTime);
BENCHMARK_CAPTURE(BM_BareMatchFilesCold, given_processors, Processors::kGiven)->Apply(OnceInItsOwnTime);
BENCHMARK_CAPTURE(BM_MatchLoadCold, one_processor, Processors::kOne)->Apply(OnceInItsOwnTime);
BENCHMARK_CAPTURE(BM_BareMatchFilesCold, one_processor, Processors::kOne)->Apply(OnceInItsOwnTime);
BENCHMARK(BM_MatchLoad)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The load runs on the heap the game runs on.
int main(int argc, char** argv) {
  BxUseHugePageHeap(argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
