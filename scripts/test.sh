#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test under a virtual X display with a silent audio driver; then builds the
# benchmarks and fuzz targets and runs each briefly, so they keep working.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBX_SANITIZE=ON
cmake --build build/asan -j "$jobs"

export KZ_HEADLESS=1
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0:allow_user_segv_handler=1
export UBSAN_OPTIONS=print_stacktrace=1
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:2

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBX_TESTS=OFF -DBX_BENCH=ON
cmake --build build/release -j "$jobs"
for bench in build/release/bench-bin/*; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  xvfb-run -a "$bench" --benchmark_min_time=0.05
done

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBX_TESTS=OFF -DBX_FUZZ=ON
cmake --build build/fuzz -j "$jobs"
for fuzzer in build/fuzz/fuzz-bin/*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  echo "== $name"
  options=(-max_total_time=20)
  dictionary=$(find "$PWD/fuzz" -name "$name.dict" | head -n 1)
  [ -n "$dictionary" ] && options+=("-dict=$dictionary")
  (cd "$(mktemp -d)" && "$OLDPWD/$fuzzer" "${options[@]}" 2>&1 | tail -n 2)
done
