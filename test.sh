#!/usr/bin/env bash
# Set up (packages, configure, build everything, benchmarks included) and run all tests.
#   ./test.sh               the normal build in build/
#   ./test.sh --sanitize    an AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   ./test.sh --tsan        a ThreadSanitizer build in build-tsan/
# Further arguments go to ctest (for example -R model).
set -euo pipefail
cd "$(dirname "$0")"

build_dir=build
cmake_extra=()
case "${1:-}" in
  --sanitize) build_dir=build-asan; cmake_extra=(-DOV_SANITIZE=address -DOV_BUILD_BENCH=OFF); shift ;;
  --tsan) build_dir=build-tsan; cmake_extra=(-DOV_SANITIZE=thread -DOV_BUILD_BENCH=OFF); shift ;;
esac

# Qt stays inside platform/: every other folder speaks the layer's own types.
qt_leaks=$(grep -rlE '^\s*#\s*include\s*[<"]Q[A-Za-z]' --include='*.h' --include='*.cpp' \
  --exclude-dir=platform --exclude-dir='build*' --exclude-dir=.git . 2>/dev/null || true)
if [ -n "$qt_leaks" ]; then
  echo "Qt headers included outside platform/:" >&2
  echo "$qt_leaks" >&2
  exit 1
fi

scripts/setup.sh "$build_dir" "${cmake_extra[@]}"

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

export QT_QPA_PLATFORM=offscreen
source scripts/sanitizer-options.sh
cd "$build_dir"
ctest --output-on-failure --parallel "$(nproc)" "$@"
