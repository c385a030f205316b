#!/usr/bin/env bash
# Proves that clang compiles what the fuzz targets link (their build is a clang one): runs
# clang++ -fsyntax-only, with all cores, over the compile commands of those targets in BUILD_DIR.
# Usage: scripts/clang-check.sh BUILD_DIR
set -euo pipefail
cd "$1"
targets=$(ls ../fuzz/corpus)
# ninja prints each command as the build runs it; the compiler (and a launcher such as ccache
# before it) gives way to clang++, and the object and its dependency file to -fsyntax-only.
ninja -t commands $targets | grep -E ' -c ' | sort -u \
  | sed -E 's/^(ccache +)?[^ ]+/clang++ -w/; s/ -MD -MT [^ ]+ -MF [^ ]+//; s/ -o [^ ]+ -c / -fsyntax-only /' \
  > clang-check.commands
failed=0
tr '\n' '\0' < clang-check.commands | xargs -0 -P "$(nproc)" -n 1 sh -c || failed=1
if [ $failed -ne 0 ]; then
  echo "clang does not compile the sources above (the fuzz build would fail)." >&2
  exit 1
fi
