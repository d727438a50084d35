#!/usr/bin/env bash
# SIGTERM and Ctrl+C (SIGINT) end the program promptly whatever it is doing:
# while it plays headless, and while the full-screen error box is shown (run
# it under a 1024x768 virtual X server, where the 640x480 mode is refused and
# the box waits for a click). The program ends by the signal itself, so the
# shell reports 128 + its number: 143 for SIGTERM, 130 for SIGINT.
# usage: stop_signal_test.sh SORVANEL DATA.XBQ
set -euo pipefail
# Job control: background jobs of a script otherwise start with SIGINT ignored.
set -m
sorvanel=$(realpath "$1")
pack=$(realpath "$2")
source "$(dirname "$0")/program_folder.sh"

# Waits up to `tenths` tenths of a second for the program to end, then checks
# its exit status; prints how long it took.
expect_end_by() {
  local pid=$1 name=$2 tenths=$3 expected=$4 started=$5
  for _ in $(seq 1 "$tenths"); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
    fail "still running $((tenths / 10)) s after $name"
  fi
  local status=0
  wait "$pid" || status=$?
  [[ $status -eq $expected ]] || fail "exit status $status after $name, not $expected"
  echo "$name: ended with status $status after $(((($(date +%s%N) - started) / 1000000))) ms"
}

find_box() {
  for window in $(xdotool search --onlyvisible --classname '.*' 2>/dev/null); do
    if [[ "$(xdotool getwindowname "$window" 2>/dev/null)" == "QORGL" ]]; then
      return 0
    fi
  done
  return 1
}

# Playing headless: the show stops as Escape would stop it, and the process
# then ends by the signal.
"$sorvanel" --headless >"$work/headless.log" 2>&1 &
pid=$!
sleep 3
kill -0 "$pid" 2>/dev/null || fail "the headless show ended by itself"
started=$(date +%s%N)
kill -INT "$pid"
expect_end_by "$pid" "SIGINT while playing headless" 50 130 "$started"

# The full-screen error box, which holds the render thread until closed.
for signal in TERM INT; do
  "$sorvanel" >"$work/box-$signal.log" 2>&1 &
  pid=$!
  shown=""
  for _ in $(seq 1 300); do
    find_box && shown=yes && break
    kill -0 "$pid" 2>/dev/null || fail "ended without showing the message box"
    sleep 0.1
  done
  [[ -n "$shown" ]] || fail "no message box titled QORGL"
  started=$(date +%s%N)
  kill "-$signal" "$pid"
  expected=$((128 + $(kill -l "$signal")))
  expect_end_by "$pid" "SIG$signal while the error box is shown" 50 "$expected" "$started"
done
