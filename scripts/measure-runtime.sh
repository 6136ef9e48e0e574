#!/usr/bin/env bash
# The running game under Xvfb, measured from outside through /proc: wake-ups of every thread
# over an idle spell on level 1 (after one sound, so the audio device has opened and closed),
# resident memory idle and after MOVES swaps, and the CPU the game uses while it animates.
# Swaps are random drags between neighbouring cells sent with xdotool in batches; each batch
# is timed from its first drag until the game falls idle again (its main thread stops
# switching), and the CPU of all its threads over that time gives the share of one core.
#
#     scripts/measure-runtime.sh [GAME_BINARY] [IDLE_SECONDS] [MOVES]
#
# Defaults: build/app/corvalen, 60 s, 1000 swaps. Sound goes to SDL's dummy audio driver
# unless SDL_AUDIODRIVER says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

game=$(realpath "${1:-build/app/corvalen}")
idle_seconds=${2:-60}
moves=${3:-1000}
batch=50

packages=(xvfb xdotool)
source scripts/common.sh
install_missing_packages "${packages[@]}"

work=$(mktemp -d)
end_at_exit

start_private_xvfb "$work" 1280x1024x24

(cd "$(dirname "$game")" && exec "$game") 2> "$work/game.err" &
game_pid=$!
window=$(xdotool search --sync --onlyvisible --pid "$game_pid" | head -n1)
eval "$(xdotool getwindowgeometry --shell "$window")"
scale=$((WIDTH / 240))
cell() {  # row col -> screen x y of the cell's centre
  echo $((X + scale * (16 + 26 * $2 + 13))) $((Y + scale * (28 + 26 * $1 + 13)))
}

memory() {
  awk '/^(VmRSS|RssAnon|RssFile|RssShmem|Threads):/ {printf "%s %s %s  ", $1, $2, $3} END {print ""}' \
    "/proc/$game_pid/status"
}
cpu_ns() {  # time on a CPU of every thread so far
  cat /proc/"$game_pid"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'
}
switches() {  # tid name voluntary nonvoluntary, a line per thread
  for t in /proc/"$game_pid"/task/*; do
    echo "$(basename "$t") $(cat "$t/comm") $(awk '/^voluntary_ctxt_switches/ {v=$2} /^nonvoluntary_ctxt_switches/ {n=$2} END {print v, n}' "$t/status")"
  done
}
xvfb_ns() { cat /proc/"$xvfb_pid"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'; }
main_switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$game_pid/status"; }
now_ns() { date +%s%N; }

sleep 1
echo "after start: $(memory)"

# One click on a cell selects it and plays the click: the device opens, then falls quiet.
xdotool mousemove $(cell 3 3) click 1
sleep 0.3
echo "right after a sound: threads $(ls /proc/$game_pid/task | wc -l)"
sleep 3
switches > "$work/before"
sleep "$idle_seconds"
switches > "$work/after"
echo "idle ${idle_seconds} s on level 1, wake-ups (voluntary + involuntary switches) per thread:"
join "$work/before" "$work/after" | awk -v s="$idle_seconds" \
  '{w = ($6 - $3) + ($7 - $4); total += w; printf "  tid %s %-12s %5d  (%.2f/s)\n", $1, $2, w, w / s} END {printf "  all threads  %5d  (%.2f/s)\n", total, total / s}'
# Threads that ended or began during the spell.
comm -3 <(cut -d' ' -f1,2 "$work/before" | sort) <(cut -d' ' -f1,2 "$work/after" | sort) | sed 's/^/  came or went: /'
echo "idle: $(memory)"

busy_ns=0
busy_cpu=0
busy_xvfb=0
peak_anon=0
done_moves=0
while ((done_moves < moves)); do
  n=$((moves - done_moves < batch ? moves - done_moves : batch))
  args=()
  for _ in $(seq "$n"); do
    if ((RANDOM % 2)); then
      r=$((RANDOM % 8)); c=$((RANDOM % 7)); r2=$r; c2=$((c + 1))
    else
      r=$((RANDOM % 7)); c=$((RANDOM % 8)); r2=$((r + 1)); c2=$c
    fi
    args+=(mousemove $(cell $r $c) mousedown 1 mousemove $(cell $r2 $c2) mouseup 1)
  done
  t0=$(now_ns); c0=$(cpu_ns); x0=$(xvfb_ns)
  xdotool "${args[@]}"
  # Busy until the main thread has not switched for 0.6 s (it sleeps between frames while
  # it animates, and only in the event wait once it is done).
  last=$(main_switches); t_last=$(now_ns); c_last=$(cpu_ns); x_last=$(xvfb_ns); still=0
  while ((still < 3)); do
    sleep 0.2
    s=$(main_switches)
    if [ "$s" != "$last" ]; then
      last=$s; t_last=$(now_ns); c_last=$(cpu_ns); x_last=$(xvfb_ns); still=0
    else
      still=$((still + 1))
    fi
    anon=$(awk '/^RssAnon:/ {print $2}' "/proc/$game_pid/status")
    ((anon > peak_anon)) && peak_anon=$anon
  done
  busy_ns=$((busy_ns + t_last - t0))
  busy_cpu=$((busy_cpu + c_last - c0))
  busy_xvfb=$((busy_xvfb + x_last - x0))
  done_moves=$((done_moves + n))
  # A game that ended with a high score waits in its name entry: confirm it.
  for w in $(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null); do
    if [ "$w" != "$window" ]; then
      xdotool windowfocus "$w" key Return 2>/dev/null || true
      echo "  (a name entry after $done_moves swaps was confirmed)"
    fi
  done
done
echo "after $moves swaps: $(memory)  peak RssAnon while playing: $peak_anon kB"
awk -v b="$busy_ns" -v c="$busy_cpu" -v x="$busy_xvfb" -v m="$moves" \
  'BEGIN {printf "animating %.1f s for %d swaps: game CPU %.1f s, %.1f%% of one core (the X server meanwhile %.1f%%)\n", b / 1e9, m, c / 1e9, 100 * c / b, 100 * x / b}'
if [ -s "$work/game.err" ]; then echo "game stderr:"; sed 's/^/  /' "$work/game.err"; fi
