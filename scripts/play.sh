#!/usr/bin/env bash
# Installs what playing needs, builds the demo, its tools and its content,
# and plays it: full screen on a desktop, or - where there is no display - a
# headless capture to build/sorvanel.mp4. Extra arguments go to the program.
# The tests are left to scripts/test.sh, which shares build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh play
cmake --preset play >/dev/null
cmake --build --preset play -j "$(nproc)"
cd build
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec ./bin/sorvanel --desktop "$@"
fi
echo "play: no display; capturing the demo headless to build/sorvanel.mp4"
exec ./bin/sorvanel --capture sorvanel.mp4 --seconds "${SORVANEL_SECONDS:-270}" "$@"
