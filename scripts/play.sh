#!/usr/bin/env bash
# Installs what is missing, builds the demo and its content, and plays it:
# full screen on a desktop, or - where there is no display - a headless
# capture to build/sorvanel.mp4. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
cd build
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec ./bin/sorvanel --desktop "$@"
fi
echo "play: no display; capturing the demo headless to build/sorvanel.mp4"
exec ./bin/sorvanel --capture sorvanel.mp4 --seconds "${SORVANEL_SECONDS:-270}" "$@"
