#!/usr/bin/env bash
# The Windows zip's program under Wine on a virtual X server (run it under
# xvfb-run with a 1024x768 screen), as a user would run it: unpacked from
# the zip and started from another folder, so the pack is the one beside the
# executable.
#  - windowed at 320x240: a window titled "Sorvanel" whose client area is
#    320x240, the intro's text on it at 8 s, Escape ends it with exit 0, and
#    so does the close box;
#  - without the pack and with a damaged entry: the error box with its
#    caption, its text on standard error, exit 1 once the box is closed;
#  - full screen where the display has no 640x480x16 mode: refused with the
#    same box, message and exit status as natively;
#  - a capture to a video without ffmpeg.exe on the path: refused, saying so;
#  - a capture to a folder against the Linux program's capture of the same
#    frames: every file compared, and the PSNR of each part's frame.
#   sorvanel_test.sh WINE_RUN ZIP NATIVE_BIN
set -euo pipefail
source "$(dirname "$0")/../e2e/close_box.sh"
wine_run=${1:?usage: sorvanel_test.sh WINE_RUN ZIP NATIVE_BIN}
zip=$(realpath "$2")
native=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  [[ -f "$work/err.log" ]] && sed 's/^/  stderr: /' "$work/err.log" | grep -v ALSA | tail -5 >&2
  exit 1
}
cd "$work"
unzip -q "$zip"
# A Wine session of this display's own (the test runs alone).
"$wine_run" --new-session
program=$(ls -d "$work"/sorvanel-*-windows-x64)
[[ -f "$program/sorvanel.exe" && -f "$program/DATA.XBQ" ]] || fail "the zip holds no sorvanel.exe with DATA.XBQ"
mkdir elsewhere
cd elsewhere

start() {
  "$wine_run" "$1/sorvanel.exe" "${@:2}" >"$work/out.log" 2>"$work/err.log" &
  pid=$!
}

# Waits up to SECONDS for the program to end and checks its exit status.
expect_exit() {
  local what=$1 status=$2 seconds=$3
  local deadline=$((${EPOCHREALTIME/./} + seconds * 1000000))
  while kill -0 "$pid" 2>/dev/null; do
    if ((${EPOCHREALTIME/./} > deadline)); then
      kill -9 "$pid" 2>/dev/null || true
      fail "$what: still running $seconds seconds later"
    fi
    sleep 0.02
  done
  local got=0
  wait "$pid" || got=$?
  [[ $got == "$status" ]] || fail "$what: exit status $got, not $status"
}

# The visible window titled exactly $1, waiting up to 20 s for it.
find_window() {
  local title=$1
  for _ in $(seq 1 200); do
    for window in $(xdotool search --onlyvisible --classname '.*' 2>/dev/null); do
      [[ "$(xdotool getwindowname "$window" 2>/dev/null)" == "$title" ]] && echo "$window" && return 0
    done
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Mean brightness of rows FROM to TO of a PPM picture.
brightness() {
  python3 - "$1" "$2" "$3" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(b'\n', 3)
width, height = map(int, parts[1].split())
pixels = parts[3]
top, bottom = int(sys.argv[2]), int(sys.argv[3])
rows = pixels[top * width * 3:bottom * width * 3]
print(f"{sum(rows) / max(len(rows), 1):.2f}")
PY
}

start "$program" --windowed --size 320x240
window=$(find_window Sorvanel) || fail "no visible window titled Sorvanel"
geometry=$(xdotool getwindowgeometry "$window")
[[ "$geometry" == *"Geometry: 320x240"* ]] || fail "client area is not 320x240: $geometry"
sleep 8
"$native/xgrab" "$window" >"$work/intro.ppm" || fail "the window cannot be read"
middle=$(brightness "$work/intro.ppm" 100 140)
top=$(brightness "$work/intro.ppm" 0 90)
python3 -c "import sys; sys.exit(0 if $middle > 1.0 and $top < 0.5 else 1)" ||
  fail "no intro text in the window's middle at 8 s (middle $middle, top $top)"
echo "ok: the intro's text at 8 s (mean brightness $middle in the middle rows, $top above)"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key Escape
expect_exit "Escape" 0 10
echo "ok: Escape ends the show with exit 0"

start "$program" --windowed --size 320x240
find_window Sorvanel >/dev/null || fail "no visible window titled Sorvanel"
sleep 2
"$native/xclose" Sorvanel
expect_exit "the close box" 0 10
echo "ok: the close box ends the show with exit 0"

# The error box: found by its caption, closed with Return as a user would;
# pressed again when it had not taken the key within two seconds.
expect_box() {
  local what=$1 caption=$2 text=$3
  local box
  box=$(find_window "$caption") || fail "$what: no box titled $caption"
  close_box "$box" "$pid" || true
  expect_exit "$what" 1 10
  grep -qF -- "$text" "$work/err.log" || fail "$what: standard error does not say '$text'"
  echo "ok: $what: a box titled '$caption', '$text' on standard error, exit 1"
}

bare=$work/without-pack
mkdir "$bare"
cp -r "$program/sorvanel.exe" "$program/fonts" "$bare/"
start "$bare" --windowed --size 320x240
expect_box "no pack" "QORGL exception" "Data not present error, maybe error in file."
grep -qF "DATA.XBQ not found; looked in:" "$work/err.log" || fail "no pack: the places looked in are not listed"

damaged=$work/damaged
cp -r "$bare" "$damaged"
cp "$program/DATA.XBQ" "$damaged/"
size=$(stat -c %s "$damaged/DATA.XBQ")
printf '\x5a' | dd of="$damaged/DATA.XBQ" bs=1 seek=$((size - 100)) conv=notrunc status=none
start "$damaged" --windowed --size 320x240
expect_box "a damaged entry" "QORGL exception" ": missing or damaged"

start "$program"
expect_box "no 640x480x16 mode" "QORGL" "Error initializing fullscreen mode. Mode may not be supported!"
grep -qF -- "--windowed" "$work/err.log" || fail "no hint to play --windowed"

# A capture to a video needs ffmpeg.exe on the path; without it the run
# fails at once, saying so.
status=0
"$wine_run" "$program/sorvanel.exe" --capture "$work/show.mp4" --frames 3 >/dev/null 2>"$work/err.log" || status=$?
[[ $status == 1 ]] || fail "a capture to a video without ffmpeg.exe: exit status $status, not 1"
grep -qF "cannot start ffmpeg.exe" "$work/err.log" || fail "a capture to a video without ffmpeg.exe does not say so"
echo "ok: a capture to a video without ffmpeg.exe on the path fails, saying so"

# The capture: the same frames through Wine's opengl32 and natively, both on
# Mesa's llvmpipe. Each part at a moment of its own: story intro, title,
# cave, closing, the end scroller's first lines.
seconds=${SORVANEL_WINDOWS_CAPTURE_SECONDS:-290}
"$wine_run" "$program/sorvanel.exe" --capture "$work/wine/" --size 320x240 --fps 5 --seconds "$seconds" \
  >/dev/null 2>"$work/err.log" || fail "the capture under Wine failed"
"$native/sorvanel" --data "$program/DATA.XBQ" --capture "$work/linux/" --size 320x240 --fps 5 --seconds "$seconds" \
  >/dev/null 2>"$work/err.log" || fail "the native capture failed"
python3 - "$work/linux" "$work/wine" <<'PY' || fail "the captures differ"
import math, os, struct, sys, zlib

def rgb(path):
    data = open(path, 'rb').read()
    pos, idat, width, height = 8, b'', 0, 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height = struct.unpack('>II', body[:8])
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw, stride, rows, prior = zlib.decompress(idat), width * 3, [], bytearray(width * 3)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b, c = prior[i], prior[i - 3] if i >= 3 else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prior = line
    return b''.join(rows)

linux, wine = sys.argv[1], sys.argv[2]
names = sorted(os.listdir(linux))
if names != sorted(os.listdir(wine)):
    print(f"different files: {len(names)} natively, {len(os.listdir(wine))} under Wine")
    sys.exit(1)
same = sum(open(os.path.join(linux, n), 'rb').read() == open(os.path.join(wine, n), 'rb').read() for n in names)
print(f"ok: {same} of {len(names)} files byte-identical (sound.wav {'identical' if open(os.path.join(linux, 'sound.wav'), 'rb').read() == open(os.path.join(wine, 'sound.wav'), 'rb').read() else 'different'})")
worst = 99.0
for part, seconds in (("story intro", 8), ("title", 45), ("cave", 110), ("closing", 150), ("end scroller", 289)):
    name = f"{seconds * 5:06d}.png"
    if name not in names:
        continue
    a, b = rgb(os.path.join(linux, name)), rgb(os.path.join(wine, name))
    err = sum((x - y) ** 2 for x, y in zip(a, b)) / len(a)
    psnr = 99.0 if err == 0 else 10 * math.log10(255 * 255 / err)
    worst = min(worst, psnr)
    print(f"   {part} ({name}): PSNR {'identical' if err == 0 else f'{psnr:.1f} dB'}")
sys.exit(0 if worst >= 40.0 else 1)
PY
