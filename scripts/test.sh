#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build
# first, then the whole suite again under AddressSanitizer and UBSan, then the
# tests that run threads (label "threads") under ThreadSanitizer. Then it
# builds the benchmarks (bench preset) without running them, so that they
# cannot go stale. Where the web edition's packages are installed
# (scripts/install-deps.sh web), the web edition is built and its browser
# test runs last; not in CI (CI=true) for now: building libopenmpt for the
# web and playing the show in a software-rendered browser add about half an
# hour to CI's budget.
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
echo "== bench (build only) =="
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs"

if [[ "${CI:-}" != true ]] && command -v emcc >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1; then
  echo "== web =="
  scripts/web.sh
  node --test tests/web/
fi
