#!/usr/bin/env bash
# Runs a Windows program under Wine, as CMake's cross-compiling emulator runs
# the tests: a Wine prefix of its own (SORVANEL_WINEPREFIX, by default
# build-windows/wine beside this script's repository), no Wine debug output,
# and the exit status of the program. Programs that open a window or a GL
# context need DISPLAY: ctest runs the GL tests under xvfb-run.
#   wine-run.sh PROGRAM.exe [ARGUMENTS...]
#   wine-run.sh --new-session   ends the prefix's Wine session (its server and
#                               desktop process), so that the next program
#                               begins one on the current DISPLAY: Wine
#                               answers display modes for the display its
#                               session began on
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX=${SORVANEL_WINEPREFIX:-$root/build-windows/wine}
export WINEDEBUG=-all
# No dialog offering to install Mono or Gecko, no menu entries on the host.
# A program that crashes ends with its fault rather than waiting in the debugger.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d;winedbg.exe=d${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  mkdir -p "$WINEPREFIX"
  # Made once; two tests starting together wait for the one making it.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  [[ -f "$WINEPREFIX/system.reg" ]] || { wineboot --init >/dev/null 2>&1; wineserver --wait; }
  flock -u 9
fi
if [[ "${1:-}" == --new-session ]]; then
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  exit 0
fi
exec wine "$@"
