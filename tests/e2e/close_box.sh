# Sourced by the tests that close an error box as a user would.
# close_box BOX PID: presses Return on the box BOX until the program PID has
# ended. A press that reaches the box before it reads its keys is lost; like
# a user, it presses again when nothing happened within two seconds, five
# times at most. Returns 1 when the program still runs after that.
close_box() {
  local box=$1 pid=$2 press
  for press in $(seq 1 5); do
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key Return
    for _ in $(seq 1 20); do
      kill -0 "$pid" 2>/dev/null || return 0
      sleep 0.1
    done
    echo "Return press $press: the program still runs" >&2
  done
  return 1
}
