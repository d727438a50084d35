#!/usr/bin/env bash
# The windowed program under a virtual X server: its window is titled
# "Sorvanel", a real Escape key press ends it at once with exit 0, and so
# does the window's close request. SWITCH, when given, goes to the program
# (--gl=es: the window's GL context is OpenGL ES 3 and our GL draws).
# usage: windowed_test.sh SORVANEL XCLOSE DATA.XBQ [SWITCH]
set -euo pipefail
sorvanel=$(realpath "$1")
xclose=$(realpath "$2")
pack=$(realpath "$3")
switches=()
[[ -n ${4:-} ]] && switches=("${4%%=*}" "${4#*=}")
source "$(dirname "$0")/program_folder.sh"

start_demo() {
  "$sorvanel" --windowed "${switches[@]}" >"$work/out.log" 2>&1 &
  pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Sorvanel$' | head -n 1) ||
    fail "no visible window named Sorvanel"
  [[ "$(xdotool getwindowname "$window")" == "Sorvanel" ]] || fail "window title"
  geometry=$(xdotool getwindowgeometry "$window")
  [[ "$geometry" == *"Geometry: 640x480"* ]] || fail "client area is not 640x480: $geometry"
  sleep "${SORVANEL_SETTLE_SECONDS:-3}"  # let the content load and a few frames run
}

# Waits for the program to end and checks its exit code. A user sees it go
# within a second; the three seconds allowed here hold on a loaded machine,
# and a sanitizer build, slow to shut down, gets SORVANEL_EXIT_SECONDS. Either
# tells a program that ends on the request from one that plays on (the show
# runs for minutes).
expect_prompt_exit() {
  local what=$1 seconds=${SORVANEL_EXIT_SECONDS:-3}
  [[ "$seconds" =~ ^[0-9]+$ ]] || fail "SORVANEL_EXIT_SECONDS is not a whole number of seconds: $seconds"
  local deadline=$((${EPOCHREALTIME/./} + seconds * 1000000))
  while ((${EPOCHREALTIME/./} < deadline)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" || fail "$what: exit code $?"
      return 0
    fi
    sleep 0.01
  done
  kill -9 "$pid" 2>/dev/null || true
  fail "$what: still running $seconds seconds later"
}

start_demo
xdotool windowfocus --sync "$window"
xdotool key Escape
expect_prompt_exit "Escape"
echo "Escape ends the demo: ok"

start_demo
"$xclose" Sorvanel
expect_prompt_exit "close request"
echo "closing the window ends the demo: ok"
