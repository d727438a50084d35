#!/usr/bin/env bash
# Run under a virtual X server by scripts/bench.sh: starts the windowed demo
# RUNS times, lets it play into the story intro, asks it to stop (Escape, or
# the window's close request) and prints the milliseconds from the request
# to the end of the process, one line per run. The key press comes from an
# xdotool already running, so its start-up is not counted; the close request
# from XCLOSE, whose start (a few milliseconds) is.
# usage: stop_latency.sh SORVANEL XCLOSE escape|close RUNS
set -euo pipefail
sorvanel=$1 xclose=$2 how=$3 runs=$4
for ((run = 0; run < runs; ++run)); do
  "$sorvanel" --windowed >/dev/null 2>&1 &
  pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Sorvanel$' | head -n 1)
  xdotool windowfocus --sync "$window"
  coproc keys { xdotool -; }
  sleep 2
  start=${EPOCHREALTIME/./}
  if [[ $how == escape ]]; then
    echo "key Escape" >&"${keys[1]}"
  else
    "$xclose" Sorvanel
  fi
  wait "$pid" || true
  end=${EPOCHREALTIME/./}
  exec {keys[1]}>&-
  wait "$keys_PID" 2>/dev/null || true
  echo $(((end - start) / 1000))
done
