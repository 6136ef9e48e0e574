#!/usr/bin/env bash
# Press to picture in a real window: the game under a private Xvfb at window scale 3, and
# scripts/measure/press-pixel.c pressing cells that are not neighbours through XTest (each press
# selects a cell and draws its mark) and timing each press to the first changed pixel around
# the cell, as the X server shows it. Twelve presses 300 ms apart.
#
#     scripts/measure-press-pixel.sh [GAME_BINARY]
#
# Default: build/app/corvalen. Prints every press and the median.
set -euo pipefail
cd "$(dirname "$0")/.."

game=$(realpath "${1:-build/app/corvalen}")
packages=(xvfb xdotool libx11-dev libxtst-dev)
source scripts/common.sh
install_missing_packages "${packages[@]}"

work=$(mktemp -d)
end_at_exit

cc -O2 -Wall -Wextra scripts/measure/press-pixel.c -o "$work/press-pixel" -lX11 -lXtst

start_private_xvfb "$work" 1280x1024x24
(cd "$(dirname "$game")" && exec "$game") 2> "$work/game.err" &
game_pid=$!
find_game_window
sleep 1

median() { sort -n | awk '{v[NR] = $1} END {if (NR == 0) print "none"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# The square: most of a cell (26 logical pixels) at the window's scale.
"$work/press-pixel" 300 $((scale * 12)) $(cell 1 1) $(cell 4 4) | tee "$work/presses"
echo "median: $(awk '/ms$/ {print $3}' "$work/presses" | median) ms"
if [ -s "$work/game.err" ]; then echo "game stderr:"; sed 's/^/  /' "$work/game.err"; fi
