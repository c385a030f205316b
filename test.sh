#!/usr/bin/env bash
# Set up (packages, configure, build everything, benchmarks included) and run all tests.
#   ./test.sh               the normal build in build/
#   ./test.sh --sanitize    an AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   ./test.sh --tsan        a ThreadSanitizer build in build-tsan/
#   ./test.sh --fuzz [SECONDS] [TARGET...]  a clang libFuzzer build in build-fuzz/, each fuzz
#                           target (or those named) run for SECONDS (default 60) over a copy of
#                           its corpus in fuzz/corpus/, as many at once as there are cores
# Further arguments go to ctest (for example -R model).
set -euo pipefail
cd "$(dirname "$0")"

build_dir=build
cmake_extra=()
setup_flags=()
fuzz_seconds=
case "${1:-}" in
  --sanitize) build_dir=build-asan; cmake_extra=(-DOV_SANITIZE=address -DOV_BUILD_BENCH=OFF); shift ;;
  --tsan) build_dir=build-tsan; cmake_extra=(-DOV_SANITIZE=thread -DOV_BUILD_BENCH=OFF); shift ;;
  --fuzz)
    build_dir=build-fuzz
    setup_flags=(--fuzz)
    fuzz_seconds=60
    shift
    if [ $# -gt 0 ]; then
      [[ "$1" =~ ^[1-9][0-9]*$ ]] || { echo "--fuzz takes a number of seconds, not '$1'" >&2; exit 2; }
      fuzz_seconds=$1
      shift
    fi
    ;;
esac

# Qt stays inside platform/: every other folder speaks the layer's own types. Headers of our own
# never start with a Q, so any such include is taken for Qt's.
qt_leaks=$(grep -rlE '^\s*#\s*include\s*[<"]Q[A-Za-z]' --include='*.h' --include='*.cpp' \
  --exclude-dir=platform --exclude-dir='build*' --exclude-dir=.git . 2>/dev/null || true)
if [ -n "$qt_leaks" ]; then
  echo "Qt headers included outside platform/:" >&2
  echo "$qt_leaks" >&2
  exit 1
fi

scripts/setup.sh "${setup_flags[@]}" "$build_dir" "${cmake_extra[@]}"

# Every source keeps the project's format (.clang-format); clang-format -i fixes a file.
unformatted=()
while IFS= read -r -d '' f; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done < <(find . \( -path './build*' -o -path ./.git \) -prune -o \
  \( -name '*.cpp' -o -name '*.h' \) -print0)
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "Not formatted (run clang-format -i on them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi

# The fuzz targets are built by clang, which the normal build does not use: prove that it
# compiles their sources, so that a construct only g++ accepts cannot break them unseen.
if [ "$build_dir" = build ]; then
  scripts/clang-check.sh "$build_dir"
fi

export QT_QPA_PLATFORM=offscreen
# The fuzz targets are sanitizer builds too: the same suppressions hold for them.
source scripts/sanitizer-options.sh

# Fuzzing writes what it finds into a copy of the corpus, so the committed one stays small; a
# crash, leak or broken tree leaves its input in build-fuzz/fuzz-artifacts/ and fails the run.
if [ -n "$fuzz_seconds" ]; then
  export UBSAN_OPTIONS="print_stacktrace=1 ${UBSAN_OPTIONS:-}"
  targets=("$@")
  [ ${#targets[@]} -gt 0 ] || targets=($(ls fuzz/corpus))
  # The targets run side by side, as many at once as there are cores; each one's output goes to
  # its log, and a line per target sums it up at the end.
  fuzz_one() {
    local target=$1
    local work="$build_dir/fuzz-corpus/$target" artifacts="$build_dir/fuzz-artifacts/$target"
    mkdir -p "$work" "$artifacts" "$build_dir/fuzz-logs"
    cp -n "fuzz/corpus/$target/"* "$work"/
    # A picture may hold 64 Mi pixels, and a few bytes of run-length data may claim them all:
    # decoding such a picture twice takes the image decoder's target about a minute under the
    # sanitizers (two seconds in the normal build), which is slow but no fault.
    local timeout=20
    [ "$target" = image_decoder_fuzzer ] && timeout=120
    "$build_dir/fuzz/$target" -max_total_time="$fuzz_seconds" -timeout="$timeout" \
      -artifact_prefix="$artifacts/" -print_final_stats=1 "$work" \
      >"$build_dir/fuzz-logs/$target.log" 2>&1
  }
  echo "Fuzzing ${targets[*]} for ${fuzz_seconds}s each, $(nproc) at a time (logs in $build_dir/fuzz-logs/)"
  failed=()
  pids=()
  for target in "${targets[@]}"; do
    [ -x "$build_dir/fuzz/$target" ] || { echo "No fuzz target $target" >&2; exit 2; }
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
    fuzz_one "$target" &
    pids+=($!)
  done
  for i in "${!targets[@]}"; do
    target=${targets[$i]}
    wait "${pids[$i]}" || failed+=("$target")
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build_dir/fuzz-logs/$target.log")
    echo "  $target: ${runs:-?} executions"
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found faults in: ${failed[*]} (inputs in $build_dir/fuzz-artifacts/, output in $build_dir/fuzz-logs/)" >&2
    exit 1
  fi
  echo "Fuzzing found nothing."
  exit 0
fi

cd "$build_dir"
ctest --output-on-failure --parallel "$(nproc)" "$@"
