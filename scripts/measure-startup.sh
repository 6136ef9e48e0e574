#!/usr/bin/env bash
# Start-up of the game against a bare SDL2 program, side by side under Xvfb: from process start
# to a visible window showing its first frame, seen from outside by an X client that watches
# for the window's map and polls its middle row until it is no longer black. Runs both
# programs alternately RUNS times (default 15) after one warm-up each and prints the medians.
#
#     scripts/measure-startup.sh [GAME_BINARY] [BARE_SOURCE] [RUNS]
#
# GAME_BINARY defaults to build/app/corvalen, BARE_SOURCE to /work/shared/tools/bare_window.c.
# The bare program and the watcher are built in a temporary directory outside the project.
# Each run gets a fresh HOME and XDG_DATA_HOME.
set -euo pipefail
cd "$(dirname "$0")/.."

game=$(realpath "${1:-build/app/corvalen}")
bare_source=$(realpath "${2:-/work/shared/tools/bare_window.c}")
runs=${3:-15}

packages=(xvfb libx11-dev libsdl2-dev gcc)
source scripts/common.sh
install_missing_packages "${packages[@]}"

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

gcc -O2 scripts/measure/first-frame-watch.c -o "$work/watch" -lX11
gcc -O2 "$bare_source" -o "$work/bare" $(sdl2-config --cflags --libs)

# A black root (-br), so that "not black" means the program drew.
exec 3> "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -br -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/displayfd")"
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION

run() {  # prints "map_ms frame_ms"; every run in a fresh home, so the game creates its store anew
  local home
  home=$(mktemp -d "$work/home.XXXXXX")
  (cd "$(dirname "$1")" && HOME="$home" XDG_DATA_HOME="$home/.local/share" "$work/watch" "$1")
}
run "$work/bare" > /dev/null
run "$game" > /dev/null
: > "$work/bare.txt"
: > "$work/game.txt"
for i in $(seq "$runs"); do
  run "$work/bare" >> "$work/bare.txt"
  run "$game" >> "$work/game.txt"
done

median() {  # column $2 of file $1
  cut -d' ' -f"$2" "$1" | sort -g | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'
}
bare_frame=$(median "$work/bare.txt" 2)
game_frame=$(median "$work/game.txt" 2)
echo "runs: $runs each, alternating, on $DISPLAY (Xvfb 1280x1024x24)"
echo "bare SDL2 program: mapped $(median "$work/bare.txt" 1) ms, first frame $bare_frame ms (median)"
echo "game:              mapped $(median "$work/game.txt" 1) ms, first frame $game_frame ms (median)"
echo "raw bare frame ms: $(cut -d' ' -f2 "$work/bare.txt" | tr '\n' ' ')"
echo "raw game frame ms: $(cut -d' ' -f2 "$work/game.txt" | tr '\n' ' ')"
awk -v g="$game_frame" -v b="$bare_frame" 'BEGIN {printf "ratio game/bare: %.2f\n", g / b}'
