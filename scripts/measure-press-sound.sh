#!/usr/bin/env bash
# Press to sound through PulseAudio: a private sound server with a null sink (no card needed),
# the game under a private Xvfb playing to it through SDL's PulseAudio driver, and
# scripts/measure/press-sound.c recording the sink's monitor while it clicks cells that are not
# neighbours (each click selects a cell and plays the click sound). Each press is timed to the
# first sample that is not silent, twelve times with the game's audio device closed (each
# press after 3 s of quiet: the device closes 2 s after the last sound) and twelve with it
# open (each 300 ms after the last sound ended).
#
#     scripts/measure-press-sound.sh [GAME_BINARY]
#
# Default: build/app/corvalen. Prints every press and the median of each set.
set -euo pipefail
cd "$(dirname "$0")/.."

game=$(realpath "${1:-build/app/corvalen}")
packages=(xvfb pulseaudio pulseaudio-utils libpulse-dev libxtst-dev)
source scripts/common.sh
install_missing_packages "${packages[@]}"

work=$(mktemp -d)
end_at_exit
pulse_pid=
end_pulse() { [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null || true; remove_scratch; }
trap end_pulse EXIT

cc -O2 -Wall -Wextra scripts/measure/press-sound.c -o "$work/press-sound" -lX11 -lXtst -lpulse-simple -lpulse -lpthread

export SDL_AUDIODRIVER=pulseaudio
start_private_xvfb "$work" 1280x1024x24
mkdir -p "$work/pulse"
# The server's own home and runtime folder, so nothing of a user's sound setup is touched.
HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" pulseaudio --daemonize=no -n --exit-idle-time=-1 --disallow-exit \
  -L "module-null-sink sink_name=corvalen_null rate=44100" \
  -L "module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" > "$work/pulse.log" 2>&1 &
pulse_pid=$!
export PULSE_SERVER="unix:$work/pulse/native"
for _ in $(seq 100); do pactl info > /dev/null 2>&1 && break; sleep 0.05; done
pactl info > /dev/null

(cd "$(dirname "$game")" && exec "$game") 2> "$work/game.err" &
game_pid=$!
find_game_window
sleep 1

median() { sort -n | awk '{v[NR] = $1} END {if (NR == 0) print "none"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
for set in "closed 3000" "open 300"; do
  read -r name gap <<< "$set"
  echo "device $name (each press after $gap ms of quiet):"
  "$work/press-sound" corvalen_null.monitor "$gap" $(cell 1 1) $(cell 4 4) | tee "$work/$name"
  echo "  median: $(awk '/ms$/ {print $3}' "$work/$name" | median) ms"
done
if [ -s "$work/game.err" ]; then echo "game stderr:"; sed 's/^/  /' "$work/game.err"; fi
