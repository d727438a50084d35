#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build
# first, then the whole suite again under AddressSanitizer and UBSan, then the
# tests that run threads (label "threads") under ThreadSanitizer. The release
# build also builds the benchmarks, without running them, so that they cannot
# go stale. Last it builds the web edition and plays it in Chromium and
# Firefox (tests/web/).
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
