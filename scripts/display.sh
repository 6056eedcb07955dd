# Sourced by scripts/test.sh. use_display points DISPLAY at a virtual display, started by
# the first call (its process in display_pid, its number and words in display_folder). A
# display server that ends, or names no display within display_wait tenths of a second,
# fails the call with the server's own words.
display_wait=${display_wait:-600}

display_alive() {
  local state
  state=$(sed -n 's/.*) \(.\).*/\1/p' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}

use_display() {
  [ -z "$display_pid" ] || return 0
  local number="$display_folder/display.number" log="$display_folder/display.log"
  rm -f "$number"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$number" 2>"$log" &
  display_pid=$!
  local tenths
  for ((tenths = 0; tenths < display_wait; tenths++)); do
    [ -s "$number" ] && break
    if ! display_alive "$display_pid"; then
      display_pid=""
      echo "the virtual display ended before it named its number: $(cat "$log")" >&2
      return 1
    fi
    sleep 0.1
  done
  if [ ! -s "$number" ]; then
    echo "the virtual display named no number within $((display_wait / 10)) seconds: $(cat "$log")" >&2
    return 1
  fi
  export DISPLAY=":$(cat "$number")"
}
