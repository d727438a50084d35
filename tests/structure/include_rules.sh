#!/usr/bin/env bash
# The include rules of the source tree, checked on every file:
#  - a project header is included in quotes by its path from the root
#    ("scene/Scene.h"), and that path exists;
#  - a subsystem uses another subsystem only through the headers at the top
#    of its folder, never through that folder's internal/ (tests, fuzz
#    targets and benchmarks may look inside);
#  - a header at the top of a subsystem's folder is its contract and keeps
#    the folder's internal/ out of sight: it never includes it;
#  - only gl/ and platform/ include the system's GL, GLU, GLES or EGL
#    headers or call a GL 1.x entry point of the subset directly: everything
#    else draws through gl::, so that either implementation answers it
#    (bench/startup/FirstFrameProbe.c stands in for the driver's glFinish to
#    time the first frame; it draws nothing).
# Prints every offending line and exits 1 when there is one.
set -euo pipefail
root=${1:?usage: include_rules.sh SOURCE_ROOT}
cd "$root"

subsystems=(args formats gl platform engine pack picture object scene audio demo tools content packaging)
folders=()
for folder in "${subsystems[@]}" tests bench fuzz; do [[ -d $folder ]] && folders+=("$folder"); done
declare -A projectHeader
while IFS= read -r -d '' header; do projectHeader[${header##*/}]=1; done \
  < <(find "${folders[@]}" -path tests/data -prune -o -type f -name '*.h' -print0)
status=0

while IFS= read -r -d '' file; do
  owner=${file%%/*}
  while IFS= read -r hit; do
    line=${hit%%:*}
    text=${hit#*:}
    if [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      path=${BASH_REMATCH[1]}
      if [[ ! -f $path ]]; then
        echo "$file:$line: \"$path\" is not a path from the source root"
        status=1
      elif [[ $path == */internal/* && ${path%%/*} != "$owner" ]] && [[ " ${subsystems[*]} " == *" $owner "* ]]; then
        echo "$file:$line: \"$path\" is internal to ${path%%/*}/"
        status=1
      elif [[ $path == "$owner"/internal/* && $file == "$owner"/*.h && $file != "$owner"/*/* ]] &&
        [[ " ${subsystems[*]} " == *" $owner "* ]]; then
        echo "$file:$line: the public header includes its own \"$path\""
        status=1
      fi
    elif [[ $text =~ \#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      path=${BASH_REMATCH[1]}
      if [[ -n ${projectHeader[${path##*/}]:-} ]]; then
        echo "$file:$line: project header <$path> belongs in quotes with its path from the root"
        status=1
      fi
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find "${folders[@]}" -path tests/data -prune -o -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print0)

# The subset's entry names, from its list in gl/Gl.h.
names=$(grep -oE '^ *X\([^,]+, [A-Za-z0-9]+,' gl/Gl.h | sed -E 's/.*, ([A-Za-z0-9]+),$/\1/' | paste -sd'|')
[[ -n $names ]] || { echo "gl/Gl.h: no entry points found"; exit 1; }
outside=()
for folder in "${folders[@]}"; do [[ $folder == gl || $folder == platform ]] || outside+=("$folder"); done
while IFS= read -r hit; do
  echo "$hit: GL reached around gl::"
  status=1
done < <(grep -rnE --include='*.cpp' --include='*.h' --include='*.c' \
  -e '#[[:space:]]*include[[:space:]]*<(GL|GLES[0-9]*|EGL)/' \
  -e "(^|[^:A-Za-z_])glu?($names)(ARB)?[[:space:]]*\\(" "${outside[@]}" |
  grep -v -e '^tests/data/' -e '^bench/startup/FirstFrameProbe\.c:' || true)

exit $status
