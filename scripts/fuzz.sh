#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset: clang, ASan/UBSan, every library
# instrumented) and runs them one after another for SECONDS each (default
# 60), starting from the seeds in fuzz/NAME/seeds and the test data that fits
# the target. Each input has a time limit, so that one that loads slowly is a
# finding like a crash or a leak. Prints executions and coverage per target
# and exits non-zero when any target found something; the input is left in
# build-fuzz/fuzz-runs/NAME/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS]   (run time per target, default 60)" >&2
  exit 2
fi
input_limit=2  # seconds any one input may take
timeout_status=70

targets=(mp3 object pack_reader picture scene unpacker)
declare -A test_data_seeds=([object]="tests/data/lightwave/lwo2 tests/data/lightwave/lwo3 tests/data/lightwave/lwob"
  [scene]=tests/data/lightwave/lws)

scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

runs=build-fuzz/fuzz-runs
found=()
for target in "${targets[@]}"; do
  dir=$runs/$target
  mkdir -p "$dir/corpus"
  seeds=(fuzz/$target/seeds)
  # shellcheck disable=SC2206 # a list of folders without spaces
  [[ -n ${test_data_seeds[$target]:-} ]] && seeds+=(${test_data_seeds[$target]})
  status=0
  build-fuzz/bin/fuzz_"$target" -max_total_time="$seconds" -timeout="$input_limit" -timeout_exitcode="$timeout_status" -print_final_stats=1 \
    -artifact_prefix="$dir/" "$dir/corpus" "${seeds[@]}" >"$dir/log" 2>&1 || status=$?
  runs_done=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log")
  coverage=$(grep -ao 'cov: [0-9]* ft: [0-9]*' "$dir/log" | tail -n 1)
  printf '%-12s %10s runs %7s/s  %s\n' "$target" "${runs_done:-?}" "${rate:-?}" "${coverage:-no coverage}"
  # A busy machine can stall one input past the limit: a timeout counts
  # only when the input is slow again on its own.
  if [[ $status -eq $timeout_status ]] &&
    build-fuzz/bin/fuzz_"$target" -timeout="$input_limit" "$dir"/timeout-* >/dev/null 2>&1; then
    echo "  stopped on a timeout that does not recur alone (machine busy?)" >&2
    rm -f "$dir"/timeout-*
  elif [[ $status -ne 0 ]]; then
    found+=("$target")
    echo "  finding (exit $status), log $dir/log:" >&2
    grep -aE '^==[0-9]+==|SUMMARY|Test unit written to|ALARM|Slowest unit' "$dir/log" | head -n 8 | sed 's/^/    /' >&2
  fi
done

if [[ ${#found[@]} -ne 0 ]]; then
  echo "fuzz: findings in ${found[*]}" >&2
  exit 1
fi
echo "fuzz: no findings"
