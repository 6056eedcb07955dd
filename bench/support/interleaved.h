// A benchmark program's main that runs its benchmarks' repetitions in turns.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace bench {

// On a loaded machine one long run of each side is disturbed unevenly: the repetitions
// of all benchmarks are taken in a random order (unless the command line says
// otherwise), so a product and its baseline see the same disturbances.
inline int RunInterleaved(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The least of a run's repetitions, its least disturbed one.
inline double Least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// `turns` short repetitions (nine unless told) of `seconds` each, timed in milliseconds,
// whose least gives the figure ("min"): for a pair whose sides take turns, where either
// side's whole run could land in a slow spell of a machine shared with others.
inline benchmark::internal::Benchmark* LeastOfShortTurns(benchmark::internal::Benchmark* run, double seconds,
                                                         int turns = 9) {
  return run->Unit(benchmark::kMillisecond)->MinTime(seconds)->Repetitions(turns)->ComputeStatistics("min", Least);
}

}  // namespace bench

// The main of a program whose benchmarks take turns.
#define BX_BENCHMARK_MAIN_INTERLEAVED() \
  int main(int argc, char** argv) { return bench::RunInterleaved(argc, argv); }
