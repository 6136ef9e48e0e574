#!/usr/bin/env bash
# Sets up, builds and starts the game.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
cd "$CORVALEN_BUILD_DIR/app"
exec ./corvalen
