#!/usr/bin/env bash
# Installs the Debian packages Corvalen needs (only those missing), then configures and
# builds it in build/ (or build-sanitize/ with --sanitize). Sourced by play.sh and test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake pkg-config libsdl2-dev libspng-dev libsqlite3-dev
          libgtest-dev libbenchmark-dev desktop-file-utils appstream groff-base
          xvfb libx11-dev libxtst-dev)
source scripts/common.sh
install_missing_packages "${packages[@]}"

build_dir=build
cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  build_dir=build-sanitize
  cmake_args=(-DCMAKE_BUILD_TYPE=Debug -DCORVALEN_SANITIZE=ON)
fi
cmake -S . -B "$build_dir" "${cmake_args[@]}" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
export CORVALEN_BUILD_DIR="$PWD/$build_dir"
