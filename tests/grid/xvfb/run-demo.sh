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

DEMO_USAGE="DEMO EXPECTED"
DEMO_TOOLS=(xvfb-run xauth xdotool)
DEMO_WINDOW='Grid input demo'
SHOT_PREFIX=grid-input
# shellcheck source=SCRIPTDIR/../../support/xvfb-demo.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../support/xvfb-demo.sh"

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
  step thumb-drag drag_thumb thumb thumb-to
  step close xdotool key Escape
}

on_own_display "$@"

demo=$2
expected_file=$3
targets=$work/targets.txt
want=$work/expected.txt
: >"$want"

fail_details() {
  echo "--- expected so far / +++ logged:"
  diff -u "$want" <(events) || true
}

# The logged event lines (screenshot notes left out).
events() { grep -v '^SHOT ' "$log" 2>/dev/null || true; }

logged_at_least() { [ "$(events | wc -l)" -ge "$1" ]; }
targets_ready() { [ -f "$targets" ] && grep -qx READY "$targets"; }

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

# The pointer takes the vertical bar's thumb and drags it down; while held the demo tells the
# hint it shows (F11), and again once let go.
drag_thumb() {
  xdotool mousemove --sync "${tx[$1]}" "${ty[$1]}" mousedown 1 \
    mousemove --sync "${tx[$2]}" "${ty[$2]}"
  xdotool key F11
  shot scroll-hint
  xdotool mouseup 1
  xdotool key F11
}

# Here a step waits for its block of EXPECTED, not for one line.
step() {
  local name=$1
  shift
  if waiting_for_feature "$name"; then
    return
  fi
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

wait_demo_closed
diff -u "$want" <(events) || fail "events after the last step"
echo "all steps passed"
