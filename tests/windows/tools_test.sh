#!/usr/bin/env bash
# The tools of the Windows zip, run under Wine, against the same tools built
# natively on the same input: the same output byte for byte (the pack's
# listing and check, every entry extracted, the MP3 decoded to a WAV file and
# to standard output, an object and a scene described as JSON), the same exit
# status on a damaged pack.
#   tools_test.sh WINE_RUN WINDOWS_BIN NATIVE_BIN PACK
set -euo pipefail
wine_run=${1:?usage: tools_test.sh WINE_RUN WINDOWS_BIN NATIVE_BIN PACK}
windows=$2 native=$3 pack=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$pack" DATA.XBQ

failed=0
# same NAME text|bytes TOOL ARGUMENTS...: runs the tool natively and under
# Wine and compares output and status; text output has CR LF line ends on
# Windows, bytes are bytes.
same() {
  local name=$1 kind=$2 tool=$3
  shift 3
  local native_status=0 windows_status=0
  "$native/$tool" "$@" >"native.out" 2>/dev/null || native_status=$?
  "$wine_run" "$windows/$tool.exe" "$@" >"windows.out" 2>/dev/null || windows_status=$?
  if [[ $kind == text ]]; then
    if grep -q $'[^\r]$' windows.out; then
      echo "FAIL: $name: a line without CR LF under Wine"
      failed=1
    fi
    sed -i 's/\r$//' windows.out
  fi
  if ! cmp -s native.out windows.out || [[ $native_status != "$windows_status" ]]; then
    echo "FAIL: $name: status $native_status natively, $windows_status under Wine; output $(cmp native.out windows.out 2>&1 || true)"
    failed=1
  else
    echo "ok: $name (status $native_status, $(wc -c <native.out) bytes)"
  fi
}

same "pack listing" text xbq list DATA.XBQ
same "pack check" text xbq verify DATA.XBQ
"$native/xbq" extract DATA.XBQ native-entries >/dev/null
"$wine_run" "$windows/xbq.exe" extract DATA.XBQ windows-entries >/dev/null
if diff -r native-entries windows-entries >/dev/null; then
  echo "ok: every entry extracted ($(ls windows-entries | wc -l) files)"
else
  echo "FAIL: the extracted entries differ"
  failed=1
fi
same "MP3 decoded to standard output" bytes mp3dec native-entries/intro_one.mp3 -
same "MP3 information" text mp3dec --info native-entries/intro_one.mp3
"$native/mp3dec" native-entries/intro_one.mp3 native.wav >/dev/null 2>&1
"$wine_run" "$windows/mp3dec.exe" native-entries/intro_one.mp3 windows.wav >/dev/null 2>&1
if cmp -s native.wav windows.wav; then echo "ok: MP3 decoded to a WAV file"; else
  echo "FAIL: the WAV files differ"
  failed=1
fi
same "object as JSON" text lwinfo native-entries/sor03.lwo
same "scene as JSON" text lwinfo --data DATA.XBQ Sorvanel.lws
# A damaged pack: one byte of its last entry changed.
cp DATA.XBQ damaged.XBQ
size=$(stat -c %s damaged.XBQ)
printf '\x5a' | dd of=damaged.XBQ bs=1 seek=$((size - 100)) conv=notrunc status=none
same "damaged pack check" text xbq verify damaged.XBQ
exit $failed
