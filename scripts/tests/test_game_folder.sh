#!/usr/bin/env bash
# The game folder stands alone: installed, then moved elsewhere (the build tree's copy
# of the libraries out of reach), the game program there loads every library of the
# system from the moved folder, runs under its own name and hands over to the launcher
# beside it as it does when started without a character.
#
#   bash scripts/tests/test_game_folder.sh <build tree>
set -euo pipefail
build=$(cd "${1:?usage: test_game_folder.sh <build tree>}" && pwd)
work=$(mktemp -d /tmp/bx-game-folder-test.XXXXXX)
game_pid=""
cleanup() {
  if [ -n "$game_pid" ]; then kill -CONT "$game_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.txt; do [ -f "$log" ] && { echo "== $log"; tail -n 30 "$log"; }; done >&2
  exit 1
}

cmake --install "$build" --prefix "$work/installed" --component game >"$work/install.txt"
mv "$work/installed" "$work/moved"
folder="$work/moved"
# A launcher that notes it was started, in place of the real one.
printf '#!/bin/sh\necho started > launcher-started.txt\n' >"$folder/BXLauncher.exe"
chmod +x "$folder/BXLauncher.exe"

# The loader names each library it loads; the program runs on, waits its moment and
# starts the launcher. Once it has started itself again with its heap's setting, the
# process is still found by its program's name.
(cd "$folder" && exec env -u LD_LIBRARY_PATH -u GLIBC_TUNABLES LD_DEBUG=libs ./Brallox.exe >"$work/game.txt" 2>&1) &
game_pid=$!
restarted() { grep -qzx 'GLIBC_TUNABLES=glibc.malloc.hugetlb=1' "/proc/$game_pid/environ" 2>/dev/null; }
for _ in $(seq 600); do
  restarted && break
  sleep 0.1
done
restarted || fail "the game program did not start itself again with its heap's setting"
# Held still while it is looked for, so it cannot end in between.
kill -STOP "$game_pid"
ps -C Brallox.exe -o pid= | grep -qw "$game_pid" || fail "ps -C Brallox.exe does not find the game (named $(cat "/proc/$game_pid/comm"))"
pgrep -x Brallox.exe | grep -qx "$game_pid" || fail "pgrep does not find the game by its name"
kill -CONT "$game_pid"
wait "$game_pid" || fail "the game program in the moved folder did not run"
for library in libkz.so libkzfile.so libvyr.so libwinsock.so libdsound.so; do
  grep -q "calling init: $folder/$library\$" "$work/game.txt" || fail "$library was not loaded from the moved folder"
done
if grep -q "calling init: $build/" "$work/game.txt"; then fail "a library was loaded from the build tree"; fi
for _ in $(seq 600); do
  [ -f "$folder/launcher-started.txt" ] && break
  sleep 0.1
done
[ -f "$folder/launcher-started.txt" ] || fail "the game did not start the launcher beside it"
echo "PASS"
