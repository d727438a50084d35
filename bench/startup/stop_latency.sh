#!/usr/bin/env bash
# Run under a virtual X server by scripts/bench.sh: starts the windowed demo
# RUNS times, lets it play into the story intro, asks it to stop (Escape, or
# the window's close request) and prints the milliseconds from the request
# to the end of the process, one line per run.
# usage: stop_latency.sh SORVANEL XCLOSE escape|close RUNS
set -euo pipefail
sorvanel=$1 xclose=$2 how=$3 runs=$4
for ((run = 0; run < runs; ++run)); do
  "$sorvanel" --windowed >/dev/null 2>&1 &
  pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Sorvanel$' | head -n 1)
  sleep 2
  if [[ $how == escape ]]; then
    xdotool windowfocus --sync "$window"
    start=${EPOCHREALTIME/./}
    xdotool key Escape
  else
    start=${EPOCHREALTIME/./}
    "$xclose" Sorvanel
  fi
  wait "$pid" || true
  end=${EPOCHREALTIME/./}
  echo $(((end - start) / 1000))
done
