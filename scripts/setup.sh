#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: install missing Debian packages, configure, build.
# Usage: scripts/setup.sh [--fuzz] BUILD_DIR [extra cmake arguments...]
#   --fuzz    a clang build with libFuzzer that builds the fuzz targets only
set -euo pipefail

cd "$(dirname "$0")/.."

fuzz=false
if [ "${1:-}" = "--fuzz" ]; then
  fuzz=true
  shift
fi

packages=(g++ cmake ninja-build qt6-base-dev libjpeg62-turbo-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core xvfb xauth clang-format)
$fuzz && packages+=(clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

build_dir=$1
shift
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

if $fuzz; then
  CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DOV_WERROR=$werror -DOV_FUZZ=ON \
    -DOV_BUILD_BENCH=OFF "$@" >/dev/null
  cmake --build "$build_dir" --parallel "$(nproc)" --target fuzzers
  exit 0
fi
cmake -S . -B "$build_dir" -G Ninja -DOV_WERROR=$werror "$@" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
