#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build
# first, then the whole suite again under AddressSanitizer and UBSan, then the
# tests that run threads (label "threads") under ThreadSanitizer. Where the
# web edition's packages are installed (scripts/install-deps.sh web), the
# web edition is built and its browser test runs last.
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

if command -v emcc >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1; then
  echo "== web =="
  scripts/web.sh
  node --test tests/web/
fi
