#!/usr/bin/env bash
# The high score store's reliability figures in full: 200 processes killed with SIGKILL while
# they insert, two processes inserting 1,000 scores each into one store at once, the bad
# files, stores locked by another process and files without rights. Builds first (as
# test.sh, --sanitize too) unless CORVALEN_BUILD_DIR names a build.
set -euo pipefail
if [ -z "${CORVALEN_BUILD_DIR:-}" ]; then
  source "$(dirname "$0")/setup.sh" "$@"
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
CORVALEN_STRESS_KILLS="${CORVALEN_STRESS_KILLS:-200}" \
CORVALEN_STRESS_INSERTS="${CORVALEN_STRESS_INSERTS:-1000}" \
  "$CORVALEN_BUILD_DIR/tests/corvalen_tests_sqlite" --gtest_filter='StoreReliabilityTest.*:SqliteStoreTest.*:*UnreadableStoreTest.*:LockedStoreTest.*'
