#!/usr/bin/env bash
# Installs the Debian packages Sorvanel needs. `install-deps.sh play` takes
# what building and playing the demo needs (the program, the tools, DATA.XBQ,
# the headless capture); `package` adds what scripts/package.sh needs;
# `install-deps.sh web` takes what scripts/web.sh and the web edition's
# browser test need; `install-deps.sh windows` what scripts/windows.sh and
# its tests under Wine need; with no argument, or `all`, everything
# scripts/test.sh runs: the test and benchmark packages, the web and the
# Windows ones. Installs only what
# is missing; safe to run again.
set -euo pipefail

play_packages=(
  # build
  cmake g++ make pkg-config
  # window, GL context, events, audio device, message boxes
  libsdl2-dev libx11-dev
  # OpenGL 1.1 with GLU; offscreen GL (EGL surfaceless on Mesa llvmpipe) for
  # headless runs and GL tests
  libgl-dev libglu1-mesa-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  # OpenGL ES 3, what our own GL 1.x draws on where the driver has none
  libgles-dev
  # pictures; the PNG encoder of captures to a folder (stb_image_write)
  libfreeimage-dev libstb-dev
  # tracker modules; MO3 needs libopenmpt's MP3 and Vorbis decoders
  libopenmpt-dev libmpg123-0 libvorbisfile3
  # bitmap fonts: the rasteriser, and the two faces the program carries
  libfreetype-dev fonts-liberation
  # pack tool compression
  libbz2-dev
  # intro track encoding in the content build
  libmp3lame-dev
  # the headless capture's video encoder
  ffmpeg
)
package_packages=(
  # the .deb: dependencies read from the linked libraries, and its check
  dpkg-dev lintian
)
test_packages=(
  # tests and benchmarks: GoogleTest, Google Benchmark, reference decoders,
  # the windowed end-to-end test
  googletest libgtest-dev libgmock-dev libbenchmark-dev libmpg123-dev mpg123 bzip2
  xvfb xauth xdotool
  # fonts for message boxes on the virtual X server; a font configuration
  # of the font test's own, whose faces would win for "Arial" and "Courier"
  xfonts-base fontconfig fonts-dejavu-core
  # the source format check; the manual pages rendered by the install test
  clang-format man-db
  # the object benchmark's reference importer; libFuzzer targets (fuzz preset)
  libassimp-dev clang libclang-rt-dev
)

web_packages=(
  # the compiler and its JavaScript runtime; dpkg-dev unpacks the source
  # packages of libopenmpt and FreeType, which scripts/web.sh compiles for the web
  emscripten nodejs dpkg-dev python3
  # pictures (stb_image); the fonts the page ships
  libstb-dev fonts-liberation
  # the browsers the web test runs the page in: Chromium headless (WebGL 2 on
  # SwiftShader), Firefox on a virtual X server (WebGL 2 on llvmpipe) with a
  # sound server of the test's own; npm for the test's puppeteer-core
  chromium firefox-esr xvfb pulseaudio npm
)

windows_packages=(
  # the cross-compiler (64-bit, POSIX threads) and its tools; zip for the
  # zip; dpkg-dev unpacks the source packages of libopenmpt, FreeType and
  # bzip2, which scripts/windows.sh compiles for Windows; GoogleTest's source
  # for the tests built for Windows; the headers of stb and of OpenGL ES 3
  g++-mingw-w64-x86-64-posix mingw-w64-tools zip dpkg-dev googletest libstb-dev libgles-dev
  # the fonts the zip ships
  fonts-liberation
  # the tests and the end-to-end run under Wine on a virtual X server
  wine wine64 xvfb xauth xdotool
)

case "${1:-all}" in
  play) packages=("${play_packages[@]}") ;;
  package) packages=("${play_packages[@]}" "${package_packages[@]}") ;;
  all)
    packages=("${play_packages[@]}" "${package_packages[@]}" "${test_packages[@]}" "${web_packages[@]}"
      "${windows_packages[@]}")
    ;;
  web) packages=("${play_packages[@]}" "${web_packages[@]}") ;;
  windows) packages=("${play_packages[@]}" "${windows_packages[@]}") ;;
  *)
    echo "usage: install-deps.sh [play|package|all|web|windows]" >&2
    exit 2
    ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: this system has no apt-get; install these packages by hand:" >&2
  printf '  %s\n' "${packages[@]}" >&2
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  # A Node.js from elsewhere brings its own npm, which Debian's would displace.
  [[ "$p" == npm ]] && command -v npm >/dev/null 2>&1 && continue
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: all packages present"
  exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: not root and no sudo; install as root: ${missing[*]}" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
