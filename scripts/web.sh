#!/usr/bin/env bash
# Builds the web edition into build-web/: the page, the program as
# WebAssembly with its script and thread worker, the sound worklet and
# DATA.XBQ (built natively, as scripts/play.sh builds it).
#   scripts/web.sh                 build
#   scripts/web.sh --serve [PORT]  build, then serve build-web/ on 127.0.0.1
#                                  (default port 8000) and print the address
# libopenmpt is compiled for the web from Debian's source package, fetched
# once through apt-get into build-wasm/debian-src/ (deb-src lists of its own:
# the system's apt configuration is left as it is).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

serve=false
port=8000
if [[ "${1:-}" == "--serve" ]]; then
  serve=true
  [[ -n "${2:-}" ]] && port=$2
elif [[ -n "${1:-}" ]]; then
  echo "usage: web.sh [--serve [PORT]]" >&2
  exit 2
fi

scripts/install-deps.sh web
jobs=${SORVANEL_JOBS:-$(nproc)}
# emscripten finds its JavaScript parser through Node's module path; a Node.js
# other than Debian's does not look in Debian's folder by itself.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

# libopenmpt's source, as Debian builds its own package from.
src=$root/build-wasm/debian-src
openmpt_version=$(dpkg-query -W -f='${source:Upstream-Version}' libopenmpt-dev 2>/dev/null || true)
openmpt=$(ls -d "$src"/libopenmpt-*/ 2>/dev/null | head -1 || true)
if [[ -z "$openmpt" ]]; then
  echo "web: fetching libopenmpt's Debian source package"
  apt_dir=$src/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  cat >"$apt_dir/parts/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt_options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
  apt-get "${apt_options[@]}" update -qq
  (cd "$src" && apt-get "${apt_options[@]}" source --download-only -qq "libopenmpt${openmpt_version:+=$(dpkg-query -W -f='${Version}' libopenmpt-dev)}")
  tar -xzf "$src"/libopenmpt_*.orig.tar.gz -C "$src"
  openmpt=$(ls -d "$src"/libopenmpt-*/ | head -1)
fi

# DATA.XBQ, from the native build.
cmake --preset play >/dev/null
cmake --build --preset play -j "$jobs" --target content_files

emcmake cmake --preset web -DSORVANEL_LIBOPENMPT_SOURCE="${openmpt%/}" -DSORVANEL_WEB_PACK="$root/build/DATA.XBQ" >/dev/null
emmake cmake --build --preset web -j "$jobs"
echo "web: built into build-web/ ($(du -sh build-web | cut -f1))"

if $serve; then
  exec python3 scripts/web_serve.py build-web "$port"
fi
