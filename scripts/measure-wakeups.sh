#!/usr/bin/env bash
# The running game under Xvfb, measured from outside through /proc: wake-ups of all its
# threads over 20 s under the About panel and under the high score screen on each level, and
# over 20 s after a game has ended by time on levels 2 and 3; then the main thread's stall log
# (CORVALEN_STALL_LOG) over a long stream of random swaps on level 1.
#
#     scripts/measure-wakeups.sh [GAME_BINARY] [SWAPS] [stalls]
#
# Defaults: build/app/corvalen, 600 swaps (the real window plays about one a second, so 600 is
# a ten-minute game); "stalls" leaves out the wake-up spells and plays the swaps alone. Sound
# goes to SDL's dummy audio driver unless SDL_AUDIODRIVER says otherwise. CORVALEN_STALL_LOG=each
# has every stall said with its times, to be found in a trace of the scheduler taken beside.
set -euo pipefail
cd "$(dirname "$0")/.."

game=$(realpath "${1:-build/app/corvalen}")
swaps=${2:-600}
spells=yes
[ "${3:-}" = stalls ] && spells=no
spell=20

packages=(xvfb xdotool)
source scripts/common.sh
install_missing_packages "${packages[@]}"

work=$(mktemp -d)
end_at_exit

start_private_xvfb "$work" 1280x1024x24
(cd "$(dirname "$game")" && CORVALEN_STALL_LOG=${CORVALEN_STALL_LOG:-1} exec "$game") 2> "$work/game.err" &
game_pid=$!
find_game_window
wakeups() {  # voluntary + involuntary switches of every thread so far
  cat /proc/"$game_pid"/task/*/status 2>/dev/null |
    awk '/^voluntary_ctxt_switches/ {s += $2} /^nonvoluntary_ctxt_switches/ {s += $2} END {print s}'
}
spell() {  # what -> one line: wake-ups over the spell
  local a b
  sleep 3  # the click's sound device closes 2 s after it; that is not the panel's
  a=$(wakeups); sleep "$spell"; b=$(wakeups)
  echo "$1: $((b - a)) wake-ups in ${spell} s ($(awk -v w=$((b - a)) -v s="$spell" 'BEGIN {printf "%.2f", w / s}')/s)"
}
confirm_names() {
  for w in $(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null); do
    if [ "$w" != "$window" ]; then xdotool windowfocus "$w" key Return 2>/dev/null || true; sleep 1; fi
  done
}
level() { click 82 307; click 83 $((208 + 27 * ($1 - 1))) 1; }

sleep 1
for l in 1 2 3; do
  [ "$spells" = yes ] || break
  level "$l"
  click 212 307; click 187 131 1
  spell "level $l, About panel open"
  click 222 247
  click 147 307; click 148 $((208 + 27 * (l - 1))) 1
  spell "level $l, high score screen open"
  click 222 294
done
# Time runs out on levels 2 (half a bar, 3 of 220 every 1.5 s: 52.5 s) and 3 (5 a tick: 31.5 s).
for l in 2 3; do
  [ "$spells" = yes ] || break
  level "$l"
  sleep $((l == 2 ? 54 : 33))
  confirm_names
  spell "level $l, after the game ended (time up)"
done

level 1
done_swaps=0
while ((done_swaps < swaps)); do
  args=()
  for _ in $(seq 20); do
    if ((RANDOM % 2)); then r=$((RANDOM % 8)); c=$((RANDOM % 7)); r2=$r; c2=$((c + 1))
    else r=$((RANDOM % 7)); c=$((RANDOM % 8)); r2=$((r + 1)); c2=$c; fi
    args+=(mousemove $(cell $r $c) mousedown 1 mousemove $(cell $r2 $c2) mouseup 1 sleep 1)
  done
  xdotool "${args[@]}"
  done_swaps=$((done_swaps + 20))
  confirm_names
done
echo "played $done_swaps swaps"
# Exit through the Game menu; the stall log is the game's last line.
click 27 307; click 51 264 0
wait "$game_pid" || true
game_pid=
cat "$work/game.err"
