#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build
# first, then the whole suite again under AddressSanitizer and UBSan, then the
# tests that run threads (label "threads") under ThreadSanitizer. The release
# build also builds the benchmarks, without running them, so that they cannot
# go stale. Then it builds the web edition and plays it in Chromium and
# Firefox (tests/web/). Last it cross-builds the Windows edition and runs its
# tests and its zip's program under Wine (scripts/windows.sh --test).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for preset in release asan tsan; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "== web =="
scripts/web.sh
npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
node --test --test-concurrency=2 tests/web/

echo "== windows =="
scripts/windows.sh --test
