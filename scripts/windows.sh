#!/usr/bin/env bash
# Cross-builds the Windows edition (64-bit, MinGW-w64) into build-windows/ and
# makes build-windows/sorvanel-VERSION-windows-x64.zip: sorvanel.exe, the
# tools that need no display (xbq.exe, mp3dec.exe, lwinfo.exe), DATA.XBQ
# (built natively, as scripts/play.sh builds it), the fonts, the README and
# the licence texts.
#   scripts/windows.sh         build and make the zip
#   scripts/windows.sh --test  the same, then build the tests and run them
#                              under Wine (GL ones on a virtual X server)
# libopenmpt, FreeType and libbz2 are compiled for Windows from Debian's
# source packages, fetched once through apt-get into build-windows/debian-src/
# from the machine's own apt sources (scripts/lib/debian-source.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

run_tests=false
case "${1:-}" in
  "") ;;
  --test) run_tests=true ;;
  *)
    echo "usage: windows.sh [--test]" >&2
    exit 2
    ;;
esac

scripts/install-deps.sh windows
jobs=${SORVANEL_JOBS:-$(nproc)}
build=$root/build-windows

src=$build/debian-src
. scripts/lib/debian-source.sh
debian_source_init "$src"
debian_source libopenmpt-dev libopenmpt
debian_source libfreetype-dev freetype
debian_source libbz2-dev bzip2

# DATA.XBQ, from the native build; a build/ configured already (the release
# build of scripts/test.sh) is used as it is. The tests compare with the
# native programs and look at windows through its X helpers.
if $run_tests; then
  grep -q "SORVANEL_TESTS:BOOL=ON" build/CMakeCache.txt 2>/dev/null || cmake --preset release >/dev/null
  cmake --build build -j "$jobs" --target content_files sorvanel xbq mp3dec lwinfo xgrab xclose
else
  [[ -f build/CMakeCache.txt ]] || cmake --preset play >/dev/null
  cmake --build build -j "$jobs" --target content_files
fi

cmake --preset windows -DSORVANEL_LIBOPENMPT_SOURCE="$src/libopenmpt" -DSORVANEL_FREETYPE_SOURCE="$src/freetype" \
  -DSORVANEL_BZIP2_SOURCE="$src/bzip2" -DSORVANEL_WINDOWS_PACK="$root/build/DATA.XBQ" \
  -DSORVANEL_NATIVE_BUILD="$root/build" >/dev/null
cmake --build --preset windows -j "$jobs" --target windows_zip
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip=$build/sorvanel-$version-windows-x64.zip
echo "windows: made $zip ($(du -h "$zip" | cut -f1))"

if $run_tests; then
  cmake --build --preset windows -j "$jobs"
  # The GL tests draw through Wine's opengl32, which needs an X display. Now
  # and then a program under Wine fails to start, or hangs, while another
  # joins or leaves the Wine session: a failed test is run once more.
  xvfb-run -a -n 160 -s "-screen 0 1024x768x24" ctest --preset windows -j "${SORVANEL_TEST_JOBS:-2}" \
    --repeat until-pass:2
fi
