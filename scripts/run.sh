#!/usr/bin/env bash
# Builds every deliverable (release), installs the game folder (the programs, the
# libraries they load and the data kit's output), starts the local stand-ins for the
# launcher's file and account servers and for the game's login, game, relay and
# messenger servers on 127.0.0.1 and opens the launcher there; choosing a character in
# the launcher starts Brallox.exe in the same folder. Each program writes its own log
# into the game folder.
#
#   bash scripts/run.sh [options]        stop the last run, build, start, print the demo account
#   bash scripts/run.sh [options] --play also play the returning player's road through a
#                                        whole match (scripts/road.py), write a picture of
#                                        each screen into the game folder's screens/, stop
#                                        the run and end with a one-line summary; a
#                                        road that stops (the game ended under it, say:
#                                        its last lines are printed) fails the command.
#                                        With --matches N it plays N matches in a row
#                                        and prints the game's resident memory of each
#   bash scripts/run.sh [options] stop   stop every process the last run started
#
# Options:
#   --build DIR    use the build tree DIR as it is (no package install, no build; by
#                  default the run's own tree build/run, configured with every option
#                  it depends on)
#   --folder DIR   the game folder (default build/game)
#   --free-ports   let every server take a free port, even where the default one is free
#   --matches N    with --play, the matches played in a row (default 1)
set -Eeuo pipefail
cd "$(dirname "$0")/.."

build=""
game=build/game
free_ports=0
play=0
matches=1
action=start
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=${2:?--build needs a folder}; shift 2 ;;
    --folder) game=${2:?--folder needs a folder}; shift 2 ;;
    --free-ports) free_ports=1; shift ;;
    --play) play=1; shift ;;
    --matches) matches=${2:?--matches needs a number}; shift 2 ;;
    stop) action=stop; shift ;;
    *)
      echo "usage: bash scripts/run.sh [--build DIR] [--folder DIR] [--free-ports] [--play [--matches N] | stop]" >&2
      exit 2
      ;;
  esac
done
if ! [[ "$matches" =~ ^[1-9][0-9]*$ ]]; then
  echo "run.sh: --matches takes a number of matches, at least 1 (not $matches)" >&2
  exit 2
fi
mkdir -p "$game"
game=$(cd "$game" && pwd)
run_id_file="$game/run.id"
launcher_mutex=WendralZyvLauncher2009VARN0xFBA80793

# The processes of a run carry its id in their environment (inherited by everything
# they start, the game included), so a stop finds each of them and nothing else.
run_processes() {
  local id=$1 path pid
  # A run with no process left matches nothing: not a failure.
  { grep -lzxF "BX_RUN_ID=$id" /proc/[0-9]*/environ 2>/dev/null || true; } | while read -r path; do
    pid=${path#/proc/}
    pid=${pid%/environ}
    if [ "$pid" != "$$" ]; then echo "$pid"; fi
  done
  return 0
}

# Whether process `pid` still runs (an ended one waiting to be collected does not).
running() {
  local state
  state=$(sed -n 's/.*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

# A process by its id and program only: never its arguments, as the game's carry the
# player's login key.
describe() {
  local pid=$1 program
  program=$(readlink "/proc/$pid/exe" 2>/dev/null) ||
    program=$(tr '\0' '\n' 2>/dev/null <"/proc/$pid/cmdline" | head -n 1) || true
  program=${program% (deleted)}
  program=${program##*/}
  echo "process $pid (${program:-ended})"
}

# Stops every process the last run in this folder started: asked first, then made to;
# one that appears meanwhile (a program started by another) is found by a last look.
stop_started() {
  [ -f "$run_id_file" ] || return 0
  local id pids pid alive
  id=$(cat "$run_id_file")
  pids=$(run_processes "$id")
  for pid in $pids; do
    echo "stopping $(describe "$pid")"
    kill -TERM "$pid" 2>/dev/null || true
  done
  for _ in $(seq 100); do
    alive=""
    for pid in $pids; do running "$pid" && alive="$alive $pid"; done
    [ -z "$alive" ] && break
    sleep 0.1
  done
  for pid in $(run_processes "$id"); do
    echo "$(describe "$pid") did not end; killing it"
    kill -KILL "$pid" 2>/dev/null || true
  done
  # The launcher's settings name this run's servers, gone with it.
  rm -f "$run_id_file" "$game/gameservers.fifo" "$game/BXLauncher.ini"
}

if [ "$action" = stop ]; then
  stop_started
  exit 0
fi

if [ -z "$build" ]; then
  bash scripts/install-deps.sh
  # A tree of the run's own, each option it depends on given, so that no other
  # command's cached choice (benchmarks, warnings as errors, sanitizers) carries over.
  build=build/run
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBX_TESTS=OFF -DBX_BENCH=OFF -DBX_WERROR=OFF \
    -DBX_SANITIZE=OFF -DBX_TSAN=OFF
  cmake --build "$build" -j "$(nproc)"
fi
bin="$build/bin"

stop_started

run_id="$game:$$:$(date +%s%N)"
echo "$run_id" >"$run_id_file"
# A step that fails unexpectedly leaves nothing of the run behind either.
trap 'echo "run.sh: the step at line $LINENO failed; stopping what this run started" >&2; stop_started >&2' ERR

# Ends what this run started so far, says why and fails.
fail() {
  echo "run.sh: $*" >&2
  stop_started >&2
  exit 1
}

# Starts a program in a session of its own (so closing the terminal does not end it),
# marked as this run's, with its output in `log` (the system's programs write their own
# logs into the game folder); prints its process id.
start_program() {
  local log=$1
  shift
  # Emptied, then appended to: a line the run adds to the log is never overwritten.
  : >"$log"
  BX_RUN_ID="$run_id" BX_LOG_FOLDER="$game" setsid "$@" >>"$log" 2>&1 &
  echo $!
}

# Waits until `file` holds a line matching `pattern` while process `pid` lives.
wait_for_line() {
  local file=$1 pattern=$2 pid=$3
  for _ in $(seq 600); do
    grep -q "$pattern" "$file" 2>/dev/null && return 0
    running "$pid" || break
    sleep 0.1
  done
  grep -q "$pattern" "$file" 2>/dev/null
}

rm -f "$game"/*.log
cmake --install "$build" --prefix "$game" --component game >/dev/null
# The data kit's output is written again when the kit was built anew, and when a file
# its manifest lists is missing from the game folder or differs from what it wrote.
write_data=0
if [ ! -f "$game/datakit.manifest" ] || [ "$bin/datakit" -nt "$game/datakit.manifest" ]; then
  write_data=1
elif ! changed=$(cd "$game" && sha256sum --check --quiet --strict datakit.manifest 2>/dev/null); then
  echo "The game folder's data is not what the data kit wrote; it is written again:"
  sed 's/: FAILED open or read$/ (missing)/; s/: FAILED$/ (changed)/; s/^/  /' <<<"$changed"
  write_data=1
fi
if [ "$write_data" = 1 ]; then
  "$bin/datakit" "$game" >/dev/null
fi

# The game's servers (playing the scripts of BX_STANDIN_SCRIPTS when a test names its
# own folder): the login server on the game's login port (a free one when that
# is taken, handed to the game through BX_LOGIN_SERVER), the others on ports the login
# server hands out. They serve until their input ends; a FIFO they hold open for reading
# and writing never ends. A login server the user names in BX_LOGIN_SERVER (his own,
# say) is the one the game connects to, as given: the stand-in's takes a free port.
start_game_servers() {
  local port=$1
  rm -f "$game/gameservers.fifo"
  mkfifo "$game/gameservers.fifo"
  BX_RUN_ID="$run_id" setsid "$bin/standinservers" "${BX_STANDIN_SCRIPTS:-tools/netserver/scripts}" "$port" <>"$game/gameservers.fifo" \
    >"$game/gameservers.log" 2>&1 &
  gameservers_pid=$!
  wait_for_line "$game/gameservers.log" '^messenger server' "$gameservers_pid"
}
login_port=9001
[ "$free_ports" = 1 ] && login_port=0
given_login_server=${BX_LOGIN_SERVER:-}
[ -n "$given_login_server" ] && login_port=0
if ! start_game_servers "$login_port"; then
  if [ "$login_port" != 0 ] && grep -q "cannot listen for the login server" "$game/gameservers.log"; then
    echo "The login port is not free: $(cat "$game/gameservers.log"); the login server takes a free port."
    start_game_servers 0 || fail "the stand-in game servers did not start: $(cat "$game/gameservers.log")"
  else
    fail "the stand-in game servers did not start: $(cat "$game/gameservers.log")"
  fi
fi
login_address=$(sed -n 's/^login server on //p' "$game/gameservers.log")
if [ -n "$given_login_server" ]; then
  echo "BX_LOGIN_SERVER is set: the game connects to the login server at $given_login_server, as given, not to the stand-in's at $login_address."
  login_target="the login server BX_LOGIN_SERVER names, $given_login_server"
else
  [ "${login_address##*:}" = 9001 ] || export BX_LOGIN_SERVER="$login_address"
  login_target="the stand-in login server at $login_address"
fi

# The stand-in lists the game folder's programs with their digests, so the launcher
# finds itself up to date; it writes the launcher's settings for its own addresses on
# ports the kernel chooses.
rm -f "$game/BXLauncher.ini"
standin_pid=$(start_program "$game/standin.log" "$bin/bxwebstandin" --files "$game" --settings "$game/BXLauncher.ini")
wait_for_line "$game/standin.log" '^ready$' "$standin_pid" ||
  fail "the stand-in file and account server did not start: $(cat "$game/standin.log")"

# Without a desktop the launcher gets a virtual display of its own, the programs the
# silent audio driver, and message boxes, which nobody could click there, write their
# text to the programs' logs and return (KZ_HEADLESS). A key held longer than its repeat
# delay repeats, as on a desktop; the delay is long enough that a loaded machine, slow
# between a typed key's press and release, does not type it twice.
display_note=""
xvfb_pid=""
if [ -z "${DISPLAY:-}" ]; then
  xvfb_pid=$(start_program "$game/xvfb.log" Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    -ardelay 1500 -arinterval 40)
  wait_for_line "$game/xvfb.log" '^[0-9][0-9]*$' "$xvfb_pid" ||
    fail "the virtual display did not start: $(cat "$game/xvfb.log")"
  export DISPLAY=":$(grep -m1 '^[0-9][0-9]*$' "$game/xvfb.log")"
  # Xvfb tries the displays in turn and says "server already running" of each one taken.
  echo "run.sh: this run took display $DISPLAY; a display said above to have a server already running is another's, passed over" >>"$game/xvfb.log"
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  export KZ_HEADLESS=1
  display_note=" (no desktop was found: a virtual display, process $xvfb_pid, silent sound, and KZ_HEADLESS=1: message boxes write to the logs and return)"
fi
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "no X display answers at DISPLAY=$DISPLAY"

# `text` as a pattern of find's -lname that matches it alone.
glob_quoted() { sed 's/[][*?\\]/\\&/g' <<<"$1"; }

# The launcher's single-copy rule: a launcher already running holds its mutex's lock.
launcher_lock_holders() {
  local folder lock
  folder=${XDG_RUNTIME_DIR:-}
  [ -n "$folder" ] && [ -d "$folder" ] || folder=/tmp/bx-$(id -u)
  lock="$folder/mutex-$launcher_mutex.lock"
  # One look over every open file, not a program started per file: /proc/<pid>/fd/<n>.
  { find /proc/[0-9]*/fd -maxdepth 1 -lname "$(glob_quoted "$lock")" 2>/dev/null || true; } |
    cut -d/ -f3 | sort -u | tr '\n' ' '
}

# The played road waits on the game's own account of each control it gives, which the
# game writes with its debug output.
if [ "$play" = 1 ]; then export BX_DEBUG_OUTPUT=1; fi
launcher_pid=$(cd "$game" && start_program "$game/launcher.out" ./BXLauncher.exe)
# The launcher is up once its window is; a launcher that ends first says why.
launcher_window=""
for _ in $(seq 1200); do
  launcher_window=$(xdotool search --all --onlyvisible --pid "$launcher_pid" --name '^Brallox Launcher$' 2>/dev/null | head -n 1) || true
  [ -n "$launcher_window" ] && break
  running "$launcher_pid" || break
  sleep 0.1
done
if [ -z "$launcher_window" ]; then
  holders=$(launcher_lock_holders)
  if ! running "$launcher_pid" && [ -n "$holders" ]; then
    fail "BXLauncher.exe ended at once: another launcher is running (process ${holders% }); only one runs at a time"
  fi
  fail "BXLauncher.exe shows no window on DISPLAY=$DISPLAY; its log: $game/BXLauncher.log"
fi
for pid in "$gameservers_pid" "$standin_pid" ${xvfb_pid:+"$xvfb_pid"}; do
  running "$pid" || fail "$(describe "$pid") ended; see the logs in $game"
done

cat <<EOF

Started (each a process of this run; logs in $game):
  stand-in file and account server (process $standin_pid, log $game/standin.log)
$(sed -n 's/^\(file server\|account server\): */    \1: /p' "$game/standin.log")
  stand-in game servers (process $gameservers_pid, log $game/gameservers.log)
$(sed 's/^/    /' "$game/gameservers.log")
  BXLauncher.exe (process $launcher_pid, log $game/BXLauncher.log, window $launcher_window)
    settings: $game/BXLauncher.ini
  display $DISPLAY$display_note

Log in with the demo account:
$(sed -n 's/^account: */  /p' "$game/standin.log")
Choosing a character ends the launcher, which then starts Brallox.exe in $game with the
character's name and login key; the game logs to $game/Brallox.log and connects to
$login_target.

Stop everything with:
  bash scripts/run.sh${game:+ --folder $game} stop
EOF

[ "$play" = 1 ] || exit 0

# The returning player's road, played through the launcher and the game with real input
# events; then the run stops, and the summary is the last line.
shots="$game/screens"
rm -rf "$shots"
mkdir -p "$shots"
echo
echo "Playing the returning player's road, $matches match(es) (pictures into $shots):"
played=0
python3 scripts/road.py --bin "$bin" --game "$game" --launcher "$launcher_pid" --shots "$shots" \
  --summary "$game/play.summary" --matches "$matches" || played=$?
stop_started
cat "$game/play.summary"
exit "$played"
