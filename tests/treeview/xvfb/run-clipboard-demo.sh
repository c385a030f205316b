#!/usr/bin/env bash
# Drives tree_clipboard_demo on its own Xvfb server: selects and copies with the keys of the
# standard edit actions, then reads each format from another process with xclip, as another
# program pastes, while the demo serves the clipboard from its event loop.
#   run-clipboard-demo.sh DEMO
# Exit 77 (skipped) where xvfb-run, xauth, xdotool or xclip is missing; under CI=true that fails
# instead, since scripts/setup.sh installs them and a skip would hide a broken install.
# With OV_TEST_RENDER_DIR set, screenshots go there as tree-clipboard-<name>.png.
set -euo pipefail

DEMO_USAGE=DEMO
DEMO_TOOLS=(xvfb-run xauth xdotool xclip)
DEMO_WINDOW='Tree clipboard demo'
SHOT_PREFIX=tree-clipboard
# shellcheck source=SCRIPTDIR/../../support/xvfb-demo.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../support/xvfb-demo.sh"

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

on_own_display "$@"

demo=$2
clip=$work/clip

fail_details() {
  echo "--- logged:"
  cat "$log" || true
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

: >"$log"
"$demo" --log "$log" &
demo_pid=$!

steps

wait_demo_closed
echo "all steps passed"
