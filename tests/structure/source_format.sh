#!/usr/bin/env bash
# Every C and C++ source of the project follows .clang-format: prints the
# files that do not and exits 1 when there is one. Outside test data is left
# as it came.
set -euo pipefail
clangFormat=${1:?usage: source_format.sh CLANG_FORMAT SOURCE_ROOT}
root=${2:?usage: source_format.sh CLANG_FORMAT SOURCE_ROOT}
cd "$root"

folders=()
for folder in formats platform engine pack picture object scene audio demo tools content packaging tests bench fuzz; do
  [[ -d $folder ]] && folders+=("$folder")
done
status=0
while IFS= read -r -d '' file; do
  if ! "$clangFormat" --dry-run --Werror "$file" 2>/dev/null; then
    echo "$file: not in the house format (clang-format -i $file)"
    status=1
  fi
done < <(find "${folders[@]}" -path tests/data -prune -o -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print0)
exit $status
