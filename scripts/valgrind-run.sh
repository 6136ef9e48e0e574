#!/usr/bin/env bash
# The real game window under valgrind memcheck for a long spell (default 600 s), played from
# outside with xdotool under a private Xvfb: swaps by drag and by two clicks, pause and play,
# level changes, the About panel, the high score screens, new games and any name entry that
# comes up; then ended by the Game menu's Exit. Reports memcheck's errors and leaks and the
# resident memory of the valgrind process (the game plus valgrind's own shadow memory and
# translated code) sampled through the run, and beside it, through valgrind's gdbserver
# (vgdb), the bytes the game holds on its heap and the memory valgrind has mapped for itself,
# so that growth of either can be told apart. Too long for CI.
#
#     scripts/valgrind-run.sh [GAME_BINARY] [SECONDS]
#
# VALGRIND=none plays the same drive on the game alone, for its resident memory without
# valgrind's overhead; VALGRIND_OPTIONS adds options to memcheck's (e.g. a smaller
# --freelist-vol: memcheck holds back 20 MB of freed blocks by default, to catch use after
# free, and the valgrind process grows until that queue is full).
# GAME_BINARY defaults to build-figures-valgrind/app/corvalen, brought up to date here
# (RelWithDebInfo, no sanitizers). scripts/valgrind-system.supp silences only reports whose
# frames lie inside system libraries (today one: libdbus under SDL_Init); none names our code.
# The full memcheck log is kept as build-figures-valgrind/valgrind-run.log; its summary is
# printed at the end (VALGRIND_LOG names another file).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

game=${1:-}
seconds=${2:-600}
if [ -z "$game" ]; then
  build="$root/build-figures-valgrind"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVALEN_SANITIZE=OFF > /dev/null
  cmake --build "$build" -j"$(nproc)" --target corvalen > /dev/null
  game="$build/app/corvalen"
fi
game=$(realpath "$game")

mode=${VALGRIND:-memcheck}
packages=(xvfb xdotool valgrind)
source scripts/common.sh
install_missing_packages "${packages[@]}"

work=$(mktemp -d)
log="$root/build-figures-valgrind/valgrind-run.log"
[ "$mode" = memcheck ] || log="$root/build-figures-valgrind/plain-run.log"
log=${VALGRIND_LOG:-$log}
mkdir -p "$(dirname "$log")"
end_at_exit

start_private_xvfb "$work" 1024x768x24

start_ns=$(date +%s%N)
if [ "$mode" = memcheck ]; then
  (cd "$(dirname "$game")" && exec valgrind --tool=memcheck --leak-check=full \
    --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
    --suppressions="$root/scripts/valgrind-system.supp" --num-callers=30 ${VALGRIND_OPTIONS:-} \
    --log-file="$log" "$game") 2> "$work/game.err" &
else
  (cd "$(dirname "$game")" && exec "$game") 2> "$work/game.err" > "$log" &
fi
game_pid=$!
window=$(xdotool search --sync --onlyvisible --pid "$game_pid" | head -n1)
echo "window up after $((($(date +%s%N) - start_ns) / 1000000)) ms ($mode, pid $game_pid, $DISPLAY)"
eval "$(xdotool getwindowgeometry --shell "$window")"
scale=$((WIDTH / 240))
echo "window ${WIDTH}x${HEIGHT} at $X,$Y: scale $scale"

rss() { awk '/^VmRSS:/ {print $2}' "/proc/$game_pid/status"; }
# The game's heap in use (reachable or not) and valgrind's own anonymous mappings, in kB,
# asked of memcheck while the game runs; "-" without valgrind.
heap() {
  [ "$mode" = memcheck ] || { echo -; return; }
  vgdb --pid="$game_pid" leak_check summary 2>/dev/null |
    awk '/(definitely|indirectly|possibly) lost:|still reachable:|suppressed:/ {
           v = $0; sub(/.*: */, "", v); sub(/ .*/, "", v); gsub(/,/, "", v); s += v } END {printf "%d\n", s / 1024}'
}
mapped() {
  [ "$mode" = memcheck ] || { echo -; return; }
  vgdb --pid="$game_pid" v.info memory 2>/dev/null |
    awk '/bytes have already been mmap-ed ANONYMOUS/ {v = $1; gsub(/,/, "", v); printf "%d\n", v / 1024}'
}
anon() { awk '/^RssAnon:/ {print $2}' "/proc/$game_pid/status"; }
at() {  # logical x y -> screen x y
  echo $((X + scale * $1 + scale / 2)) $((Y + scale * $2 + scale / 2))
}
cell() {  # row col -> screen x y of the cell's centre
  at $((16 + 26 * $2 + 13)) $((28 + 26 * $1 + 13))
}
click() { xdotool mousemove $(at "$1" "$2") click 1; sleep "${3:-1}"; }
# A name entry (a second window of the game) gets a name and Enter.
confirm_names() {
  for w in $(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null); do
    if [ "$w" != "$window" ]; then
      xdotool windowfocus --sync "$w" type --delay 50 "Valgrind" 2>/dev/null || true
      xdotool key --window "$w" Return 2>/dev/null || true
      names=$((names + 1))
      sleep 2
    fi
  done
}
swaps() {  # $1 random swaps of neighbours, by drag or by two clicks
  for _ in $(seq "$1"); do
    if ((RANDOM % 2)); then
      r=$((RANDOM % 8)); c=$((RANDOM % 7)); r2=$r; c2=$((c + 1))
    else
      r=$((RANDOM % 7)); c=$((RANDOM % 8)); r2=$((r + 1)); c2=$c
    fi
    if ((RANDOM % 2)); then
      xdotool mousemove $(cell $r $c) mousedown 1 mousemove $(cell $r2 $c2) mouseup 1
    else
      xdotool mousemove $(cell $r $c) click 1 mousemove $(cell $r2 $c2) click 1
    fi
    moves=$((moves + 1))
    sleep 0.7
  done
}

# Start-up done once the first frame has been drawn and the process is idle.
sleep 5
rss_start=$(rss); anon_start=$(anon); heap_start=$(heap); mapped_start=$(mapped)
echo "t=0 s: VmRSS $rss_start kB, RssAnon $anon_start kB, game heap $heap_start kB, valgrind mapped $mapped_start kB (start)"
: > "$work/rss.txt"
moves=0; names=0; rounds=0
t0=$(date +%s)
while (($(date +%s) - t0 < seconds)); do
  rounds=$((rounds + 1))
  swaps 12
  click 219 15; click 219 15                 # the corner pause button: pause, then play
  click 82 307; click 83 $((208 + 27 * (rounds % 3))) 2   # Level tab, then level 1, 2 or 3
  swaps 8
  click 212 307; click 187 131 2; click 222 247   # Help tab, About, close
  click 147 307; click 148 $((208 + 27 * (rounds % 3))) 2; click 222 294   # a high score list
  click 27 307; click 55 160; click 27 307; click 55 160   # Game menu: Pause, then Play
  confirm_names
  ((rounds % 2)) || { click 27 307; click 52 110 2; }       # Game menu: New
  confirm_names
  echo "$(($(date +%s) - t0)) $(rss) $(anon) $(heap) $(mapped)" >> "$work/rss.txt"
  if ((rounds == 1)); then
    read -r _ rss_warm anon_warm heap_warm mapped_warm < <(tail -n1 "$work/rss.txt")
    echo "after one round (every screen seen once): VmRSS $rss_warm kB, RssAnon $anon_warm kB, game heap $heap_warm kB, valgrind mapped $mapped_warm kB"
  fi
done
rss_end=$(rss); anon_end=$(anon); heap_end=$(heap); mapped_end=$(mapped)
echo "t=$(($(date +%s) - t0)) s: VmRSS $rss_end kB, RssAnon $anon_end kB, game heap $heap_end kB, valgrind mapped $mapped_end kB (end, before Exit)"
echo "driven: $rounds rounds, $moves swaps sent, $names name entries confirmed"
echo "over the run (s: VmRSS/game heap/valgrind mapped, kB):$(awk '{printf " %s:%s/%s/%s", $1, $2, $4, $5}' "$work/rss.txt")"

# Exit from the Game menu; memcheck then writes its leak report.
click 27 307
xdotool mousemove $(at 51 264) click 1
status=0
main_pid=$game_pid
wait "$game_pid" || status=$?
game_pid=
echo "exit status $status"
echo "growth of VmRSS: $((rss_end - rss_start)) kB from start, $((rss_end - rss_warm)) kB from the end of round 1; of RssAnon: $((anon_end - anon_start)) kB from start"
if [ -s "$work/game.err" ]; then echo "game stderr:"; sed 's/^/  /' "$work/game.err"; fi
[ "$mode" = memcheck ] || exit 0
echo "growth of the game's heap: $((heap_end - heap_start)) kB from start, $((heap_end - heap_warm)) kB from the end of round 1; of valgrind's mappings: $((mapped_end - mapped_start)) kB"
echo "memcheck log: $log (the game's process $main_pid; any other pid is a helper SDL's D-Bus start forked)"
grep "^==$main_pid==" "$log" | grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable|in use at exit|total heap usage|suppressed:" | sed 's/^==[0-9]*== */  /'
