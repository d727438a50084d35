#!/usr/bin/env bash
# Builds the web edition into build-web/: the page, the program as
# WebAssembly with its script and thread worker, the sound worklet and
# DATA.XBQ (built natively, as scripts/play.sh builds it).
#   scripts/web.sh                 build
#   scripts/web.sh --serve [PORT]  build, then serve build-web/ on 127.0.0.1
#                                  (default port 8000) and print the address
# libopenmpt and FreeType are compiled for the web from Debian's source
# packages, fetched once through apt-get into build-wasm/debian-src/ from the
# machine's own apt sources (scripts/lib/debian-source.sh; the system's apt
# configuration is left as it is).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

serve=false
port=8000
if [[ "${1:-}" == "--serve" ]]; then
  serve=true
  [[ -n "${2:-}" ]] && port=$2
elif [[ -n "${1:-}" ]]; then
  echo "usage: web.sh [--serve [PORT]]" >&2
  exit 2
fi

scripts/install-deps.sh web
jobs=${SORVANEL_JOBS:-$(nproc)}
# emscripten finds its JavaScript parser through Node's module path; a Node.js
# other than Debian's does not look in Debian's folder by itself.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

# The C and C++ libraries the web edition compiles from source: Debian's own
# source packages of the versions installed natively, patches applied.
src=$root/build-wasm/debian-src
. scripts/lib/debian-source.sh
debian_source_init "$src"
debian_source libopenmpt-dev libopenmpt
debian_source libfreetype-dev freetype

# DATA.XBQ, from the native build; a build/ configured already (the release
# build of scripts/test.sh) is used as it is.
[[ -f build/CMakeCache.txt ]] || cmake --preset play >/dev/null
cmake --build build -j "$jobs" --target content_files

emcmake cmake --preset web -DSORVANEL_LIBOPENMPT_SOURCE="$src/libopenmpt" -DSORVANEL_FREETYPE_SOURCE="$src/freetype" \
  -DSORVANEL_WEB_PACK="$root/build/DATA.XBQ" >/dev/null
emmake cmake --build --preset web -j "$jobs"
echo "web: built into build-web/ ($(du -sh build-web | cut -f1))"

if $serve; then
  exec python3 scripts/web_serve.py build-web "$port"
fi
