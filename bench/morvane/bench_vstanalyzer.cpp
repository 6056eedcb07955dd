// Parsing a stage script against a bare tokenising pass (fgets + strtok) over the
// same bytes. The script has every section at its largest counts (Type 100, 100
// MaxNum values, 100 items); Load reads its first 8,192 bytes, so both sides work
// on exactly those.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "stagescriptwriter.h"
#include "vstanalyzer.h"

namespace {

constexpr size_t kReadLimit = 8192;

const std::string& ScriptWindow() {
  static const std::string window = WriteStageScript(MakeFullStageScript(STAGE_ITEM_COUNT)).substr(0, kReadLimit);
  return window;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Each iteration parses into a freshly constructed object; construction (zeroing the
// 700 KB record) is left out of the timed part.
void BM_ParseStageScript(benchmark::State& state) {
  const std::string& text = ScriptWindow();
  auto analyzer = std::make_unique<vstAnalyzer>();
  for (auto _ : state) {
    analyzer->~vstAnalyzer();
    new (analyzer.get()) vstAnalyzer();
    Clock::time_point start = Clock::now();
    analyzer->Load(text.data(), static_cast<int>(text.size()));
    benchmark::DoNotOptimize(analyzer->m_nSection);
    state.SetIterationTime(Seconds(start));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_TokeniseFgetsStrtok(benchmark::State& state) {
  std::string text = ScriptWindow();
  FILE* file = fmemopen(text.data(), text.size(), "r");
  char line[1024];
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    rewind(file);
    size_t tokens = 0;
    while (fgets(line, sizeof line, file) != nullptr) {
      for (char* token = strtok(line, "(){}; \r\n"); token != nullptr; token = strtok(nullptr, "(){}; \r\n")) ++tokens;
    }
    benchmark::DoNotOptimize(tokens);
    state.SetIterationTime(Seconds(start));
  }
  fclose(file);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_ParseStageScript)->UseManualTime();
BENCHMARK(BM_TokeniseFgetsStrtok)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
