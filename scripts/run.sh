#!/usr/bin/env bash
# Builds every deliverable (release), starts the local stand-ins for the launcher's
# file and account servers and for the game's login, game, relay and messenger servers
# on 127.0.0.1 and opens the launcher against them, in a game folder of its own under
# build/ (the launcher makes its data folders where it runs); choosing a character in
# the launcher starts Brallox.exe there.
#
#   bash scripts/run.sh          build, start, and print the demo account
#   bash scripts/run.sh stop     stop what an earlier run started
set -euo pipefail
cd "$(dirname "$0")/.."

game=build/game
bin=build/release/bin

# Stops the processes an earlier run recorded, by their ids only.
stop_started() {
  local pid_file pid
  for pid_file in "$game"/launcher.pid "$game"/standin.pid "$game"/gameservers.pid "$game"/xvfb.pid; do
    [ -f "$pid_file" ] || continue
    pid=$(cat "$pid_file")
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      # A server blocked on its input may not end at once; it is made to.
      for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -KILL "$pid" 2>/dev/null || true
      echo "stopped $(basename "$pid_file" .pid) (process $pid)"
    fi
    rm -f "$pid_file"
  done
  rm -f "$game/gameservers.fifo"
}

if [ "${1:-}" = "stop" ]; then
  stop_started
  exit 0
fi
if [ $# -gt 0 ]; then
  echo "usage: bash scripts/run.sh [stop]" >&2
  exit 2
fi

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBX_TESTS=OFF
cmake --build build/release -j "$(nproc)"

stop_started
mkdir -p "$game"
cp "$bin/BXLauncher.exe" "$bin/BXupdater.exe" "$bin/Brallox.exe" "$game/"
"$bin/datakit" "$game" >/dev/null

# The game's servers: the login server on the game's login port, the others on ports
# it hands out. They serve until their input ends; a FIFO they hold open for reading
# and writing never ends.
rm -f "$game/gameservers.fifo"
mkfifo "$game/gameservers.fifo"
nohup "$bin/standinservers" tools/netserver/scripts 9001 <>"$game/gameservers.fifo" >"$game/gameservers.log" 2>&1 &
echo $! >"$game/gameservers.pid"
for _ in $(seq 100); do
  grep -q '^messenger server' "$game/gameservers.log" 2>/dev/null && break
  kill -0 "$(cat "$game/gameservers.pid")" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '^messenger server' "$game/gameservers.log"; then
  echo "The stand-in game servers did not start:" >&2
  cat "$game/gameservers.log" >&2
  stop_started
  exit 1
fi

# The stand-in lists the game folder's programs with their digests, so the launcher
# finds itself up to date; it writes the launcher's settings for its own addresses.
rm -f "$game/BXLauncher.ini"
nohup "$bin/bxwebstandin" --files "$game" --settings "$game/BXLauncher.ini" >"$game/standin.log" 2>&1 &
echo $! >"$game/standin.pid"
for _ in $(seq 100); do
  grep -q '^ready$' "$game/standin.log" 2>/dev/null && break
  kill -0 "$(cat "$game/standin.pid")" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '^ready$' "$game/standin.log"; then
  echo "The stand-in server did not start:" >&2
  cat "$game/standin.log" >&2
  stop_started
  exit 1
fi

# Without a desktop the launcher gets a virtual display of its own.
display_note=""
if [ -z "${DISPLAY:-}" ]; then
  number=99
  while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
  nohup Xvfb ":$number" -screen 0 1280x1024x24 >"$game/xvfb.log" 2>&1 &
  echo $! >"$game/xvfb.pid"
  export DISPLAY=":$number"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.1; done
  display_note=" on the virtual display $DISPLAY (no desktop was found; run from a desktop session to see it)"
fi

(cd "$game" && exec nohup ./BXLauncher.exe >launcher.log 2>&1) &
echo $! >"$game/launcher.pid"

cat <<EOF

Started:
  stand-in file and account server (process $(cat "$game/standin.pid"), log $game/standin.log)
  stand-in game servers (process $(cat "$game/gameservers.pid"), log $game/gameservers.log)
$(sed 's/^/    /' "$game/gameservers.log")
$(sed -n 's/^\(file server\|account server\):/    \1:/p' "$game/standin.log")
  BXLauncher.exe in $game (process $(cat "$game/launcher.pid"), log $game/launcher.log)${display_note}
    settings: $game/BXLauncher.ini
$([ -f "$game/xvfb.pid" ] && echo "  Xvfb $DISPLAY (process $(cat "$game/xvfb.pid"))")

Log in with the demo account:
$(sed -n 's/^account: */  /p' "$game/standin.log")
Choosing a character ends the launcher, which then starts Brallox.exe in $game with the
character's name and login key; the game connects to the stand-in login server.

Stop everything with:
  bash scripts/run.sh stop
EOF
