#!/usr/bin/env bash
# Set up (packages, configure, build) and start the program.
#   ./run.sh               the normal build in build/
#   ./run.sh --sanitize    the AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   ./run.sh --tsan        the ThreadSanitizer build in build-tsan/
# Further arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"

build_dir=build
cmake_extra=()
case "${1:-}" in
  --sanitize) build_dir=build-asan; cmake_extra=(-DOV_SANITIZE=address -DOV_BUILD_BENCH=OFF); shift ;;
  --tsan) build_dir=build-tsan; cmake_extra=(-DOV_SANITIZE=thread -DOV_BUILD_BENCH=OFF); shift ;;
esac

source scripts/sanitizer-options.sh

scripts/setup.sh "$build_dir" "${cmake_extra[@]}"
exec "$build_dir/app/ovduderozuzozu" "$@"
