#!/usr/bin/env bash
# Sets up, builds and runs every test. With --sanitize: under AddressSanitizer and UBSan.
# CTEST_PARALLEL_LEVEL sets the number of tests run at once (default: one per processor).
# Then the web page (tests/web): built in build-web/, its replay under Node.js compared with
# the desktop one, and the page played in Debian's chromium, headless.
set -euo pipefail
source "$(dirname "$0")/setup.sh" "$@"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan-system.supp"
ctest --test-dir "$CORVALEN_BUILD_DIR" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"

./scripts/web.sh --build-only
npm ci --prefix tests/web --no-audit --no-fund --silent
node tests/web/replay.test.js
node tests/web/browser.test.js
