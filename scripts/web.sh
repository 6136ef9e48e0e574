#!/usr/bin/env bash
# Sets up and builds the game as a web page in build-web/ (emscripten compiles the game; the
# resource embedder runs natively), then serves the page on http://127.0.0.1:8000/ until
# Ctrl+C. CORVALEN_WEB_PORT serves on another port; --build-only stops after the build.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
for arg in "$@"; do
  case $arg in
    --build-only) serve= ;;
    *) echo "web.sh: unknown option $arg (known: --build-only)" >&2; exit 2 ;;
  esac
done

# The native embedder (compiler, CMake, libspng to decode the pictures), emscripten, Node.js
# for its tools and the replay, Python for the server.
source scripts/common.sh
install_missing_packages build-essential cmake pkg-config libspng-dev emscripten nodejs python3

# Debian's emscripten finds its JavaScript optimiser's acorn module only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DCORVALEN_BUILD_SDL=OFF \
  -DCORVALEN_BUILD_TESTS=OFF -DCORVALEN_BUILD_BENCH=OFF >/dev/null
cmake --build build-web -j "$jobs"

[ -n "$serve" ] || exit 0
port=${CORVALEN_WEB_PORT:-8000}
echo "web.sh: the game is at http://127.0.0.1:$port/ (Ctrl+C ends)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/web
