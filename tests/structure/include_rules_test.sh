#!/usr/bin/env bash
# include_rules.sh on small trees of its own: each case is one include in one
# file, and whether the rules must refuse it.
set -euo pipefail
rules=${1:?usage: include_rules_test.sh INCLUDE_RULES_SH}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check FILE INCLUDED EXPECTED: a tree where FILE includes INCLUDED; EXPECTED
# is "refused" or "accepted".
check() {
  local file=$1 included=$2 expected=$3 tree
  tree=$(mktemp -d "$work/tree.XXXXXX")
  mkdir -p "$tree/gl" "$(dirname "$tree/$file")" "$(dirname "$tree/$included")"
  printf '    X(void, Begin, (GLenum mode), (mode))\n' >"$tree/gl/Gl.h"
  printf '#pragma once\n' >"$tree/$included"
  printf '#include "%s"\n' "$included" >"$tree/$file"
  local got=accepted
  bash "$rules" "$tree" >"$tree/said" 2>&1 || got=refused
  if [[ $got != "$expected" ]]; then
    echo "$file including $included: $got, expected $expected: $(cat "$tree/said")"
    failures=$((failures + 1))
  fi
}

check pack/ResourcePack.h pack/internal/QOR_File.h refused          # a contract showing its insides
check pack/ResourcePack.cpp pack/internal/QOR_File.h accepted       # the folder's own code
check pack/internal/Reader.h pack/internal/QOR_File.h accepted      # internal among itself
check platform/headless/Offscreen.h platform/internal/Pipe.h accepted  # a backend's header inside its layer
check scene/Scene.h pack/internal/QOR_File.h refused                # another subsystem's insides
check tests/pack/Probe.h pack/internal/QOR_File.h accepted          # tests may look inside
exit $((failures > 0))
