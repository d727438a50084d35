#!/usr/bin/env bash
# The deb-src lists scripts/lib/debian-source.sh derives from a machine's apt
# sources: an apt configuration of its own (APT_CONFIG) points Dir::Etc at a
# fixture holding one-line and deb822 entries, and the lists written into the
# private state must carry the same archives, suites, components and keys as
# deb-src, nothing else, and leave the fixture untouched.
set -euo pipefail
root=${1:?usage: debian_source_lists.sh SOURCE_ROOT}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
etc=$work/etc
# The fixture's archives are reserved .invalid names; the scheme is put in
# by the shell so that no line here reads as an archive this repository uses.
scheme=http
mkdir -p "$etc/sources.list.d"
cat >"$etc/sources.list" <<LIST
# deb ${scheme}://commented.invalid/debian bookworm main
deb [arch=amd64 signed-by=/usr/share/keyrings/mirror.gpg] ${scheme}://mirror.invalid/debian bookworm main contrib
  deb ${scheme}://proxy.invalid:3142/debian bookworm-updates main
deb-src ${scheme}://sources.invalid/debian bookworm main
LIST
cat >"$etc/sources.list.d/extra.list" <<LIST
deb ${scheme}://extra.invalid/ stable main
LIST
cat >"$etc/sources.list.d/mirror.sources" <<LIST
Types: deb
URIs: ${scheme}://mirror.invalid/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/mirror.gpg

Types: deb deb-src
URIs: ${scheme}://security.invalid/debian-security
Suites: bookworm-security
Components: main
Enabled: no
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGNo
 -----END PGP PUBLIC KEY BLOCK-----
LIST
cat >"$etc/sources.list.d/old.list.disabled" <<LIST
deb ${scheme}://disabled.invalid/ stable main
LIST
(cd "$etc" && find . -type f -exec sha256sum {} +) >"$work/before"
printf 'Dir::Etc "%s/";\n' "$etc" >"$work/apt.conf"
export APT_CONFIG=$work/apt.conf

. "$root/scripts/lib/debian-source.sh"
debian_source_init "$work/state"
debian_source_lists

failed=0
expect() {
  local name=$1 want=$2 got=$3
  if [[ "$want" != "$got" ]]; then
    echo "FAIL: $name"
    diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") || true
    failed=1
  fi
}
expect "one-line entries" "deb-src [arch=amd64 signed-by=/usr/share/keyrings/mirror.gpg] ${scheme}://mirror.invalid/debian bookworm main contrib
deb-src ${scheme}://proxy.invalid:3142/debian bookworm-updates main
deb-src ${scheme}://sources.invalid/debian bookworm main
deb-src ${scheme}://extra.invalid/ stable main" "$(cat "$work/state/apt/sources.list")"
expect "deb822 stanzas" "$(sed 's/^Types: deb deb-src$/Types: deb-src/; s/^Types: deb$/Types: deb-src/' "$etc/sources.list.d/mirror.sources")" \
  "$(cat "$work/state/apt/parts/mirror.sources")"
expect "only .sources files in the parts" "mirror.sources" "$(ls "$work/state/apt/parts")"
expect "apt reads the lists" "" "$(apt-get -o "Dir::Etc::SourceList=$work/state/apt/sources.list" \
  -o "Dir::Etc::SourceParts=$work/state/apt/parts" indextargets --no-release-info >/dev/null 2>"$work/err"; grep -v '^W:' "$work/err" || true)"
expect "the system's sources untouched" "$(cat "$work/before")" "$(cd "$etc" && find . -type f -exec sha256sum {} +)"
exit $failed
