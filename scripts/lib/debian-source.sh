# Fetches Debian source packages for the editions that compile outside
# libraries themselves (scripts/web.sh, scripts/windows.sh). Sourced, not run.
#   debian_source_init DIR        apt state of its own under DIR/apt
#   debian_source BINARY FOLDER   unpacks the source of the installed BINARY's
#                                 version, patches applied, into DIR/FOLDER once
# The package lists are the machine's own apt sources (the same archives,
# mirrors and keys, read from /etc/apt) turned into deb-src entries in a
# private apt state; the system's configuration and lists are left as they are.

debian_source_dir=
debian_source_ready=false

debian_source_init() {
  debian_source_dir=$1
  local apt=$debian_source_dir/apt
  debian_source_apt=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "APT::Sandbox::User=root")
}

# Writes the deb-src form of every entry of the system's apt sources into the
# private state: one-line entries ("deb [options] URI SUITE COMPONENT...") of
# sources.list and sources.list.d/*.list, and deb822 stanzas of
# sources.list.d/*.sources with their Types line made "deb-src" (every other
# field, Signed-By and Enabled included, kept as it is).
debian_source_lists() {
  local apt=$debian_source_dir/apt etc
  etc=$(apt-config shell etc Dir::Etc/d | sed -n "s/^etc='\(.*\)'$/\1/p")
  etc=${etc:-/etc/apt/}
  local list=$etc/sources.list parts=$etc/sources.list.d
  rm -rf "$apt/parts" && mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
  local one_line=("$list")
  [[ -d "$parts" ]] && one_line+=("$parts"/*.list)
  local file
  : >"$apt/sources.list"
  for file in "${one_line[@]}"; do
    [[ -f "$file" ]] || continue
    sed -n -E 's/^[[:space:]]*deb(-src)?([[:space:]]+\[[^]]*\])?[[:space:]]+/deb-src\2 /p' "$file" >>"$apt/sources.list"
  done
  for file in "$parts"/*.sources; do
    [[ -f "$file" ]] || continue
    awk '
      /^[Tt]ypes:/ {
        n = split(substr($0, 7), types, /[[:space:]]+/)
        binary = 0
        for (i = 1; i <= n; i++) if (types[i] == "deb" || types[i] == "deb-src") binary = 1
        print (binary ? "Types: deb-src" : $0)
        next
      }
      { print }
    ' "$file" >"$apt/parts/$(basename "$file")"
  done
  if [[ ! -s "$apt/sources.list" ]] && ! compgen -G "$apt/parts/*.sources" >/dev/null; then
    echo "debian-source: no apt sources in $etc to take deb-src entries from" >&2
    return 1
  fi
}

debian_source() {
  local binary=$1 folder=$2
  local src=$debian_source_dir
  [[ -d "$src/$folder" ]] && return 0
  if ! $debian_source_ready; then
    debian_source_lists
    # An archive of the machine's that serves no sources is reported and
    # passed over; the source fetch below says so if nothing serves it.
    apt-get "${debian_source_apt[@]}" update -qq || echo "debian-source: some source lists could not be read" >&2
    debian_source_ready=true
  fi
  local package version
  package=$(dpkg-query -W -f='${source:Package}' "$binary")
  version=$(dpkg-query -W -f='${source:Version}' "$binary")
  echo "debian-source: fetching the source of $package $version"
  local download=$src/download-$package
  rm -rf "$download" && mkdir -p "$download"
  (cd "$download" && apt-get "${debian_source_apt[@]}" source --download-only -qq "$package=$version")
  dpkg-source --no-check -x "$download"/*.dsc "$src/$folder" >/dev/null
  # dpkg-source leaves copies of the upstream tarballs beside the folder.
  rm -rf "$download" "$src"/*.orig*.tar.*
}
