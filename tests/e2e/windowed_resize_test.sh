#!/usr/bin/env bash
# The windowed program under a virtual X server follows its window's size:
# resized to 1000 x 400 (wider than 16:9) and then to the whole 1024 x 768
# screen, as a maximised window is, the story's text is drawn again centred
# in the new window, in the 16:9 band fitted to it, with nothing drawn in
# the bars; a show that kept its first size would draw in the window's lower
# left 640 x 480. Escape still ends it.
# usage: windowed_resize_test.sh SORVANEL DATA.XBQ
set -euo pipefail
sorvanel=$(realpath "$1")
pack=$(realpath "$2")
source "$(dirname "$0")/program_folder.sh"

"$sorvanel" --windowed >"$work/out.log" 2>&1 &
pid=$!
trap 'kill -9 $pid 2>/dev/null || true; rm -rf "$work"' EXIT
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Sorvanel$' | head -n 1) ||
  fail "no visible window named Sorvanel"

# check_text WIDTH HEIGHT: grabs the window's area a few times and passes
# once one grab shows text whose middle is the window's middle and no grab
# shows a lit pixel in the bars.
check_text() {
  local width=$1 height=$2
  xdotool windowsize --sync "$window" "$width" "$height" || xdotool windowsize "$window" "$width" "$height"
  local geometry
  geometry=$(xdotool getwindowgeometry "$window")
  [[ "$geometry" == *"Geometry: ${width}x${height}"* ]] || fail "the window is not ${width}x${height}: $geometry"
  local position=${geometry#*Position: }
  position=${position%% *}
  local found=false
  for _ in 1 2 3 4 5 6 7 8; do
    sleep 0.5
    ffmpeg -v error -y -f x11grab -video_size "${width}x${height}" -i "$DISPLAY+${position%,*},${position#*,}" \
      -frames:v 1 -f rawvideo -pix_fmt gray "$work/screen.raw" || fail "no screen grab"
    local verdict
    verdict=$(python3 - "$work/screen.raw" "$width" "$height" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
width, height = int(sys.argv[2]), int(sys.argv[3])
if width * 9 > height * 16:
    band_w, band_h = height * 16 // 9, height
else:
    band_w, band_h = width, width * 9 // 16
left, top = (width - band_w) // 2, (height - band_h) // 2
lit = [(i % width, i // width) for i, v in enumerate(data) if v > 128]
outside = [p for p in lit if not (left <= p[0] < left + band_w and top <= p[1] < top + band_h)]
if outside:
    print(f"bars: {len(outside)} lit pixels outside the band, first at {outside[0]}")
elif len(lit) < 50:
    print("dark")
else:
    xs = [p[0] for p in lit]
    middle = (min(xs) + max(xs)) / 2
    print("ok" if abs(middle - width / 2) <= width / 20 else f"off-centre: text middle at x {middle:.0f}")
PY
    )
    case $verdict in
      ok) found=true ;;
      dark) ;;
      *) fail "${width}x${height}: $verdict" ;;
    esac
    $found && break
  done
  $found || fail "${width}x${height}: no text seen in four seconds"
  echo "drawn at ${width}x${height}: ok"
}

sleep "${SORVANEL_SETTLE_SECONDS:-2}"
check_text 1000 400
check_text 1024 768
kill -0 "$pid" 2>/dev/null || fail "the program ended before Escape"
xdotool windowfocus --sync "$window" || fail "cannot focus the window"
xdotool key Escape
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.01
done
kill -0 "$pid" 2>/dev/null && fail "still running after Escape"
wait "$pid" || fail "exit code $?"
echo "Escape ends the resized demo: ok"
