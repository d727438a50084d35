#!/usr/bin/env bash
# Builds the bench preset and prints every speed figure beside its reference,
# measured side by side in one run: the MP3 decoder in memory against
# libmpg123's fastest decoder, mp3dec against the mpg123 program, the
# unpacker in memory against libbz2, xbq extract against bzip2 -dc, the
# demo's start to exit and to its first frame, and the windowed demo's end
# after Escape or a close request (under Xvfb, when xvfb-run and xdotool are
# installed). Each figure is the median of REPEATS runs (default 5);
# whole-process figures are processor time (user + system) on one core, which
# other work on the machine disturbs far less than wall time (shown beside).
# The load average before and after is printed: on a busy machine the figures
# scatter more.
#
# usage: scripts/bench.sh [REPEATS]
set -euo pipefail
cd "$(dirname "$0")/.."
repeats=${1:-5}
core=$(($(nproc) - 1))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)" >/dev/null
bin=$PWD/build-bench/bin

row() { # measure, ours, reference, unit
  awk -v m="$1" -v o="$2" -v r="$3" -v u="$4" \
    'BEGIN { printf "| %-44s | %9.2f %s | %9.2f %s | %5.2f |\n", m, o, u, r, u, (r > 0 ? o / r : 0) }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# Processor seconds (user + system) and wall seconds of one run, on one core
# (timedFree: on all cores, for the demo with its driver's threads). timedRuns
# times RUNS runs together and records their mean, for commands too short for
# the kernel's accounting of one run.
timed() { # out-file, command...
  timedRuns "$1" 1 "${@:2}"
}
timedRuns() { # out-file, runs, command...
  local out=$1 runs=$2
  shift 2
  local TIMEFORMAT='%U %S %R'
  { time for ((i = 0; i < runs; ++i)); do taskset -c "$core" "$@" >/dev/null 2>&1; done; } 2>&1 |
    awk -v n="$runs" '{ print $1 / n, $2 / n, $3 / n }' >>"$out"
}
timedFree() { # out-file, command...
  local out=$1
  shift
  local TIMEFORMAT='%U %S %R'
  { time "$@" >/dev/null 2>&1; } 2>>"$out"
}

# Median processor and wall milliseconds of the runs in a timing file.
cpuMs() { awk '{ print 1000 * ($1 + $2) }' "$1" | median; }
wallMs() { awk '{ print 1000 * $3 }' "$1" | median; }

# Google Benchmark medians (CPU time, ms) by benchmark name prefix.
benchMedians() { # binary, output csv
  taskset -c "$core" "$1" --benchmark_repetitions="$repeats" --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | grep '_median' >"$2"
}
pick() { # csv, name prefix -> cpu ms
  awk -F, -v n="$2" 'index($1, "\"" n) == 1 {
    t = $4; u = $5; gsub(/"/, "", u)
    if (u == "ns") t /= 1e6; else if (u == "us") t /= 1e3; else if (u == "s") t *= 1e3
    print t; exit }' "$1"
}

echo
echo "| measure | ours | reference | ratio |"
echo "| --- | --- | --- | --- |"

benchMedians "$bin/mp3_bench" "$work/mp3.csv"
for stream in 44k_128kbps 44k_320kbps 22k_mpeg2_64; do
  row "mp3_bench $stream (libmpg123 fastest)" "$(pick "$work/mp3.csv" "ours/$stream")" \
    "$(pick "$work/mp3.csv" "mpg123_fastest/$stream")" ms
done

# A 48-second stereo track at 128 kbit/s: a tone over pink noise.
ffmpeg -hide_banner -loglevel error -y -f lavfi \
  -i "sine=frequency=220:duration=48,volume=0.3[a];anoisesrc=duration=48:color=pink:amplitude=0.2[b];[a][b]amix=inputs=2,aformat=channel_layouts=stereo" \
  -ar 44100 -ac 2 -c:a libmp3lame -b:a 128k "$work/track.mp3"
for _ in $(seq "$repeats"); do
  timedRuns "$work/mp3dec.t" 10 "$bin/mp3dec" "$work/track.mp3" -
  timedRuns "$work/mpg123.t" 10 mpg123 -q -s "$work/track.mp3"
done
row "mp3dec IN - (mpg123 -s IN), 48 s, processor" "$(cpuMs "$work/mp3dec.t")" "$(cpuMs "$work/mpg123.t")" ms
row "  the same, wall" "$(wallMs "$work/mp3dec.t")" "$(wallMs "$work/mpg123.t")" ms

benchMedians "$bin/pack_bench" "$work/pack.csv"
for corpus in text binary jpeg; do
  row "pack_bench $corpus (libbz2)" "$(pick "$work/pack.csv" "pack/$corpus")" \
    "$(pick "$work/pack.csv" "libbz2/$corpus")" ms
done

# 24 MB of C headers as one pack entry and as a .bz2 file, both at level 9.
find /usr/include -name '*.h' -type f -print0 | sort -z | xargs -0 cat 2>/dev/null | head -c 25165824 >"$work/text" || true
bzip2 -9 -k "$work/text"
"$bin/xbq" create "$work/text.xbq" "$work/text" >/dev/null
for _ in $(seq "$repeats"); do
  rm -rf "$work/out" && mkdir "$work/out"
  timed "$work/xbq.t" "$bin/xbq" extract "$work/text.xbq" "$work/out"
  rm -f "$work/out/text"
  timed "$work/bzip2.t" sh -c "bzip2 -dc '$work/text.bz2' >'$work/out/text'"
done
row "xbq extract, 24 MB text (bzip2 -dc), processor" "$(cpuMs "$work/xbq.t")" "$(cpuMs "$work/bzip2.t")" ms
row "  the same, wall" "$(wallMs "$work/xbq.t")" "$(wallMs "$work/bzip2.t")" ms

# Start to exit of the demo with one frame, and start to its first frame
# (the time a preloaded probe sees the first present); the references are
# the 0.4 s and 0.3 s aims.
for _ in $(seq "$repeats"); do
  (cd build-bench && timedFree "$work/start.t" "$bin/sorvanel" --headless --frames 1)
  started=$EPOCHREALTIME
  shown=$(cd build-bench && LD_PRELOAD="$bin/first_frame_probe.so" "$bin/sorvanel" --headless --frames 1 2>&1 >/dev/null |
    awk '/^first-frame / { print $2 }')
  [[ -n $shown ]] && awk -v from="$started" -v to="$shown" 'BEGIN { print 1000 * (to - from) }' >>"$work/first.t"
done
row "sorvanel --headless --frames 1, wall (aim)" "$(wallMs "$work/start.t")" 400 ms
row "  the same, processor" "$(cpuMs "$work/start.t")" 400 ms
[[ -s $work/first.t ]] && row "  start to first frame, wall (aim)" "$(median <"$work/first.t")" 300 ms

# Escape and the window's close request to the end of the windowed program,
# under a virtual X server; the reference is the 0.1 s aim.
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
  for how in escape close; do
    (cd build-bench && xvfb-run -a -s "-screen 0 1024x768x24" "$PWD/../bench/startup/stop_latency.sh" \
      "$bin/sorvanel" "$bin/bench_xclose" "$how" "$repeats" >"$work/$how.t")
  done
  row "windowed, Escape to exit (aim)" "$(median <"$work/escape.t")" 100 ms
  row "windowed, close request to exit (aim)" "$(median <"$work/close.t")" 100 ms
fi

echo
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
