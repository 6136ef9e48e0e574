#!/usr/bin/env bash
# The web page's figures in Debian's headless chromium, written as the "Web page" section of
# bench/RESULTS.md (or OUT; the rest of the file is kept): the bytes the page transfers (raw
# and gzip -9), navigation to the first frame against a bare page that puts one picture into
# a canvas (alternating runs, medians), and CPU, frames and callbacks idle and animating.
#
#     scripts/web-figures.sh [OUT]
#
# Needs the web build in build-web/ (scripts/web.sh builds it) and the desktop build's
# tests/corvalen-find-moves in build/ (or CORVALEN_BUILD_DIR) to choose the swaps it plays.
# WEB_FIGURES_RUNS (15) and WEB_FIGURES_SECONDS (10) change the lengths; about a minute.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-bench/RESULTS.md}")
npm ci --prefix tests/web --no-audit --no-fund --silent
node tests/web/figures.js "$out" "${WEB_FIGURES_RUNS:-15}" "${WEB_FIGURES_SECONDS:-10}"
