#!/usr/bin/env bash
# scripts/package.sh on the build (lintian must find no error), then the .deb
# unpacked into a scratch root as dpkg would install it: its file list, its
# dependencies (derived from the linked libraries; no MP3 encoder), and the
# program run from there headless for a few frames; the .tar.gz likewise.
# usage: deb_test.sh SOURCE BUILD
set -euo pipefail
source_dir=$(realpath "$1")
build=$(realpath "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$source_dir/scripts/package.sh" --prebuilt "$build" "$scratch/out" >"$scratch/package.log" 2>&1 ||
  fail "package.sh: $(cat "$scratch/package.log")"
debs=("$scratch"/out/sorvanel_*.deb)
tarballs=("$scratch"/out/sorvanel-*.tar.gz)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "no single .deb: ${debs[*]}"
[[ ${#tarballs[@]} -eq 1 && -f ${tarballs[0]} ]] || fail "no single .tar.gz: ${tarballs[*]}"

expected="usr/bin/lwinfo
usr/bin/lwview
usr/bin/mp3dec
usr/bin/playtrack
usr/bin/xbq
usr/games/sorvanel
usr/share/applications/sorvanel.desktop
usr/share/doc/sorvanel/README.md
usr/share/doc/sorvanel/changelog.gz
usr/share/doc/sorvanel/copyright
usr/share/icons/hicolor/256x256/apps/sorvanel.png
usr/share/icons/hicolor/48x48/apps/sorvanel.png
usr/share/man/man1/lwinfo.1.gz
usr/share/man/man1/lwview.1.gz
usr/share/man/man1/mp3dec.1.gz
usr/share/man/man1/playtrack.1.gz
usr/share/man/man1/xbq.1.gz
usr/share/man/man6/sorvanel.6.gz
usr/share/sorvanel/DATA.XBQ
usr/share/sorvanel/fonts/LiberationMono-Bold.ttf
usr/share/sorvanel/fonts/LiberationSans-Bold.ttf"
listed=$(dpkg-deb -c "${debs[0]}" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | LC_ALL=C sort)
[[ "$listed" == "$expected" ]] || fail ".deb files differ:
$(diff <(echo "$expected") <(echo "$listed"))"

depends=$(dpkg-deb -f "${debs[0]}" Depends)
for library in libc6 libsdl2 libopenmpt0 libfreeimage3; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
! grep -qi "mp3lame" <<<"$depends" || fail "the package depends on the MP3 encoder: $depends"

root=$scratch/root
dpkg-deb -x "${debs[0]}" "$root"
grep -qx "Files: usr/share/sorvanel/fonts/\*" "$root/usr/share/doc/sorvanel/copyright" ||
  fail "the copyright file does not give the faces' terms"
elsewhere=$scratch/elsewhere
mkdir "$elsewhere"
(cd "$elsewhere" && "$root/usr/games/sorvanel" --headless --frames 5) >"$scratch/deb-play.log" 2>&1 ||
  fail "the unpacked .deb did not play: $(cat "$scratch/deb-play.log")"
! grep -qi "font" "$scratch/deb-play.log" || fail "the unpacked .deb did not find its faces: $(cat "$scratch/deb-play.log")"
# None of the packaged programs links the MP3 encoder.
for program in "$root"/usr/games/* "$root"/usr/bin/*; do
  ! readelf -d "$program" | grep -q "mp3lame" || fail "$program links libmp3lame"
done

tar -xzf "${tarballs[0]}" -C "$scratch"
unpacked=("$scratch"/sorvanel-*/)
for file in share/sorvanel/fonts/LiberationSans-Bold.ttf share/sorvanel/fonts/LiberationMono-Bold.ttf \
  share/doc/sorvanel/fonts/copyright share/doc/sorvanel/fonts/GPL-2; do
  [[ -f ${unpacked[0]}$file ]] || fail "the .tar.gz lacks $file"
done
(cd "$elsewhere" && "${unpacked[0]}bin/sorvanel" --headless --frames 5) >"$scratch/tar-play.log" 2>&1 ||
  fail "the unpacked .tar.gz did not play: $(cat "$scratch/tar-play.log")"
! grep -qi "font" "$scratch/tar-play.log" || fail "the unpacked .tar.gz did not find its faces: $(cat "$scratch/tar-play.log")"
echo "deb: $(du -k "${debs[0]}" | cut -f1) KiB, lintian clean of errors, $(wc -l <<<"$listed") files; plays unpacked"
