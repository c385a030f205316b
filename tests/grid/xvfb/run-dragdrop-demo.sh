#!/usr/bin/env bash
# Drives grid_dragdrop_demo with xdotool on its own Xvfb server: drags two rows of cells from one
# grid to the other, then starts a second demo process and drags a cell's text from its window
# into the first, as another program would. Both processes write one event log; each step waits
# for its lines, never for a fixed time.
#   run-dragdrop-demo.sh DEMO
# Exit 77 (skipped) where xvfb-run, xauth or xdotool is missing; under CI=true that fails
# instead, since scripts/setup.sh installs them and a skip would hide a broken install.
# With OV_TEST_RENDER_DIR set, screenshots go there as grid-dragdrop-<name>.png.
set -euo pipefail

DEMO_USAGE=DEMO
DEMO_TOOLS=(xvfb-run xauth xdotool)
DEMO_WINDOW='Grid drag and drop demo'
SHOT_PREFIX=grid-dragdrop
# The main demo saves the screen: it takes the focus back from the source demo first.
SHOT_FOCUS=1
# shellcheck source=SCRIPTDIR/../../support/xvfb-demo.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../support/xvfb-demo.sh"

# Steps whose feature has not landed yet: they print "SKIP step" and run nothing. Take a name
# out of this list once its feature is in.
WAITING_FOR_FEATURE=(
)

steps() {
  step focus "READY" focus_window 'Grid drag and drop demo'
  shot start
  # A move: the cells land where they are dropped, selected, and leave the source.
  step between-grids "EVENT OleDropped to 2 3 3 4 1.1|2.1/1.2|2.2" \
    drag from-cell to-cell marker_shown
  step source-stop "EVENT OleDragStop from 2 left 0" true
  shot between-grids
  step second-process "SOURCE READY" start_source
  step from-another-program "EVENT OleDropped to 1 6 1 6 from another program" \
    drag source-cell to-other
  step other-stop "EVENT OleDragStop source 2 left 0" true
  shot from-another-program
  step close-source "EVENT Close source" close_window 'Grid drag source'
  step close "EVENT Close from" close_window 'Grid drag and drop demo'
}

on_own_display "$@"

demo=$2
source_pid=
trap '[ -n "$source_pid" ] && kill "$source_pid" 2>/dev/null; close_work' EXIT

fail_details() {
  echo "--- logged:"
  grep -v '^PLACE ' "$log" || true
}

source_ended() { ! kill -0 "$source_pid" 2>/dev/null; }
# The last place of that name the demos wrote: "x y".
place() { grep "^PLACE $1 " "$log" | tail -n 1 | cut -d' ' -f3-; }

close_window() {
  focus_window "$1"
  xdotool key Escape
}

# With OV_TEST_RENDER_DIR, the demo's own picture of the drag resting on its target, with the
# drop marker (keys belong to the drag while it runs, so F12 cannot ask for it).
marker_shown() {
  [ -n "${OV_TEST_RENDER_DIR:-}" ] || return 0
  wait_for grep -q '^MARKER ' "$log" || fail "no picture of the marker"
  grep '^MARKER ' "$log" | tail -n 1
}

# Presses on one place, moves there in steps with the button held (the toolkit's drag follows
# the pointer's motion), runs the optional check while resting there, and lets go.
drag() {
  local fx fy tx ty
  read -r fx fy <<<"$(place "$1")"
  read -r tx ty <<<"$(place "$2")"
  xdotool mousemove --sync "$fx" "$fy" mousedown 1
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove "$((fx + (tx - fx) * i / 10))" "$((fy + (ty - fy) * i / 10))"
    sleep 0.05
  done
  xdotool mousemove "$((tx + 1))" "$ty"
  sleep 0.05
  [ -z "${3:-}" ] || "$3"
  xdotool mouseup 1
}

start_source() {
  "$demo" --log "$log" --source &
  source_pid=$!
}

: >"$log"
"$demo" --log "$log" &
demo_pid=$!

steps

wait_for source_ended || fail "the source demo did not close"
wait "$source_pid" || fail "the source demo exited with $?"
source_pid=
wait_demo_closed
echo "all steps passed"
