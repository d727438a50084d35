#!/usr/bin/env bash
# Every program in the Windows zip imports only DLLs that are part of
# Windows: the C and C++ runtimes and the threads library are linked in, and
# nothing else is shipped beside the programs.
#   imports_test.sh OBJDUMP ZIP
set -euo pipefail
objdump=${1:?usage: imports_test.sh OBJDUMP ZIP}
zip=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unzip -q "$zip"
windows_dlls=" KERNEL32.dll USER32.dll GDI32.dll OPENGL32.dll GLU32.dll WINMM.dll msvcrt.dll "
failed=0
count=0
for program in */*.exe; do
  count=$((count + 1))
  imports=$("$objdump" -p "$program" | sed -n 's/^\tDLL Name: //p' | tr '\n' ' ')
  for dll in $imports; do
    if [[ "$windows_dlls" != *" $dll "* ]]; then
      echo "FAIL: $program imports $dll, which is not part of Windows"
      failed=1
    fi
  done
  echo "$program: $imports"
done
[[ $count == 4 ]] || { echo "FAIL: $count programs in the zip, not 4"; failed=1; }
if compgen -G "*/*.dll" >/dev/null; then
  echo "FAIL: the zip ships DLLs: $(ls */*.dll)"
  failed=1
fi
exit $failed
