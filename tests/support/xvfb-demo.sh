# What the demo drivers under tests/*/xvfb share: the re-run on their own Xvfb server, the work
# folder, the waits on the demo's event log, the window focus, the steps and the screenshots.
# A driver sets these, sources this file, and calls on_own_display "$@" first:
#   DEMO_USAGE   its arguments, as the usage line names them ("DEMO" or "DEMO EXPECTED")
#   DEMO_TOOLS   the programs it needs (xvfb-run xauth xdotool, and any more)
#   DEMO_WINDOW  the title of the demo's window, which focus_window finds
#   SHOT_PREFIX  screenshots go to OV_TEST_RENDER_DIR as SHOT_PREFIX-<name>.png
# and defines fail_details, which prints what the log holds when a step fails, and
# WAITING_FOR_FEATURE, the steps that print "SKIP step" and run nothing.

# Re-runs the driver under xvfb-run unless it runs there already. Exit 77 (skipped) where a tool is
# missing; under CI=true that fails instead, since scripts/setup.sh installs them and a skip
# would hide a broken install. On the display, sets up the work folder.
on_own_display() {
  if [ "${1:-}" = --on-display ]; then
    open_work
    return
  fi
  local words
  read -r -a words <<<"$DEMO_USAGE"
  [ $# -eq ${#words[@]} ] || {
    echo "usage: $0 $DEMO_USAGE" >&2
    exit 2
  }
  local missing=() tool
  for tool in "${DEMO_TOOLS[@]}"; do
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
}

# The work folder, removed on exit with the demo stopped; the demo writes its events to log.
open_work() {
  work=$(mktemp -d)
  # Qt wants a private runtime folder and warns without one.
  [ -n "${XDG_RUNTIME_DIR:-}" ] || export XDG_RUNTIME_DIR=$work
  log=$work/events.txt
  demo_pid=
  trap close_work EXIT
}
close_work() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*" >&2
  fail_details >&2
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
shots_more_than() { [ "$(grep -c '^SHOT ' "$log")" -gt "$1" ]; }

# Focuses the window of that title, DEMO_WINDOW without one.
focus_window() {
  local window
  window=$(xdotool search --sync --onlyvisible --name "^${1:-$DEMO_WINDOW}\$" | head -n 1)
  # No window manager: the focus is set directly instead of activating the window.
  xdotool windowfocus --sync "$window"
}

# True, with a note, for a step named in WAITING_FOR_FEATURE.
waiting_for_feature() {
  local w
  for w in "${WAITING_FOR_FEATURE[@]}"; do
    if [ "$w" = "$1" ]; then
      echo "SKIP step $1 (waits for its feature)"
      return 0
    fi
  done
  return 1
}

# step NAME LINE COMMAND...: runs the command and waits for LINE in the log ("-": nothing to wait
# for, the command checks for itself).
step() {
  local name=$1 expected=$2
  shift 2
  if waiting_for_feature "$name"; then
    return
  fi
  echo "step $name"
  "$@"
  if [ "$expected" != - ]; then
    wait_for logged "$expected" || fail "step $name: no '$expected'"
  fi
}

# With OV_TEST_RENDER_DIR, the demo saves the screen (F12) and the picture takes name. With
# SHOT_FOCUS set, DEMO_WINDOW is focused first, since another window may hold the keys.
shot() {
  [ -n "${OV_TEST_RENDER_DIR:-}" ] || return 0
  local before
  before=$(grep -c '^SHOT ' "$log" || true)
  [ -z "${SHOT_FOCUS:-}" ] || focus_window "$DEMO_WINDOW"
  xdotool key F12
  wait_for shots_more_than "$before" || fail "no screenshot"
  local path
  path=$(grep '^SHOT ' "$log" | tail -n 1 | cut -d' ' -f2-)
  case "$path" in
    failed*) echo "screenshot failed: $path" >&2 ;;
    *) mv "$path" "$OV_TEST_RENDER_DIR/$SHOT_PREFIX-$1.png" && echo "shot $OV_TEST_RENDER_DIR/$SHOT_PREFIX-$1.png" ;;
  esac
}

# Waits for the demo to close, and fails unless it exited cleanly.
wait_demo_closed() {
  wait_for demo_ended || fail "the demo did not close"
  local status=0
  wait "$demo_pid" || status=$?
  demo_pid=
  [ $status -eq 0 ] || fail "the demo exited with $status"
}
