#!/usr/bin/env bash
# The windowed show on a machine without a sound device (run it under a
# virtual X server): it says so once, plays on in real time and leaves the
# title part when its music ends, about 80 s in. From 100 s (time enough for
# a slow start-up) the screen is watched for 12 s: the cave has no open sky,
# so no frame of its band is more than 5 % black, where the title scene shows
# its night sky every few seconds.
# usage: silent_sound_test.sh SORVANEL DATA.XBQ
set -euo pipefail
sorvanel=$(realpath "$1")
pack=$(realpath "$2")
source "$(dirname "$0")/program_folder.sh"

SDL_AUDIODRIVER=alsa AUDIODEV=sorvanel_no_such_device "$sorvanel" --windowed --seconds 115 >"$work/run.log" 2>&1 &
pid=$!
sleep 100
# One frame a second of the window's 16:9 band (the window sits at the
# screen's corner), each reduced to the share of its pixels that are black.
ffmpeg -v info -f x11grab -framerate 1 -video_size 640x480 -i "$DISPLAY+0,0" -t 12 \
  -vf "crop=640:352:0:64,format=gray,lut=y='if(lt(val,30),255,0)',signalstats,metadata=print:key=lavfi.signalstats.YAVG" \
  -f null - 2>"$work/stats.log" || fail "cannot grab the screen"
wait "$pid" || fail "exit status $?"
grep -qF "playing without sound" "$work/run.log" || fail "no word about the missing sound device"

# YAVG is 255 times the black share: more than 5 % black is not the cave.
frames=$(grep -c "lavfi.signalstats.YAVG=" "$work/stats.log" || true)
[[ $frames -ge 10 ]] || fail "only $frames frames grabbed"
worst=$(grep -o "lavfi.signalstats.YAVG=[0-9.]*" "$work/stats.log" | cut -d= -f2 | sort -g | tail -n 1)
awk -v worst="$worst" 'BEGIN { exit !(worst < 12.75) }' || fail "a frame with open black sky ($worst / 255): still in the title"
echo "without a sound device the show reaches the cave: ok ($frames frames, darkest share $worst / 255)"
