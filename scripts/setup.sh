#!/usr/bin/env bash
# Installs the Debian packages Corvalen needs (only those missing), then configures and
# builds it in build/ (or build-sanitize/ with --sanitize). Sourced by play.sh and test.sh.
#
#     source scripts/setup.sh [--sanitize] [--game]
#
# --game installs and builds only what the game itself needs (play.sh); otherwise every
# test suite, the benchmarks, the package test's tools and what the web page's tests need.
# CMAKE_BUILD_PARALLEL_LEVEL sets the number of compile jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."

game_only=
build_dir=build
cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
for arg in "$@"; do
  case $arg in
    --sanitize) build_dir=build-sanitize; cmake_args=(-DCMAKE_BUILD_TYPE=Debug -DCORVALEN_SANITIZE=ON) ;;
    --game) game_only=1 ;;
    *) echo "setup.sh: unknown option $arg (known: --sanitize, --game)" >&2; exit 2 ;;
  esac
done

# The game: compiler, CMake and the three libraries it links.
packages=(build-essential cmake pkg-config libsdl2-dev libspng-dev libsqlite3-dev)
if [ -z "$game_only" ]; then
  # The test suites and benchmarks; Xvfb and XTest for the real-window suite.
  packages+=(libgtest-dev libbenchmark-dev xvfb libx11-dev libxtst-dev)
  # The package test: CPack's .deb step reads binaries with `file`; lintian, the desktop
  # entry and metainfo validators, the manual page formatter and an X driver for Help > Index.
  packages+=(file dpkg-dev lintian desktop-file-utils appstream groff-base xdotool)
  # The web page and its browser suite (tests/web): emscripten, Node.js with npm (a Node.js
  # that brings its own npm is kept), and chromium, which the suite drives headless.
  packages+=(emscripten nodejs chromium)
  command -v npm >/dev/null || packages+=(npm)
fi
source scripts/common.sh
install_missing_packages "${packages[@]}"

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
if [ -n "$game_only" ]; then
  cmake -S . -B "$build_dir" "${cmake_args[@]}" -DCORVALEN_BUILD_TESTS=OFF -DCORVALEN_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build_dir" -j "$jobs" --target corvalen
else
  cmake -S . -B "$build_dir" "${cmake_args[@]}" -DCORVALEN_BUILD_TESTS=ON -DCORVALEN_BUILD_BENCH=ON >/dev/null
  cmake --build "$build_dir" -j "$jobs"
fi
export CORVALEN_BUILD_DIR="$PWD/$build_dir"
