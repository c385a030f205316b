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

if [ "${1:-}" != --on-display ]; then
  [ $# -eq 1 ] || { echo "usage: $0 DEMO" >&2; exit 2; }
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
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$0" --on-display "$@"
fi

demo=$2
work=$(mktemp -d)
# Qt wants a private runtime folder and warns without one.
[ -n "${XDG_RUNTIME_DIR:-}" ] || export XDG_RUNTIME_DIR=$work
log=$work/events.txt
demo_pid=
source_pid=
trap '[ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null; [ -n "$source_pid" ] && kill "$source_pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- logged:" >&2
  grep -v '^PLACE ' "$log" >&2 || true
  exit 1
}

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
logged() { grep -qxF -- "$1" "$log" 2>/dev/null; }
demo_ended() { ! kill -0 "$demo_pid" 2>/dev/null; }
source_ended() { ! kill -0 "$source_pid" 2>/dev/null; }
shots_more_than() { [ "$(grep -c '^SHOT ' "$log")" -gt "$1" ]; }
# The last place of that name the demos wrote: "x y".
place() { grep "^PLACE $1 " "$log" | tail -n 1 | cut -d' ' -f3-; }

focus_window() {
  local window
  window=$(xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
  # No window manager: the focus is set directly instead of activating the window.
  xdotool windowfocus --sync "$window"
}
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

step() {
  local name=$1 expected=$2
  shift 2
  local w
  for w in "${WAITING_FOR_FEATURE[@]}"; do
    if [ "$w" = "$name" ]; then
      echo "SKIP step $name (waits for its feature)"
      return
    fi
  done
  echo "step $name"
  "$@"
  wait_for logged "$expected" || fail "step $name: no '$expected'"
}

# With OV_TEST_RENDER_DIR, the main demo saves the screen (F12) and the picture takes name.
shot() {
  [ -n "${OV_TEST_RENDER_DIR:-}" ] || return 0
  local before
  before=$(grep -c '^SHOT ' "$log" || true)
  focus_window 'Grid drag and drop demo'
  xdotool key F12
  wait_for shots_more_than "$before" || fail "no screenshot"
  local path
  path=$(grep '^SHOT ' "$log" | tail -n 1 | cut -d' ' -f2-)
  case "$path" in
    failed*) echo "screenshot failed: $path" >&2 ;;
    *) mv "$path" "$OV_TEST_RENDER_DIR/grid-dragdrop-$1.png" && echo "shot $OV_TEST_RENDER_DIR/grid-dragdrop-$1.png" ;;
  esac
}

: >"$log"
"$demo" --log "$log" &
demo_pid=$!

steps

wait_for source_ended || fail "the source demo did not close"
wait "$source_pid" || fail "the source demo exited with $?"
source_pid=
wait_for demo_ended || fail "the demo did not close"
status=0
wait "$demo_pid" || status=$?
demo_pid=
[ $status -eq 0 ] || fail "the demo exited with $status"
echo "all steps passed"
