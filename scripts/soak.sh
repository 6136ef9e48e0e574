#!/usr/bin/env bash
# The long soak: builds with AddressSanitizer, UndefinedBehaviorSanitizer and leak detection
# (optimised, so that it ends in reasonable time) and plays MOVES moves (default 200,000)
# through the headless game window. Usage: scripts/soak.sh [MOVES]
set -euo pipefail
cd "$(dirname "$0")/.."
moves="${1:-200000}"
cmake -S . -B build-soak -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVALEN_SANITIZE=ON >/dev/null
cmake --build build-soak -j "$(nproc)" --target corvalen_tests_soak
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
start=$(date +%s)
CORVALEN_SOAK_MOVES="$moves" build-soak/tests/corvalen_tests_soak
echo "soak of $moves moves passed in $(( $(date +%s) - start )) s"
