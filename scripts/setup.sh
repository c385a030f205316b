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
  openssl libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core xvfb xauth clang-format)
# The grid's input demo (tests/grid/xvfb) is driven on its Xvfb server by xdotool; the tree's
# clipboard demo (tests/treeview/xvfb) is read from another process by xclip.
packages+=(xdotool xclip)
# Liberation Sans has Arial's widths, and fontconfig's metric aliases give it for Arial, the font
# the program's windows and pictures ask for.
packages+=(fonts-liberation2)
# Worksheet import: xlsx archives through libzip (found with pkg-config).
packages+=(libzip-dev pkg-config)
# clang builds the fuzz targets; the test command also checks that clang compiles their sources.
packages+=(clang)
$fuzz && packages+=(libclang-rt-14-dev)

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# apt-get, waiting up to ten minutes while another installation holds the package manager's
# locks: apt-get itself waits for dpkg's lock (DPkg::Lock::Timeout) but not for the package
# lists' lock that update takes. Its output shows only when it fails.
apt_get() {
  local deadline=$((SECONDS + 600)) out told=false
  while ! out=$("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout=600 "$@" 2>&1); do
    if [[ "$out" != *"Could not get lock"* ]] || [ $SECONDS -ge $deadline ]; then
      printf '%s\n' "$out" >&2
      return 1
    fi
    $told || echo "Waiting for another package installation to finish..." >&2
    told=true
    sleep 5
  done
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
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
