#!/usr/bin/env bash
# The run command as a person uses it, in a game folder of this test's own with every
# server on a free port: a start leaves every printed process running and the launcher
# showing its window; a login typed into the launcher starts the game, which logs to its
# own file; a start in another folder while a launcher runs fails, naming it; a second
# start first stops everything of the first (the game too, named without its login key)
# and writes again the data the folder lost or had changed; a stop leaves nothing of the
# run, the launcher's settings naming its servers included; a display that does not
# answer fails the start with the reason and leaves nothing behind.
#
#   bash scripts/tests/test_run.sh <build tree>
set -euo pipefail
build=$(cd "${1:?usage: test_run.sh <build tree>}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/bx-run-test.XXXXXX)
game="$work/game"
run=(bash "$source_dir/scripts/run.sh" --build "$build" --folder "$game" --free-ports)
# Every start sees the display this test was given (none: the start makes its own);
# the checks look at the display the start printed.
given_display=${DISPLAY-}
# The programs a run starts live on after it: they must not hold this test's lock.
with_given_display() {
  if [ -n "$given_display" ]; then
    DISPLAY=$given_display "$@" 9>&-
  else
    env -u DISPLAY "$@" 9>&-
  fi
}
start_run() { with_given_display "${run[@]}" "$@"; }

# The game connects to this run's stand-in login server, whatever a user set.
unset BX_LOGIN_SERVER
# The launcher's single-copy lock lives in a runtime folder of this test's own.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The tests that run the game take turns through one lock (fixed ports, and a game
# ends its player's other copy from the same folder).
exec 9>"/tmp/bx-game-program-tests.lock"
flock 9

cleanup() {
  "${run[@]}" stop >/dev/null 2>&1 9>&- || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.txt "$game"/*.log "$game"/*.out; do
    [ -f "$log" ] && { echo "== $log"; tail -n 30 "$log"; }
  done >&2
  exit 1
}

running() {
  local state
  state=$(sed -n 's/.*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# Polls `condition` (a command) every tenth of a second, up to about `bound` seconds:
# generous, as the steps only stretch under load.
wait_until() {
  local bound=$1
  shift
  for _ in $(seq $((bound * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

printed_processes() { sed -n '/^Started/,$p' "$1" | grep -o 'process [0-9]*' | awk '{print $2}' | sort -u; }
printed_launcher() { sed -n 's/^  BXLauncher.exe (process \([0-9]*\).*/\1/p' "$1"; }
printed_display() { sed -n 's/^  display \(:[0-9]*\).*/\1/p' "$1"; }
# One look over every process's program (/proc/<pid>/exe), as the waits poll it often.
game_process() { { find /proc/[0-9]*/exe -maxdepth 0 -lname "$game/Brallox.exe" 2>/dev/null || true; } | cut -d/ -f3; }
run_processes() { grep -lzxF "BX_RUN_ID=$1" /proc/[0-9]*/environ 2>/dev/null || true; }
launcher_window() { xdotool search --all --onlyvisible --pid "$1" --name '^Brallox Launcher$' 2>/dev/null | head -n 1; }
character_window() { xdotool search --onlyvisible --name '^Select Brallox Character$' 2>/dev/null | head -n 1; }
has_window() { [ -n "$(launcher_window "$1")" ]; }
has_character_window() { [ -n "$(character_window)" ]; }
has_game() { [ -n "$(game_process)" ]; }
none_running() {
  local pid
  for pid in "$@"; do running "$pid" && return 1; done
  return 0
}

# Starts a run; checks that every printed process runs and the launcher shows its window.
start_and_check() {
  local output=$1 pid launcher
  start_run >"$output" 2>&1 || fail "the start failed"
  for pid in $(printed_processes "$output"); do
    running "$pid" || fail "process $pid, printed by the start, does not run"
  done
  launcher=$(printed_launcher "$output")
  [ -n "$launcher" ] || fail "the start printed no launcher"
  export DISPLAY
  DISPLAY=$(printed_display "$output")
  # The start waited for the window; a launcher busy at its update check may not be mapped
  # again at once, so it is given time.
  wait_until 60 has_window "$launcher" || fail "the launcher (process $launcher) shows no window on $DISPLAY"
}

# A click as a hand makes it: the pointer comes into the window (a window that appears
# under a resting pointer has not seen it enter), rests, and the button is held a moment.
click_at() {
  xdotool mousemove 0 0 sleep 0.2 mousemove --window "$1" "$2" "$3" sleep 0.2 mousedown 1 sleep 0.2 mouseup 1
}

# Types the demo account into the launcher until it offers the characters (its fields
# take text once its update check is done), then picks the first character.
log_in() {
  local launcher=$1 window width height attempt
  window=$(launcher_window "$launcher")
  read -r width height < <(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
  # The fields' centres in the dialog's own units (300 by 308), in pixels.
  local id_x=$((152 * width / 300)) id_y=$((240 * height / 308)) password_y=$((258 * height / 308))
  for attempt in $(seq 60); do
    click_at "$window" "$id_x" "$id_y"
    xdotool key --repeat 20 BackSpace type demo
    click_at "$window" "$id_x" "$password_y"
    xdotool key --repeat 20 BackSpace type brallox
    xdotool key Return
    wait_until 5 has_character_window && break
  done
  has_character_window || fail "the launcher never offered the characters"
  window=$(character_window)
  for attempt in $(seq 30); do
    # The first of two character buttons, in pixels of the dialog's client area.
    click_at "$window" 120 134 2>/dev/null || true
    wait_until 5 has_game && break
  done
}

# ---- a start, a login, a second start, a stop ----
start_and_check "$work/start1.txt"
first_processes=$(printed_processes "$work/start1.txt")
first_id=$(cat "$game/run.id")
first_launcher=$(printed_launcher "$work/start1.txt")

# A run in another folder while the first one's launcher runs: its launcher ends at once.
cp -a "$game" "$work/other"
rm -f "$work/other/run.id"
if with_given_display bash "$source_dir/scripts/run.sh" --build "$build" --folder "$work/other" --free-ports \
  >"$work/other.txt" 2>&1; then
  fail "a second launcher started beside the first"
fi
grep -q "another launcher is running (process $first_launcher)" "$work/other.txt" ||
  fail "the start did not name the running launcher"
for pid in $(sed -n 's/^stopping process \([0-9]*\).*/\1/p' "$work/other.txt"); do
  running "$pid" && fail "the failed start left process $pid running"
done
running "$first_launcher" || fail "the failed start ended the first run's launcher"

log_in "$first_launcher"
wait_until 120 has_game || fail "no game started after the character was chosen"
game_pid=$(game_process)
wait_until 120 grep -q '^\[+FRAMEWORK\] Create\.$' "$game/Brallox.log" ||
  fail "the game's own log does not start with its first line"
grep -q 'RequestCallback' "$game/Brallox.log" && fail "the launcher's output reached the game's log"
[ -s "$game/BXLauncher.log" ] && [ "$(tail -c 1 "$game/BXLauncher.log")" = "" ] ||
  fail "the launcher's log does not end with a line break"
iconv -f UTF-8 -t UTF-8 "$game/Brallox.log" >/dev/null || fail "the game's log is not UTF-8"

# The second start finds the data the game folder lost or had changed and writes it again.
key=$(tr '\0' '\n' <"/proc/$game_pid/cmdline" | sed -n 3p)
[ -n "$key" ] || fail "the game was started without a login key"
rm "$game/Misc/vst.zga"
changed_file=$(sed -n '2s/^[0-9a-f]*  //p' "$game/datakit.manifest")
printf 'x' >>"$game/$changed_file"
start_and_check "$work/start2.txt"
grep -qxF "  Misc/vst.zga (missing)" "$work/start2.txt" || fail "the start did not name the missing archive"
grep -qxF "  $changed_file (changed)" "$work/start2.txt" || fail "the start did not name the changed file"
(cd "$game" && sha256sum --check --quiet --strict datakit.manifest) || fail "the data was not written again"
grep -qxF "stopping process $game_pid (Brallox.exe)" "$work/start2.txt" || fail "the stop did not name the game"
grep -qF -- "$key" "$work/start2.txt" && fail "the stop printed the game's login key"
# shellcheck disable=SC2086
none_running $first_processes "$game_pid" || fail "the second start left processes of the first running"
[ -z "$(run_processes "$first_id")" ] || fail "processes of the first run are left: $(run_processes "$first_id")"
second_processes=$(printed_processes "$work/start2.txt")
second_id=$(cat "$game/run.id")

"${run[@]}" stop >"$work/stop.txt" 2>&1 9>&- || fail "the stop failed"
# shellcheck disable=SC2086
none_running $second_processes || fail "the stop left printed processes running"
[ -z "$(run_processes "$second_id")" ] || fail "the stop left processes of the run: $(run_processes "$second_id")"
[ -z "$(game_process)" ] || fail "a game is left running"
[ ! -f "$game/BXLauncher.ini" ] || fail "the stop left the launcher's settings, which name the stopped servers"

# ---- a display that does not answer ----
if DISPLAY=:65000 "${run[@]}" >"$work/nodisplay.txt" 2>&1 9>&-; then fail "a start without a display succeeded"; fi
grep -q 'no X display answers at DISPLAY=:65000' "$work/nodisplay.txt" || fail "the start did not say the display is missing"
for pid in $(sed -n 's/^stopping process \([0-9]*\).*/\1/p' "$work/nodisplay.txt"); do
  running "$pid" && fail "the failed start left process $pid running"
done
[ ! -f "$game/run.id" ] || fail "the failed start left its run behind"
echo "PASS"
