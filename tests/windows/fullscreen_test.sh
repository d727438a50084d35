#!/usr/bin/env bash
# The zip's program started as composed, full screen, under Wine on a
# virtual X server whose screen is 640x480 at 16 bits (run it under xvfb-run
# with such a screen): the display switch is granted, the window covers the
# screen from its corner, and the scripted stop ends the show with exit 0.
#   fullscreen_test.sh WINE_RUN ZIP
set -euo pipefail
wine_run=${1:?usage: fullscreen_test.sh WINE_RUN ZIP}
zip=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unzip -q "$zip"
# A Wine session of this display's own (the test runs alone).
"$wine_run" --new-session
"$wine_run" sorvanel-*-windows-x64/sorvanel.exe --seconds 6 >out.log 2>err.log &
pid=$!
window=""
for _ in $(seq 1 100); do
  window=$(xdotool search --onlyvisible --name '^Sorvanel$' 2>/dev/null | head -n 1) && [[ -n $window ]] && break
  sleep 0.05
done
[[ -n $window ]] || { echo "FAIL: no visible window titled Sorvanel"; exit 1; }
# The window opens, then the switch makes it cover the screen.
for _ in $(seq 1 100); do
  geometry=$(xdotool getwindowgeometry "$window" | tr '\n' ' ')
  [[ "$geometry" == *"Position: 0,0"*"Geometry: 640x480"* ]] && break
  sleep 0.05
done
status=0
wait "$pid" || status=$?
[[ "$geometry" == *"Position: 0,0"*"Geometry: 640x480"* ]] || { echo "FAIL: the window does not cover the screen: $geometry"; exit 1; }
[[ $status == 0 ]] || { echo "FAIL: exit status $status"; grep -v ALSA err.log; exit 1; }
! grep -q "cannot be switched" err.log || { echo "FAIL: the switch was refused"; exit 1; }
echo "ok: full screen at 640x480x16 ($geometry), exit 0"
