#!/usr/bin/env bash
# Drives grid_input_demo with xdotool on its own Xvfb server and compares the events it logs
# with expected-events.txt, step by step.
#   run-demo.sh DEMO EXPECTED
# Exit 77 (skipped) where xvfb-run, xauth or xdotool is missing; under CI=true that fails
# instead, since scripts/setup.sh installs them and a skip would hide a broken install.
# With OV_TEST_RENDER_DIR set, screenshots go there as grid-input-<name>.png.
#
# A step is one line below (a name, then the action) and one block "[name]" of expected event
# lines in EXPECTED. Each step waits for its own events, never for a fixed time. A step whose
# events name the current cell starts from a cell that no waiting step moved, so that switching
# one step on leaves the others' blocks as they are.
set -euo pipefail

# Steps whose feature has not landed yet: they print "SKIP step" and run nothing. Take a name
# out of this list once its feature is in, and check its block in EXPECTED.
WAITING_FOR_FEATURE=(
)

steps() {
  step focus focus_window
  shot start
  step space xdotool key space
  step down xdotool key Down
  step right xdotool key Right
  step spin-typing type_then_return 42
  step checkbox-click click_at checkbox
  step click-cell click_at wheel
  step wheel wheel_down_at wheel
  step border-drag drag_border border border-to
  step anchor-hover hover_at anchor
  step button-press press_button button
  step column-move move_column move-from move-via move-to
  step close xdotool key Escape
}

if [ "${1:-}" != --on-display ]; then
  [ $# -eq 2 ] || { echo "usage: $0 DEMO EXPECTED" >&2; exit 2; }
  missing=()
  for tool in xvfb-run xauth xdotool; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    if [ "${CI:-}" = true ]; then
      echo "Missing under CI: ${missing[*]} (scripts/setup.sh installs them)" >&2
      exit 1
    fi
    echo "SKIP: ${missing[*]} not installed (scripts/setup.sh installs them)"
    exit 77
  fi
  # The server's own default US keymap; no window manager, so the demo's window never moves.
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$0" --on-display "$@"
fi

demo=$2
expected_file=$3
work=$(mktemp -d)
# Qt wants a private runtime folder and warns without one.
[ -n "${XDG_RUNTIME_DIR:-}" ] || export XDG_RUNTIME_DIR=$work
log=$work/events.txt
targets=$work/targets.txt
want=$work/expected.txt
: >"$want"
demo_pid=
trap '[ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- expected so far / +++ logged:" >&2
  diff -u "$want" <(events) >&2 || true
  exit 1
}

# The logged event lines (screenshot notes left out).
events() { grep -v '^SHOT ' "$log" 2>/dev/null || true; }

# Waits up to 10 s for condition (a command) to hold, checking every 20 ms; false on time-out.
wait_for() {
  local tries=500
  until "$@"; do
    tries=$((tries - 1))
    [ $tries -gt 0 ] || return 1
    kill -0 "$demo_pid" 2>/dev/null || [ "$*" = demo_ended ] || fail "the demo ended early"
    sleep 0.02
  done
}
logged_at_least() { [ "$(events | wc -l)" -ge "$1" ]; }
demo_ended() { ! kill -0 "$demo_pid" 2>/dev/null; }
shots_more_than() { [ "$(grep -c '^SHOT ' "$log")" -gt "$1" ]; }
targets_ready() { [ -f "$targets" ] && grep -qx READY "$targets"; }

focus_window() {
  local window
  window=$(xdotool search --sync --onlyvisible --name '^Grid input demo$' | head -n 1)
  # No window manager: the focus is set directly instead of activating the window.
  xdotool windowfocus --sync "$window"
}
type_then_return() {
  xdotool type -- "$1"
  xdotool key Return
}
click_at() { xdotool mousemove --sync "${tx[$1]}" "${ty[$1]}" click 1; }
# No --sync: the pointer may already be there (the click before it), and --sync would wait for a
# move that never comes; the server takes the move before the click all the same.
wheel_down_at() { xdotool mousemove "${tx[$1]}" "${ty[$1]}" click 5; }
hover_at() {
  xdotool mousemove --sync "${tx[$1]}" "${ty[$1]}"
  shot anchor-cursor
}
press_button() {
  xdotool mousemove --sync "${tx[$1]}" "${ty[$1]}" mousedown 1
  shot pressed-button
  xdotool mouseup 1
}
move_column() {
  xdotool mousemove --sync "${tx[$1]}" "${ty[$1]}" mousedown 1 \
    mousemove --sync "${tx[$2]}" "${ty[$2]}" mousemove --sync "${tx[$3]}" "${ty[$3]}"
  shot column-move-arrow
  xdotool mouseup 1
}
drag_border() {
  xdotool mousemove --sync "${tx[$1]}" "${ty[$1]}" mousedown 1 \
    mousemove --sync "${tx[$2]}" "${ty[$2]}"
  shot sizing-hint
  xdotool mouseup 1
}

step() {
  local name=$1
  shift
  local w
  for w in "${WAITING_FOR_FEATURE[@]}"; do
    if [ "$w" = "$name" ]; then
      echo "SKIP step $name (waits for its feature)"
      return
    fi
  done
  grep -q "^\[$name\]\$" "$expected_file" || fail "no block [$name] in $expected_file"
  awk -v head="[$name]" '$0 == head { on = 1; next } /^\[/ { on = 0 } on && NF && !/^#/' \
    "$expected_file" >>"$want"
  echo "step $name"
  load_targets
  "$@"
  wait_for logged_at_least "$(wc -l <"$want")" || fail "step $name: its events did not come"
  # Comparing what has come so far names the step whose events went wrong.
  diff -q "$want" <(events | head -n "$(wc -l <"$want")") >/dev/null \
    || fail "step $name: other events"
}

# With OV_TEST_RENDER_DIR, the demo saves the screen (F12) and the picture takes name.
shot() {
  [ -n "${OV_TEST_RENDER_DIR:-}" ] || return 0
  local before
  before=$(grep -c '^SHOT ' "$log" || true)
  xdotool key F12
  wait_for shots_more_than "$before" || fail "no screenshot"
  local path
  path=$(grep '^SHOT ' "$log" | tail -n 1 | cut -d' ' -f2-)
  case "$path" in
    failed*) echo "screenshot failed: $path" >&2 ;;
    *) mv "$path" "$OV_TEST_RENDER_DIR/grid-input-$1.png" && echo "shot $OV_TEST_RENDER_DIR/grid-input-$1.png" ;;
  esac
}

# The demo writes the places again with every event: a dragged border moves the columns right
# of it, so each step reads them afresh.
declare -A tx ty
load_targets() {
  local name x y
  while read -r name x y; do
    [ "$name" = READY ] && continue
    tx[$name]=$x
    ty[$name]=$y
  done <"$targets"
}

"$demo" --log "$log" --targets "$targets" &
demo_pid=$!
wait_for targets_ready || fail "the demo did not get ready"

steps

wait_for demo_ended || fail "the demo did not close"
status=0
wait "$demo_pid" || status=$?
demo_pid=
[ $status -eq 0 ] || fail "the demo exited with $status"
diff -u "$want" <(events) || fail "events after the last step"
echo "all steps passed"
