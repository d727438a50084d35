#!/usr/bin/env bash
# Makes the release packages from the release build (build/):
#   build/packages/sorvanel_VERSION_ARCH.deb           for Debian and Ubuntu (the demo
#                                                      in /usr/games, the tools in /usr/bin)
#   build/packages/sorvanel-VERSION-linux-ARCH.tar.gz  the installed tree, to unpack anywhere
# The .deb's dependencies are read from the libraries its programs really
# link (dpkg-shlibdeps), never from a hand-kept list; lintian then checks the
# .deb and the script fails on any error it finds.
# usage: scripts/package.sh                       configure, build and package
#        scripts/package.sh --prebuilt BUILD OUT  package an existing build into OUT
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

if [[ ${1:-} == --prebuilt ]]; then
  [[ $# -eq 3 ]] || { echo "usage: scripts/package.sh [--prebuilt BUILD OUT]" >&2; exit 2; }
  build=$(realpath "$2")
  mkdir -p "$3"
  out=$(realpath "$3")
elif [[ $# -eq 0 ]]; then
  scripts/install-deps.sh package
  cmake --preset release >/dev/null
  cmake --build build -j "$(nproc)" --target install_files
  build=$source_dir/build
  out=$build/packages
  mkdir -p "$out"
else
  echo "usage: scripts/package.sh [--prebuilt BUILD OUT]" >&2
  exit 2
fi

for tool in dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "package: $tool is missing (apt-get install dpkg-dev)" >&2; exit 1; }
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
# Every file of both packages carries the time of the last commit, so that
# packaging the same sources twice gives the same bytes.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || date +%s)}
maintainer=${SORVANEL_MAINTAINER:-"Sorvanel developers <sorvanel@users.noreply.github.com>"}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- .deb: the install under /usr, plus Debian's own documentation files ---
root=$work/deb
DESTDIR=$root cmake --install "$build" --prefix /usr --strip >/dev/null
# Debian keeps games (and their manual pages in section 6) in /usr/games;
# the program finds its pack from there as from bin/.
mkdir -p "$root/usr/games"
mv "$root/usr/bin/sorvanel" "$root/usr/games/sorvanel"
doc=$root/usr/share/doc/sorvanel
# The licences go in Debian's copyright file, which carries them: ours, and
# the faces' terms as fonts-liberation states them (whose GPL version 2 every
# Debian system has in /usr/share/common-licenses).
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: sorvanel"
  echo
  echo "Files: *"
  echo "Copyright: 2026 The Sorvanel developers"
  echo "License: Expat"
  sed -n '/^Permission/,$p' "$source_dir/LICENSE" | sed 's/^$/./; s/^/ /'
  echo
  echo "Files: usr/share/sorvanel/fonts/*"
  echo "Copyright: 2007 Red Hat, Inc."
  echo "License: GPL-2 with font exception"
  sed 's/^[[:space:]]*$/./; s/^/ /' "$doc/fonts/copyright"
} >"$doc/copyright.new"
rm -r "$doc/LICENSE" "$doc/fonts"
mv "$doc/copyright.new" "$doc/copyright"
{
  echo "sorvanel ($version) unstable; urgency=medium"
  echo
  echo "  * Release $version."
  echo
  echo " -- $maintainer  $(date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$doc/changelog.gz"

# dpkg-shlibdeps reads the package names from a debian/control of its own.
mkdir -p "$work/shlibs/debian"
printf 'Source: sorvanel\n\nPackage: sorvanel\nArchitecture: any\n' >"$work/shlibs/debian/control"
depends=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$root"/usr/games/* "$root"/usr/bin/* 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[[ -n $depends ]] || { echo "package: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

mkdir -p "$root/DEBIAN"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
cat >"$root/DEBIAN/control" <<CONTROL
Package: sorvanel
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Recommends: libegl-mesa0, libgl1-mesa-dri
Suggests: ffmpeg
Section: games
Priority: optional
Description: real-time demo of OpenGL scenes to music
 Sorvanel is a fixed, timed show of OpenGL scenes to music: a story intro
 over an MP3 track, a title scene in fog cut to the rows of a tracker
 module, a cave with translucent water, a closing scene that fades to black
 and an endless end scroller. It plays full screen, in a window, headless,
 or into a video file (with ffmpeg).
 .
 The package also holds the tools the demo's content is made and checked
 with: the pack tool xbq, the MP3 decoder mp3dec, the LightWave object and
 scene tools lwinfo and lwview, and the music player playtrack.
CONTROL
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
chmod -R go-w "$root"
deb=$out/sorvanel_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null

# --- .tar.gz: the installed tree under sorvanel-VERSION/, relocatable ---
name=sorvanel-$version
cmake --install "$build" --prefix "$work/tar/$name" --strip >/dev/null
tarball=$out/$name-linux-$arch.tar.gz
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" -C "$work/tar" -cf - "$name" |
  gzip -9n >"$tarball"

echo "package: $deb ($(du -k "$deb" | cut -f1) KiB)"
echo "package: $tarball ($(du -k "$tarball" | cut -f1) KiB)"
echo "package: depends on $depends"
if command -v lintian >/dev/null; then
  lintian --fail-on error --tag-display-limit 0 "$deb" || { echo "package: lintian found errors" >&2; exit 1; }
  echo "package: lintian found no error"
else
  echo "package: lintian is not installed; the .deb was not checked" >&2
fi
