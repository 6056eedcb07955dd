#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz
# targets included, and runs every test under a virtual X display with a silent audio
# driver, leaks counted; builds the tests of threaded code with ThreadSanitizer and runs
# them; then builds the benchmarks and runs each with its ratios to its baselines; last
# runs every fuzz target over all its seeds and a fixed number of inputs beyond them.
# Nothing is retried: a test that fails once fails the run. Every stage prints how long
# it took, and the run ends with the list.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_times=() current_stage="" display_pid=""
# stage <name> <command...>: runs the command as the script's own step (a failure still
# ends the run) and records how long it took.
stage() {
  current_stage=$1
  stage_start=$SECONDS
  shift
  echo "== stage $current_stage"
  "$@"
  end_stage ""
}
end_stage() {
  local took=$((SECONDS - stage_start))
  stage_times+=("$(printf '%-20s %3d:%02d%s' "$current_stage" $((took / 60)) $((took % 60)) "$1")")
  echo "== stage $current_stage took ${took}s$1"
  current_stage=""
}
at_exit() {
  [ -z "$current_stage" ] || end_stage "  (failed)"
  [ -z "$display_pid" ] || kill "$display_pid" 2>/dev/null || true
  echo "== stage times (minutes:seconds)"
  local line
  for line in "${stage_times[@]}"; do echo "$line"; done
}
trap at_exit EXIT

# The run's scratch files (benchmark output, fuzz logs and corpora) stay in the build
# tree, emptied at each run's start, where a failure can be looked into.
scratch=$PWD/build/test-scratch
rm -rf "$scratch"
mkdir -p "$scratch"

# use_display (scripts/display.sh): the virtual display the benchmarks and the fuzzers
# share (some draw), started by the first call; starting one per program would cost
# seconds each. The run's end stops it.
display_folder=$scratch
source scripts/display.sh

stage install bash scripts/install-deps.sh

jobs=$(nproc)
# Clang builds the sanitizer tree in about half the time GCC takes for the same code.
# Each tree is configured with every option it depends on: no cached choice of another
# command carries over.
stage "asan configure" env CC=clang CXX=clang++ \
  cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBX_SANITIZE=ON -DBX_TESTS=ON -DBX_BENCH=OFF \
  -DBX_TSAN=OFF -DBX_WERROR=OFF
stage "asan build" cmake --build build/asan -j "$jobs"

export KZ_HEADLESS=1
export SDL_AUDIODRIVER=dummy
# Locals are kept off the stack after their function returns, so a pointer to one that
# outlives the call is caught when it is used.
export ASAN_OPTIONS=detect_leaks=1:allow_user_segv_handler=1:detect_stack_use_after_return=1
# The leak check's thread-stopping tracer crashes now and then on the dynamic
# thread-local blocks of the OpenGL driver under load unless it leaves them alone.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS=print_stacktrace=1
# Without -noreset the display server resets whenever its last client leaves, and a
# test that connects during the reset is dropped and finds no display.
stage "asan tests" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 600

# Only the test files of threaded code are built with ThreadSanitizer, named as their
# object libraries (the file's path: Client/zyv/net/tests/test_concurrency.cpp ->
# Client_zyv_net_tests_test_concurrency); each folder's program holds its listed files,
# and its cases run grouped as in the sanitizer tree, each case still reported by name.
threaded_tests=(
  Client_zyv_net_tests_test_concurrency
  Client_zyv_net_tests_test_packetqueue
  Client_zyv_net_tests_test_receivequeue
  Client_zyv_net_tests_test_framework
  Client_zyv_net_tests_test_sends
  Client_zyv_net_tests_test_sequence
  Client_zyv_net_tests_test_conversations
  Client_zyv_match_tests_test_matchconversation
  Client_zyv_net_tests_test_watchdogs
  platform_winsock_tests_test_sockets
  platform_winsock_tests_test_events
  platform_win32_tests_base_test_kernel
  platform_win32_tests_base_test_threadcall
  platform_d3dximage_tests_test_decodeahead
  platform_inet_tests_test_moniker
  platform_inet_tests_test_wininet
  ZyvTools_ZyvLauncher_tests_test_chttpbrowser
  platform_dsound_tests_test_directsound
  platform_dsound_tests_test_diskoutput
  Client_zyv_shell_tests_test_soundmanager
  Client_zyv_shell_tests_test_allocation
  Client_zyv_frontend_tests_test_photosender
)
stage "tsan configure" cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBX_TSAN=ON -DBX_SANITIZE=OFF \
  -DBX_TESTS=ON -DBX_BENCH=OFF -DBX_WERROR=OFF \
  -DBX_TSAN_TESTS="$(IFS=';'; echo "${threaded_tests[*]}")"
stage "tsan build" cmake --build build/tsan -j "$jobs" --target bx_tests
stage "tsan tests" env TSAN_OPTIONS=halt_on_error=1 \
  ctest --test-dir build/tsan -L tsan --output-on-failure -j "$jobs" --timeout 600

# The release tree builds the benchmarks and what they link, nothing else, and fails on
# any compiler warning (the optimiser's flow analysis warns where the others do not). Each pair's
# figure is the median of three repetitions, or the least of its own repetitions where a
# benchmark says so; the ratios of each program print in one line per pair
# (scripts/bench_ratios.py, pairs as the benchmark's CMakeLists names them). One program
# among them, game_bench_matchmemory, is a check rather than a pair: it plays four
# matches in a row, prints the resident memory of each and fails the stage when a later
# match holds more than the second did.
run_benchmarks() {
  local bench name out
  out=$(mktemp -d -p "$scratch" bench.XXXXXX)
  use_display
  for bench in build/release/bench-bin/*; do
    [ -x "$bench" ] || continue
    name=$(basename "$bench")
    echo "== $name"
    "$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
      --benchmark_out="$out/$name.json" --benchmark_out_format=json
  done
  echo "== benchmark ratios (product over baseline, median of three unless marked)"
  python3 scripts/bench_ratios.py build/release/bench-bin "$out"
}
stage "release configure" cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBX_TESTS=OFF -DBX_BENCH=ON \
  -DBX_WERROR=ON -DBX_SANITIZE=OFF -DBX_TSAN=OFF
stage "release build" cmake --build build/release -j "$jobs" --target bx_benchmarks
stage benchmarks run_benchmarks

# The sanitizer tree built the fuzz targets and their seeds beside the tests. Each target
# first runs every one of its seeds (libFuzzer reports INITED once all have run; a seed
# that crashes, leaks or trips a sanitizer fails the run, and a log without INITED
# fails it too), then a fixed number of inputs beyond them, mutated from a fixed random
# seed: the same inputs on every machine, however many cores or however fast. The
# fuzzers run side by side, as many as there are cores, on the shared display (some
# readers draw what they read); each one's last lines are printed when all have ended.
# The targets that load a screen, a device or a character for their inputs run fewer, so
# that on two cores the stage stays at about two minutes; the world target, which loads
# its world once and steps it through a few matches an input, runs as many as the rest
# (its 400 take about twelve seconds of a quiet core, under a minute of a loaded one).
# The match targets' seeds include a whole match's calls and the targets, as the texture
# target, set their own length options (fuzz/long_inputs.h), so that even this short run
# tries inputs of several matches.
fuzz_runs=400
declare -A fuzz_runs_of=(
  [match_fuzz_character]=200 [match_fuzz_stage]=20 [match_fuzz_map]=40 [hud_fuzz_result]=20
  [shell_fuzz_texttable]=200 [d3d9_fuzz_effect_source]=150
)

run_fuzzer() {
  local fuzzer=$1 name options dictionary corpora seeds count=0 status=0
  name=$(basename "$fuzzer")
  dictionary=$(find "$PWD/fuzz" -name "$name.dict" | head -n 1)
  # New inputs go to a scratch corpus; the seeds made by the build are read alongside.
  corpora=("$(mktemp -d -p "$scratch" "$name-corpus.XXXXXX")")
  seeds="$PWD/build/asan/fuzz-seeds/$name"
  if [ -d "$seeds" ]; then
    corpora+=("$seeds")
    count=$(find "$seeds" -type f | wc -l)
  fi
  # libFuzzer counts the seeds' runs among its runs.
  options=(-seed=1 -runs=$((count + ${fuzz_runs_of[$name]:-$fuzz_runs})))
  [ -n "$dictionary" ] && options+=("-dict=$dictionary")
  (cd "$(mktemp -d -p "$scratch" "$name-run.XXXXXX")" && "$fuzzer" "${options[@]}" "${corpora[@]}") \
    >"$fuzz_logs/$name.log" 2>&1 || status=$?
  echo "$status" >"$fuzz_logs/$name.status"
}

running_fuzzers() {
  local count=0 pid
  for pid in "${fuzz_pids[@]}"; do kill -0 "$pid" 2>/dev/null && count=$((count + 1)); done
  echo "$count"
}

run_fuzzers() {
  fuzz_logs=$(mktemp -d -p "$scratch" fuzz-logs.XXXXXX)
  use_display

  local fuzzer fuzzers=()
  for fuzzer in "$PWD"/build/asan/fuzz-bin/*; do
    if [ -x "$fuzzer" ]; then fuzzers+=("$fuzzer"); fi
  done
  echo "== ${#fuzzers[@]} fuzz targets: every seed, then $fuzz_runs inputs each (fewer where listed)"

  fuzz_pids=()
  for fuzzer in "${fuzzers[@]}"; do
    while [ "$(running_fuzzers)" -ge "$jobs" ]; do sleep 0.2; done
    run_fuzzer "$fuzzer" &
    fuzz_pids+=($!)
  done
  wait "${fuzz_pids[@]}"

  local fuzz_failed=0 status name
  for status in "$fuzz_logs"/*.status; do
    name=$(basename "$status" .status)
    echo "== $name"
    tail -n 2 "$fuzz_logs/$name.log"
    if [ "$(cat "$status")" != 0 ] || ! grep -q INITED "$fuzz_logs/$name.log"; then
      echo "$name failed:"
      tail -n 60 "$fuzz_logs/$name.log"
      fuzz_failed=1
    fi
  done
  [ "$fuzz_failed" = 0 ]
}
stage fuzzing run_fuzzers
