#!/usr/bin/env bash
# Sets up and builds the game alone (no test suites, no benchmarks), then starts it.
set -euo pipefail
source "$(dirname "$0")/setup.sh" --game "$@"
cd "$CORVALEN_BUILD_DIR/app"
exec ./corvalen
