#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test under a virtual X display with a silent audio driver, leaks counted; builds
# the tests of threaded code with ThreadSanitizer and runs them; then builds the
# benchmarks and fuzz targets and runs each briefly, the fuzzers from their seeds.
# Nothing is retried: a test that fails once fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBX_SANITIZE=ON
cmake --build build/asan -j "$jobs"

export KZ_HEADLESS=1
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:allow_user_segv_handler=1
# The leak check's thread-stopping tracer crashes now and then on the dynamic
# thread-local blocks of the OpenGL driver under load unless it leaves them alone.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS=print_stacktrace=1
# Without -noreset the display server resets whenever its last client leaves, and a
# test that connects during the reset is dropped and finds no display.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 600

# Only the programs that test threaded code are built with ThreadSanitizer.
threaded_tests=(
  Client_zyv_net_tests_test_concurrency
  Client_zyv_net_tests_test_framework
  Client_zyv_net_tests_test_sends
  Client_zyv_net_tests_test_sequence
  Client_zyv_net_tests_test_conversations
  Client_zyv_net_tests_test_matchconversation
  Client_zyv_net_tests_test_watchdogs
  platform_winsock_tests_test_sockets
  platform_winsock_tests_test_events
  platform_win32_tests_base_test_kernel
  platform_win32_tests_base_test_threadcall
  platform_inet_tests_test_moniker
  platform_inet_tests_test_wininet
  ZyvTools_ZyvLauncher_tests_test_chttpbrowser
  platform_dsound_tests_test_directsound
  platform_dsound_tests_test_diskoutput
  Client_zyv_shell_tests_test_soundmanager
  Client_zyv_shell_tests_test_allocation
)
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBX_TSAN=ON
cmake --build build/tsan -j "$jobs" --target "${threaded_tests[@]}"
for test in "${threaded_tests[@]}"; do
  echo "== $test (ThreadSanitizer)"
  (cd build/tsan/bin && TSAN_OPTIONS=halt_on_error=1 "./$test" --gtest_brief=1)
done

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBX_TESTS=OFF -DBX_BENCH=ON
cmake --build build/release -j "$jobs"
for bench in build/release/bench-bin/*; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  xvfb-run -a "$bench" --benchmark_min_time=0.05
done

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBX_TESTS=OFF -DBX_FUZZ=ON
cmake --build build/fuzz -j "$jobs"
# The fuzzers run side by side, as many as there are cores, on one shared display (some
# readers draw what they read); each one's last lines are printed when all have ended.
fuzz_logs=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$fuzz_logs/display" &
fuzz_display_pid=$!
trap 'kill "$fuzz_display_pid" 2>/dev/null || true' EXIT
until [ -s "$fuzz_logs/display" ]; do sleep 0.1; done
fuzz_display=":$(cat "$fuzz_logs/display")"

run_fuzzer() {
  local fuzzer=$1 name options dictionary corpora seeds status=0
  name=$(basename "$fuzzer")
  options=(-max_total_time=20)
  dictionary=$(find "$PWD/fuzz" -name "$name.dict" | head -n 1)
  [ -n "$dictionary" ] && options+=("-dict=$dictionary")
  # New inputs go to a scratch corpus; the seeds made by the build are read alongside.
  corpora=("$(mktemp -d)")
  seeds="$PWD/build/fuzz/fuzz-seeds/$name"
  [ -d "$seeds" ] && corpora+=("$seeds")
  (cd "$(mktemp -d)" && DISPLAY=$fuzz_display "$fuzzer" "${options[@]}" "${corpora[@]}") \
    >"$fuzz_logs/$name.log" 2>&1 || status=$?
  echo "$status" >"$fuzz_logs/$name.status"
}

running_fuzzers() {
  local count=0 pid
  for pid in "${fuzz_pids[@]}"; do kill -0 "$pid" 2>/dev/null && count=$((count + 1)); done
  echo "$count"
}

fuzz_pids=()
for fuzzer in "$PWD"/build/fuzz/fuzz-bin/*; do
  [ -x "$fuzzer" ] || continue
  while [ "$(running_fuzzers)" -ge "$jobs" ]; do sleep 1; done
  run_fuzzer "$fuzzer" &
  fuzz_pids+=($!)
done
wait "${fuzz_pids[@]}"

fuzz_failed=0
for status in "$fuzz_logs"/*.status; do
  name=$(basename "$status" .status)
  echo "== $name"
  tail -n 2 "$fuzz_logs/$name.log"
  if [ "$(cat "$status")" != 0 ]; then
    echo "$name failed:"
    tail -n 60 "$fuzz_logs/$name.log"
    fuzz_failed=1
  fi
done
[ "$fuzz_failed" = 0 ]
