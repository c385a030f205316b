#!/usr/bin/env bash
# Drives tree_clipboard_demo on its own Xvfb server: selects and copies with the keys of the
# standard edit actions, then reads each format from another process with xclip, as another
# program pastes, while the demo serves the clipboard from its event loop.
#   run-clipboard-demo.sh DEMO
# Exit 77 (skipped) where xvfb-run, xauth, xdotool or xclip is missing; under CI=true that fails
# instead, since scripts/setup.sh installs them and a skip would hide a broken install.
# With OV_TEST_RENDER_DIR set, screenshots go there as tree-clipboard-<name>.png.
set -euo pipefail

# Steps whose feature has not landed yet: they print "SKIP step" and run nothing. Take a name
# out of this list once its feature is in.
WAITING_FOR_FEATURE=(
)

TREE_DATA=application/x-ovduderozuzozu-tree-data
# Each format is checked against the demo's captions (TreeClipboardDemo.cpp), the second of
# which shows each format's escaping.

steps() {
  step focus "READY" focus_window
  shot start
  step select-all "ACTION selectall 1" xdotool key ctrl+a
  step copy "ACTION copy 1" xdotool key ctrl+c
  step clip-tree-data - offered_with "$TREE_DATA" nonempty
  step clip-text - offered_with text/plain same_as_text '\t'
  step clip-unicode - offered_with 'text/plain;charset=utf-8' same_as_text '\t'
  step clip-html - offered_with text/html has 'Crème brûlée, &lt;&amp;&gt; &quot;served&quot;'
  step clip-rtf - offered_with text/rtf rtf
  step clip-csv - offered_with text/csv same_as_text ,
  step edit-shot "EDITING" edit_and_shoot
  step close - close_demo
}

if [ "${1:-}" != --on-display ]; then
  [ $# -eq 1 ] || { echo "usage: $0 DEMO" >&2; exit 2; }
  missing=()
  for tool in xvfb-run xauth xdotool xclip; do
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
clip=$work/clip
demo_pid=
trap '[ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- logged:" >&2
  cat "$log" >&2 || true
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

focus_window() {
  local window
  window=$(xdotool search --sync --onlyvisible --name '^Tree clipboard demo$' | head -n 1)
  # No window manager: the focus is set directly instead of activating the window.
  xdotool windowfocus --sync "$window"
}

# Reads one MIME type from the clipboard in this process, never the demo's.
read_clip() { timeout 10 xclip -o -selection clipboard -t "$1" >"$clip"; }

# The type is among the clipboard's targets, and its bytes pass the check that follows.
offered_with() {
  local type=$1
  shift
  timeout 10 xclip -o -selection clipboard -t TARGETS >"$work/targets" \
    || fail "no targets offered"
  grep -qxF -- "$type" "$work/targets" \
    || fail "$type not offered; targets: $(tr '\n' ' ' <"$work/targets")"
  read_clip "$type" || fail "xclip could not read $type"
  "$@" || fail "$type: $(head -c 400 "$clip")"
}
nonempty() { [ -s "$clip" ]; }
has() { LC_ALL=C grep -qF -- "$1" "$clip"; }
# Text and CSV alike: one line per node, a child after the separator, the caption holding a
# quote quoted with its quotes doubled, CR LF line ends and no terminating zero byte.
same_as_text() {
  printf 'Plain\r\n"Crème brûlée, <&> ""served"""\r\n%bChild A\r\n%bChild B\r\nLast\r\n' \
    "$1" "$1" >"$work/want"
  cmp -s "$work/want" "$clip"
}
rtf() { [ "$(head -c 5 "$clip")" = '{\rtf' ] && has "\\u233\\'3f"; }

edit_and_shoot() {
  xdotool key F2
  wait_for logged EDITING || fail "the edit did not start"
  shot edit-in-progress
  xdotool key Escape
}
close_demo() { xdotool key ctrl+q; }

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
  if [ "$expected" != - ]; then
    wait_for logged "$expected" || fail "step $name: no '$expected'"
  fi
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
    *) mv "$path" "$OV_TEST_RENDER_DIR/tree-clipboard-$1.png" && echo "shot $OV_TEST_RENDER_DIR/tree-clipboard-$1.png" ;;
  esac
}

: >"$log"
"$demo" --log "$log" &
demo_pid=$!

steps

wait_for demo_ended || fail "the demo did not close"
status=0
wait "$demo_pid" || status=$?
demo_pid=
[ $status -eq 0 ] || fail "the demo exited with $status"
echo "all steps passed"
