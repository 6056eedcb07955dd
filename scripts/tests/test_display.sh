#!/usr/bin/env bash
# The test command's virtual display: one that starts gives its number; one that dies at
# once, or never names a number, fails the call with a message instead of waiting
# forever (stand-in display servers, first in PATH).
#
#   bash scripts/tests/test_display.sh
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/bx-display-test.XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# stand_in <name> <script>: a display server named Xvfb that does what the script says.
stand_in() {
  mkdir -p "$work/$1"
  printf '#!/bin/sh\n%s\n' "$2" >"$work/$1/Xvfb"
  chmod +x "$work/$1/Xvfb"
}
stand_in names 'echo 7 >&3; exec sleep 60'
stand_in dies 'echo "no screens found" >&2; exit 1'
stand_in silent 'exec sleep 60'

# try <stand-in> <bound in tenths>: use_display in a shell of its own; prints DISPLAY, or
# fails with its message.
try() {
  PATH="$work/$1:$PATH" display_folder="$work/$1" display_wait=$2 bash -c '
    set -euo pipefail
    display_pid=""
    source "$0/scripts/display.sh"
    status=0
    use_display || status=$?
    [ -n "$display_pid" ] && kill "$display_pid" 2>/dev/null
    [ "$status" = 0 ] && echo "DISPLAY=$DISPLAY"
    exit "$status"' "$source_dir"
}

[ "$(try names 6000)" = "DISPLAY=:7" ] || fail "a started display was not used"
if try dies 6000 2>"$work/dies.txt"; then fail "a display that died was used"; fi
grep -q "ended before it named its number: no screens found" "$work/dies.txt" || fail "no message for a dead display: $(cat "$work/dies.txt")"
if try silent 30 2>"$work/silent.txt"; then fail "a display that named no number was used"; fi
grep -q "named no number within 3 seconds" "$work/silent.txt" || fail "no message for a silent display: $(cat "$work/silent.txt")"
echo "PASS"
