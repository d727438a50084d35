# Sourced by the end-to-end scripts once $pack is set: a scratch folder,
# removed at exit, that holds the pack as DATA.XBQ (the program reads it from
# its working folder) and becomes the working folder; and fail, which prints
# the reason and every log the script wrote there, and ends the test.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
ln -s "$pack" DATA.XBQ

fail() {
  echo "FAIL: $*" >&2
  cat "$work"/*.log >&2 2>/dev/null || true
  exit 1
}
