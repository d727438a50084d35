#!/usr/bin/env bash
# The default full-screen start on a display without a 640x480 mode (run it
# under a 1024x768 virtual X server): the program shows the full-screen error
# box instead of playing in a patch of a larger mode, does not start the
# show, exits non-zero once the box is closed, and suggests --windowed.
# usage: fullscreen_refused_test.sh SORVANEL DATA.XBQ
set -euo pipefail
sorvanel=$(realpath "$1")
pack=$(realpath "$2")
source "$(dirname "$0")/program_folder.sh"
source "$(dirname "$0")/close_box.sh"

"$sorvanel" >"$work/out.log" 2>"$work/err.log" &
pid=$!
# The message box is a window of its own, titled with its caption (a UTF-8
# title, which a search by name does not see: every window's name is read).
find_box() {
  for window in $(xdotool search --onlyvisible --classname '.*' 2>/dev/null); do
    if [[ "$(xdotool getwindowname "$window" 2>/dev/null)" == "QORGL" ]]; then
      echo "$window"
      return 0
    fi
  done
  return 1
}
box=""
for _ in $(seq 1 300); do
  box=$(find_box) && break
  kill -0 "$pid" 2>/dev/null || fail "ended without showing the message box"
  sleep 0.1
done
[[ -n "$box" ]] || fail "no message box titled QORGL"
# Its OK button takes the Return key, as a user would press it.
if ! close_box "$box" "$pid"; then
  kill -9 "$pid"
  fail "still running after Return was pressed five times in ten seconds"
fi
status=0
wait "$pid" || status=$?
[[ $status -ne 0 ]] || fail "exit status 0"
grep -qF "QORGL: Error initializing fullscreen mode. Mode may not be supported!" "$work/err.log" ||
  fail "no full-screen message on standard error"
grep -qF -- "--windowed" "$work/err.log" || fail "no hint to play --windowed"
echo "a full screen that cannot be had is refused with a message: ok (exit $status)"
