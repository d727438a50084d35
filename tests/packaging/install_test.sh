#!/usr/bin/env bash
# `cmake --install` into a scratch prefix, as a user would install: every
# file where it belongs, the manual pages render, and the installed program
# plays headless from an unrelated folder, finding its pack and its faces in
# share/sorvanel.
# usage: install_test.sh BUILD
set -euo pipefail
build=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || fail "cmake --install: $(cat "$scratch/install.log")"

expected="bin/lwinfo
bin/lwview
bin/mp3dec
bin/playtrack
bin/sorvanel
bin/xbq
share/applications/sorvanel.desktop
share/doc/sorvanel/LICENSE
share/doc/sorvanel/README.md
share/doc/sorvanel/fonts/GPL-2
share/doc/sorvanel/fonts/copyright
share/icons/hicolor/256x256/apps/sorvanel.png
share/icons/hicolor/48x48/apps/sorvanel.png
share/man/man1/lwinfo.1.gz
share/man/man1/lwview.1.gz
share/man/man1/mp3dec.1.gz
share/man/man1/playtrack.1.gz
share/man/man1/xbq.1.gz
share/man/man6/sorvanel.6.gz
share/sorvanel/DATA.XBQ
share/sorvanel/fonts/LiberationMono-Bold.ttf
share/sorvanel/fonts/LiberationSans-Bold.ttf"
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[[ "$installed" == "$expected" ]] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$installed"))"

# Each manual page renders without a warning and names its program.
for page in "$prefix"/share/man/man*/*.gz; do
  name=$(basename "$page" | cut -d. -f1)
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$scratch/man.err") || fail "man cannot render $page"
  [[ ! -s "$scratch/man.err" ]] || fail "man warns about $page: $(cat "$scratch/man.err")"
  grep -q "^NAME" <<<"$text" && grep -q "$name" <<<"$text" || fail "$page has no NAME section for $name"
done

grep -qx "Exec=sorvanel --desktop" "$prefix/share/applications/sorvanel.desktop" || fail "desktop entry does not start sorvanel"
grep -qx "Icon=sorvanel" "$prefix/share/applications/sorvanel.desktop" || fail "desktop entry names no icon"

# Played from a folder that has nothing to do with the install.
elsewhere=$scratch/elsewhere
mkdir "$elsewhere"
(cd "$elsewhere" && "$prefix/bin/sorvanel" --headless --frames 5) >"$scratch/play.log" 2>&1 ||
  fail "the installed program did not play: $(cat "$scratch/play.log")"
# Its faces are the installed ones: a missing or replaced face is reported.
! grep -qi "font" "$scratch/play.log" || fail "the installed program did not find its faces: $(cat "$scratch/play.log")"
grep -qi "liberation" "$prefix/share/doc/sorvanel/fonts/copyright" || fail "the faces' terms are not installed"
(cd "$elsewhere" && "$prefix/bin/xbq" verify "$prefix/share/sorvanel/DATA.XBQ") >/dev/null ||
  fail "the installed pack does not verify"
echo "install: $(wc -l <<<"$installed") files in place, manual pages render, plays from an unrelated folder"
