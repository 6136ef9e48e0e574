#!/usr/bin/env bash
# The game's figures of speed and memory on this machine, each beside a floor measured in the
# same run, written to bench/RESULTS.md (or OUT):
#   - start-up to the first frame against a bare SDL2 program (scripts/measure-startup.sh);
#   - GameDialog::RenderFrame against one memset plus memcpy of a frame, and Board::FindMove
#     on a board without moves and on prepared boards (Google Benchmark, interleaved
#     repetitions, medians);
#   - wake-ups and CPU of every thread of the real game under Xvfb, idle on level 1 and on
#     level 2, and CPU and frames per second while it animates without a pause;
#   - resident memory after 10,000 moves headless (the soak test) and after a long stream of
#     swaps in the real window.
#
#     scripts/figures.sh [OUT]
#
# Builds with -DCMAKE_BUILD_TYPE=Release in build-figures/. Takes about 6 minutes with the
# defaults; FIGURES_IDLE_SECONDS (60), FIGURES_ANIMATION_SECONDS (20), FIGURES_STARTUP_RUNS
# (15), FIGURES_REPETITIONS (15), FIGURES_SOAK_MOVES (10000) and FIGURES_WINDOW_SWAPS (120;
# the real window plays about one swap a second) change the lengths.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${1:-bench/RESULTS.md}")
build="$root/build-figures"
idle_seconds=${FIGURES_IDLE_SECONDS:-60}
animation_seconds=${FIGURES_ANIMATION_SECONDS:-20}
startup_runs=${FIGURES_STARTUP_RUNS:-15}
repetitions=${FIGURES_REPETITIONS:-15}
soak_moves=${FIGURES_SOAK_MOVES:-10000}
window_swaps=${FIGURES_WINDOW_SWAPS:-120}

packages=(build-essential cmake pkg-config libsdl2-dev libspng-dev libsqlite3-dev libgtest-dev
          libbenchmark-dev xvfb xdotool libx11-dev libxdamage-dev)
source scripts/common.sh
install_missing_packages "${packages[@]}"

work=$(mktemp -d)
end_at_exit
log() { echo "figures: $*" >&2; }
started=$(date +%s)

log "building (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCORVALEN_SANITIZE=OFF > "$work/cmake.log"
cmake --build "$build" -j"$(nproc)" --target corvalen corvalen_bench corvalen_tests_soak > "$work/build.log"
game="$build/app/corvalen"
gcc -O2 -Wall -Wextra scripts/figures/damage-count.c -o "$work/damage-count" -lX11 -lXdamage
gcc -O2 -Wall -Wextra scripts/figures/refresh-rate.c -o "$work/refresh-rate" $(sdl2-config --cflags --libs)

median() {  # the median of the numbers on stdin
  sort -g | awk '{a[NR] = $1} END {if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2}'
}
load() { cut -d' ' -f1-3 /proc/loadavg; }
load_before=$(load)

# --- Machine ---------------------------------------------------------------------------------
cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -n1)
cores="$(nproc) logical CPUs ($(lscpu | sed -n 's/^Core(s) per socket: *//p' | head -n1) cores per socket, $(lscpu | sed -n 's/^Socket(s): *//p' | head -n1) socket(s))"
kernel=$(uname -sr)
distro=$(. /etc/os-release && echo "$PRETTY_NAME")
compiler=$("$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")" --version | head -n1)
sdl=$(sdl2-config --version)
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
dirty=$(git -C "$root" status --porcelain --untracked-files=no 2>/dev/null | grep -c . || true)

# --- Start-up --------------------------------------------------------------------------------
# Against two bare programs: ours shows its frame at once through the window's framebuffer,
# as the game does; the shared one (measure-startup.sh's default) draws with SDL's software
# renderer after its event queue has been quiet for 100 ms.
log "start-up: $startup_runs runs each of the game and a bare SDL2 program, twice"
scripts/measure-startup.sh "$game" scripts/figures/bare-window.c "$startup_runs" > "$work/startup.txt"
shared_bare=/work/shared/tools/bare_window.c
if [ -f "$shared_bare" ]; then
  scripts/measure-startup.sh "$game" "$shared_bare" "$startup_runs" > "$work/startup-shared.txt"
fi
field() {  # file program(bare|game) column(map|frame)
  local line
  line=$(grep "^$([ "$2" = bare ] && echo 'bare SDL2 program' || echo 'game'):" "$1")
  if [ "$3" = map ]; then sed 's/.*mapped \([0-9.]*\) ms.*/\1/' <<< "$line"; else sed 's/.*first frame \([0-9.]*\) ms.*/\1/' <<< "$line"; fi
}
startup_bare=$(field "$work/startup.txt" bare frame)
startup_bare_map=$(field "$work/startup.txt" bare map)
startup_game=$(field "$work/startup.txt" game frame)
startup_game_map=$(field "$work/startup.txt" game map)
startup_ratio=$(awk -v g="$startup_game" -v b="$startup_bare" 'BEGIN {printf "%.2f", g / b}')

# --- Benchmarks ------------------------------------------------------------------------------
log "benchmarks: $repetitions interleaved repetitions"
benchmarks='BM_ClearAndCopyFrame|BM_RenderFrame/scene:[012]|BM_FindMoveNoMove|BM_FindMoveTypical|BM_FindMovePlainNoMove|BM_FindMovePlainTypical'
"$build/bench/corvalen_bench" --benchmark_filter="^($benchmarks)\$" --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true --benchmark_min_time=0.2 \
  --benchmark_out_format=csv --benchmark_out="$work/bench.csv" > "$work/bench.txt" 2>&1
# Medians of the repetitions, in ns, from the runs themselves (not the library's aggregates).
bench_median() {  # name -> median real time of its repetitions in ns
  awk -F, -v n="\"$1\"" '$1 == n {t = $3; u = $5; gsub(/"/, "", u); f = u == "us" ? 1e3 : u == "ms" ? 1e6 : u == "s" ? 1e9 : 1; print t * f}' "$work/bench.csv" | median
}
bench_spread() {  # name -> "min-max" of its repetitions in ns
  awk -F, -v n="\"$1\"" '$1 == n {print $3}' "$work/bench.csv" | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%.0f-%.0f", lo, hi}'
}
floor_ns=$(bench_median BM_ClearAndCopyFrame)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
ns() { awk -v a="$1" 'BEGIN {printf "%.0f", a}'; }
us() { awk -v a="$1" 'BEGIN {printf "%.1f", a / 1000}'; }

# --- The real window -------------------------------------------------------------------------
start_private_xvfb "$work" 1024x768x24
refresh=$("$work/refresh-rate" 2>/dev/null || echo 0)
pace=$((refresh > 0 ? refresh : 60))

(cd "$(dirname "$game")" && exec "$game") 2> "$work/game.err" &
game_pid=$!
find_game_window
memory() { awk -v k="$1" '$1 == k ":" {print $2}' "/proc/$game_pid/status"; }
# tid name wake-ups (voluntary + involuntary switches) cpu_ns, a line per thread
threads() {
  for t in /proc/"$game_pid"/task/*; do
    echo "$(basename "$t") $(tr ' ' '_' < "$t/comm")" \
      "$(awk '/^voluntary_ctxt_switches/ {v = $2} /^nonvoluntary_ctxt_switches/ {n = $2} END {print v + n}' "$t/status")" \
      "$(cut -d' ' -f1 "$t/schedstat")"
  done 2>/dev/null | sort
}
process_ns() { cut -d' ' -f1 /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d\n", s}'; }
main_switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$game_pid/status"; }
# Snapshots of every thread once a second for $1 seconds into $2 ("index tid name wake-ups
# cpu_ns"), and the time of each into $2.times ("index ns"), so that a thread that begins
# and ends within the spell (the audio device's) is seen too.
sample_spell() {
  local i
  : > "$2"; : > "$2.times"
  for i in $(seq 0 "$1"); do
    echo "$i $(date +%s%N)" >> "$2.times"
    threads | sed "s/^/$i /" >> "$2"
    if ((i < $1)); then sleep 1; fi
  done
}
spell_seconds() {  # file first last -> seconds between those snapshots
  awk -v f="$2" -v l="$3" '$1 == f {a = $2} $1 == l {b = $2} END {printf "%.1f", (b - a) / 1e9}' "$1.times"
}
# Wake-ups and CPU per thread between snapshots $2 and $3 of file $1: Markdown rows (mode
# rows), "wake-ups cpu_ns" of all threads (mode total) or of thread $5 (mode thread). A thread
# that began in between counts from zero, one that ended up to its last snapshot.
thread_delta() {
  local file=$1 first=$2 last=$3 mode=$4 tid=${5:-}
  awk -v f="$first" -v l="$last" -v s="$(spell_seconds "$file" "$first" "$last")" -v mode="$mode" -v tid="$tid" '
    $1 >= f && $1 <= l {
      t = $2
      if (!(t in seen)) { seen[t] = $1; bw[t] = $1 == f ? $4 : 0; bc[t] = $1 == f ? $5 : 0; order[++n] = t }
      name[t] = $3; lw[t] = $4; lc[t] = $5; lastseen[t] = $1 }
    END {
      for (k = 1; k <= n; ++k) {
        t = order[k]; w = lw[t] - bw[t]; c = lc[t] - bc[t]; tw += w; tc += c
        note = seen[t] > f ? " (began)" : ""
        if (lastseen[t] < l) note = note " (ended)"
        if (mode == "rows") printf "| %s %s%s | %d | %.2f | %.1f | %.3f%% |\n", t, name[t], note, w, w / s, c / 1e6, c / 1e7 / s
        if (mode == "thread" && t == tid) printf "%d %d\n", w, c
      }
      if (mode == "rows") printf "| all threads | %d | %.2f | %.1f | %.3f%% |\n", tw, tw / s, tc / 1e6, tc / 1e7 / s
      if (mode == "total") printf "%d %d\n", tw, tc
    }' "$file"
}
thread_rows() { thread_delta "$1" "$2" "$3" rows; }
wait_idle() {  # until the main thread has not switched for 1 s; prints when that began (ns)
  local last now_s t_last still=0
  last=$(main_switches); t_last=$(date +%s%N)
  while ((still < 5)); do
    sleep 0.2
    now_s=$(main_switches)
    if [ "$now_s" != "$last" ]; then last=$now_s; t_last=$(date +%s%N); still=0; else still=$((still + 1)); fi
  done
  echo "$t_last"
}
confirm_names() {  # a name entry that a high score opened gets Enter
  for w in $(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null); do
    if [ "$w" != "$window" ]; then xdotool key --window "$w" Return 2>/dev/null || true; sleep 1; fi
  done
}
swap_args() {  # xdotool arguments for $1 random drags between neighbouring cells
  local r c r2 c2
  for _ in $(seq "$1"); do
    if ((RANDOM % 2)); then r=$((RANDOM % 8)); c=$((RANDOM % 7)); r2=$r; c2=$((c + 1))
    else r=$((RANDOM % 7)); c=$((RANDOM % 8)); r2=$((r + 1)); c2=$c; fi
    echo mousemove $(cell $r $c) mousedown 1 mousemove $(cell $r2 $c2) mouseup 1
  done
}

sleep 2
rss_start=$(memory VmRSS); anon_start=$(memory RssAnon)

# Level 1, chosen from the Level menu: a new game, so the hint timer runs (the first game
# after start-up has none until a swap forms a pattern) and fires 30 s after the choice.
# The clicks' sound opens the audio device, which closes again when quiet.
log "idle ${idle_seconds} s on level 1"
click 82 307; click 83 208 3
sample_spell "$idle_seconds" "$work/l1"

# Level 2, chosen as a player does: the Level tab, then the Level 2 button. The bar starts
# half full and loses 3 of 220 every 1.5 s, so the game is up 52.5 s after the choice; the
# spell begins 3 s after it, so its first 47 s show a running game and the rest its end.
log "idle ${idle_seconds} s on level 2"
click 82 307; click 83 235 3
sample_spell "$idle_seconds" "$work/l2"
level2_running=$((idle_seconds < 47 ? idle_seconds : 47))
confirm_names

# Animation without a pause: back to level 1, then a flood of random swaps, queued faster
# than the game plays them; frames are counted from outside over the spell.
log "animation: ${animation_seconds} s of queued swaps, then $window_swaps swaps in all"
click 82 307; click 83 208 2
flood=$((window_swaps > 2 * animation_seconds ? window_swaps : 2 * animation_seconds))
swap_args "$flood" > "$work/swaps"
x0=$(process_ns "$xvfb_pid"); t0=$(date +%s%N)
"$work/damage-count" "$window" "$animation_seconds" > "$work/frames.txt" &
counter_pid=$!
# shellcheck disable=SC2046
xdotool $(cat "$work/swaps") &
sender_pid=$!
sample_spell "$animation_seconds" "$work/anim"
x1=$(process_ns "$xvfb_pid"); t1=$(date +%s%N)
wait "$counter_pid"
wait "$sender_pid"
t_idle=$(wait_idle)
confirm_names
read -r frames frame_s rectangles busy_s longest_gap < "$work/frames.txt"
anim_s=$(spell_seconds "$work/anim" 0 "$animation_seconds")
xvfb_anim_s=$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f", (b - a) / 1e9}')
game_anim_ns=$(thread_delta "$work/anim" 0 "$animation_seconds" total | cut -d' ' -f2)
main_anim_switches=$(thread_delta "$work/anim" 0 "$animation_seconds" thread "$game_pid" | cut -d' ' -f1)
swaps_s=$(awk -v a="$t0" -v b="$t_idle" 'BEGIN {printf "%.1f", (b - a) / 1e9}')
rss_swaps=$(memory VmRSS); anon_swaps=$(memory RssAnon)
game_err=$(cat "$work/game.err")

# Exit through the Game menu.
click 27 307; click 51 264 0
game_status=0
wait "$game_pid" || game_status=$?
game_pid=

# --- Resident memory headless ----------------------------------------------------------------
soak() {  # moves -> "VmRSS RssAnon VmHWM" of the soak test, last sampled before it ended
  CORVALEN_SOAK_MOVES=$1 "$build/tests/corvalen_tests_soak" > "$work/soak$1.txt" 2>&1 &
  local pid=$! last=""
  while kill -0 "$pid" 2>/dev/null; do
    s=$(awk '$1 == "VmRSS:" {r = $2} $1 == "RssAnon:" {a = $2} $1 == "VmHWM:" {h = $2} END {if (r) print r, a, h}' \
      "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$s" ] && last=$s
    sleep 0.05
  done
  wait "$pid"
  echo "$last"
}
log "headless soak: 1,000 and $soak_moves moves"
read -r soak1_rss soak1_anon soak1_hwm <<< "$(soak 1000)"
read -r soakn_rss soakn_anon soakn_hwm <<< "$(soak "$soak_moves")"
soakn_line=$(grep '^soak:' "$work/soak$soak_moves.txt" || true)
load_after=$(load)
elapsed=$(($(date +%s) - started))

# --- Report ----------------------------------------------------------------------------------
{
  echo "# Figures"
  echo
  echo "Written by \`scripts/figures.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC') in ${elapsed} s, from commit $commit"
  echo "($dirty tracked files changed beside it). Rerun the script to measure again; every ratio"
  echo "below divides by a floor measured in the same run on the same machine."
  echo
  echo "## Machine"
  echo
  echo "| | |"
  echo "|---|---|"
  echo "| CPU | $cpu |"
  echo "| cores | $cores |"
  echo "| kernel | $kernel |"
  echo "| distribution | $distro |"
  echo "| compiler | $compiler, \`-DCMAKE_BUILD_TYPE=Release\` |"
  echo "| SDL2 | $sdl |"
  echo "| display | Xvfb 1024x768x24 (start-up: 1280x1024x24), window scale $scale, refresh as SDL2 reports it ${refresh} Hz$( ((refresh > 0)) || echo ' (none: the game then caps at its default of 60 Hz)'), SDL_AUDIODRIVER=$SDL_AUDIODRIVER |"
  echo "| load average (1, 5, 15 min) | before $load_before, after $load_after (other work on the machine shares it) |"
  echo
  echo "## Summary"
  echo
  echo "| figure | median | floor (same run) | ratio |"
  echo "|---|---|---|---|"
  echo "| start-up to the first frame | $startup_game ms | bare SDL2 window $startup_bare ms | $startup_ratio |"
  if [ -s "$work/startup-shared.txt" ]; then
    sg=$(field "$work/startup-shared.txt" game frame); sb=$(field "$work/startup-shared.txt" bare frame)
    echo "| start-up to the first frame (second run) | $sg ms | shared bare program $sb ms | $(ratio "$sg" "$sb") |"
  fi
  for scene in 0 1 2; do
    name="BM_RenderFrame/scene:$scene"
    label=$(case $scene in 0) echo "board, level 2";; 1) echo "About panel open";; 2) echo "high score screen open";; esac)
    m=$(bench_median "$name")
    echo "| \`RenderFrame\`, $label | $(us "$m") µs | memset + memcpy of a frame $(us "$floor_ns") µs | $(ratio "$m" "$floor_ns") |"
  done
  worst=$(bench_median BM_FindMoveNoMove); typical=$(bench_median BM_FindMoveTypical)
  echo "| \`Board::FindMove\`, no move (worst case) | $(ns "$worst") ns | memset + memcpy of a frame $(us "$floor_ns") µs | $(ratio "$worst" "$floor_ns") |"
  echo "| \`Board::FindMove\`, prepared boards | $(ns "$typical") ns | memset + memcpy of a frame $(us "$floor_ns") µs | $(ratio "$typical" "$floor_ns") |"
  per_s() { thread_rows "$@" | tail -n1 | awk -F'|' '{gsub(/ /, "", $4); print $4}'; }
  echo "| wake-ups idle, level 1 (all threads) | $(per_s "$work/l1" 0 "$idle_seconds")/s | | |"
  echo "| wake-ups idle, level 2 while it runs (all threads) | $(per_s "$work/l2" 0 "$level2_running")/s | the bar's tick: 0.67/s | $(awk -v w="$(per_s "$work/l2" 0 "$level2_running")" 'BEGIN {printf "%.2f", w / (2 / 3)}') |"
  echo "| frames/s while animating | $(awk -v f="$frames" -v b="$busy_s" 'BEGIN {printf "%.1f", (f - 1) / b}') | display refresh $pace Hz | $(awk -v f="$frames" -v b="$busy_s" -v r="$pace" 'BEGIN {if (r > 0) printf "%.2f", (f - 1) / b / r}') |"
  echo "| CPU while animating (game, all threads) | $(awk -v c="$game_anim_ns" -v s="$anim_s" 'BEGIN {printf "%.1f", 100 * c / 1e9 / s}')% of one core | | |"
  echo "| VmRSS after $soak_moves moves, headless | $soakn_rss kB | after 1,000 moves $soak1_rss kB | $(ratio "$soakn_rss" "$soak1_rss") |"
  echo "| VmRSS after $flood swaps, real window | $rss_swaps kB | after start-up $rss_start kB | $(ratio "$rss_swaps" "$rss_start") |"
  echo
  echo "## Start-up to the first frame"
  echo
  echo "\`scripts/measure-startup.sh\`: $startup_runs runs of each program, alternating, after one warm-up each,"
  echo "under a private Xvfb (1280x1024x24, black root). An outside X client waits for the window to"
  echo "map and polls its middle row until it is no longer black; times run from the process start."
  echo "The floor, \`scripts/figures/bare-window.c\`, is a bare SDL2 program that opens a 480 x 640 window"
  echo "and shows one frame through the window's framebuffer at once, as the game shows its frames."
  echo
  echo "| program | mapped (median) | first frame (median) |"
  echo "|---|---|---|"
  echo "| bare SDL2 window | $startup_bare_map ms | $startup_bare ms |"
  echo "| corvalen | $startup_game_map ms | $startup_game ms |"
  echo
  echo '```'
  cat "$work/startup.txt"
  echo '```'
  if [ -s "$work/startup-shared.txt" ]; then
    echo
    echo "A second run against \`$shared_bare\`, the default of \`measure-startup.sh\`: it draws with SDL's"
    echo "software renderer only after its event queue has been quiet for 100 ms, so it is slower"
    echo "than a floor should be and its ratio flatters the game; shown for comparison."
    echo
    echo '```'
    cat "$work/startup-shared.txt"
    echo '```'
  fi
  echo
  echo "## Frame and move search"
  echo
  echo "\`build-figures/bench/corvalen_bench\` (Release), $repetitions repetitions of each benchmark in random"
  echo "interleaved order (\`--benchmark_enable_random_interleaving\`), at least 0.2 s each; the median and the"
  echo "range of the repetitions' wall times. \`BM_RenderFrame\` runs the real \`GameDialog\` on the"
  echo "headless backend, inside its own modal loop, and times \`RenderFrame\`: the whole frame composed"
  echo "into the back buffer and shown (the headless window copies it out, as a display copies it to"
  echo "the screen). The floor \`BM_ClearAndCopyFrame\` clears a 240 x 320 32-bit frame with memset"
  echo "and copies it once with memcpy. \`FindMove\` on a full board where no swap forms a pattern"
  echo "tries every swap (the worst case); on 16 boards prepared as the game prepares them it stops"
  echo "at the first move found. The \`Plain\` rows are the unoptimised search kept for reference."
  echo
  echo "| benchmark | median | range | ratio to the floor |"
  echo "|---|---|---|---|"
  for name in BM_ClearAndCopyFrame BM_RenderFrame/scene:0 BM_RenderFrame/scene:1 BM_RenderFrame/scene:2 \
              BM_FindMoveNoMove BM_FindMovePlainNoMove BM_FindMoveTypical BM_FindMovePlainTypical; do
    m=$(bench_median "$name")
    echo "| \`$name\` | $(ns "$m") ns | $(bench_spread "$name") ns | $(ratio "$m" "$floor_ns") |"
  done
  echo
  echo "Scenes: 0 the board of a level 2 game, 1 with the About panel open, 2 with the level 2 high"
  echo "score screen open. \`FindMove\` worst case against its own typical case: $(ratio "$worst" "$typical"),"
  echo "against one frame of 60 Hz (16.7 ms): $(awk -v w="$worst" 'BEGIN {printf "%.5f", w / 16.667e6}')."
  echo
  echo "## Idle: wake-ups and CPU of every thread"
  echo
  echo "The Release game in a private Xvfb (1024x768x24), audio to SDL's dummy driver, read from"
  echo "outside through \`/proc/PID/task/*/status\` (voluntary plus involuntary context switches: each"
  echo "time a thread was put to sleep or off the CPU and later woke) and \`schedstat\` (time on a CPU)."
  echo
  echo "**Level 1**, ${idle_seconds} s, chosen by a click on the Level tab and one on the Level 1 button, which starts"
  echo "a new game: the bar does not drain and the hint timer fires 30 s after the choice (27 s into"
  echo "the spell, which begins 3 s after it). The clicks' sound opened the audio device, which"
  echo "closes again when quiet."
  echo
  echo "| thread | wake-ups | per second | CPU ms | of one core |"
  echo "|---|---|---|---|---|"
  thread_rows "$work/l1" 0 "$idle_seconds"
  echo
  echo "**Level 2**, chosen by a click on the Level tab and one on the Level 2 button. The bar ticks"
  echo "every 1.5 s (0.67 ticks/s) and is empty 52.5 s after the choice; the spell begins 3 s after it,"
  echo "so the game ends inside it. While the game runs (the first $(spell_seconds "$work/l2" 0 "$level2_running") s):"
  echo
  echo "| thread | wake-ups | per second | CPU ms | of one core |"
  echo "|---|---|---|---|---|"
  thread_rows "$work/l2" 0 "$level2_running"
  echo
  echo "The whole spell of $(spell_seconds "$work/l2" 0 "$idle_seconds") s, the end of the game included:"
  echo
  echo "| thread | wake-ups | per second | CPU ms | of one core |"
  echo "|---|---|---|---|---|"
  thread_rows "$work/l2" 0 "$idle_seconds"
  echo
  echo "## Animating: CPU and frame rate"
  echo
  echo "Back on level 1, $flood random drags between neighbouring cells were sent at once with xdotool,"
  echo "faster than the game plays them, so it swaps, slides back, clears, drops and chains without"
  echo "a pause for the first ${anim_s} s (which cascades come is up to the random board; no single"
  echo "long cascade can be chosen from outside without reading the board). Frames were counted"
  echo "from outside: \`scripts/figures/damage-count.c\` asks the X server's DAMAGE extension for every"
  echo "drawing into the window, and drawings less than 1 ms apart count as one frame. Frames per"
  echo "second divide the frames by the time between frames at most 100 ms apart (the game drawing"
  echo "on); the whole spell is shown too. The game has no vsync under Xvfb and caps its frames itself."
  echo
  echo "| | |"
  echo "|---|---|"
  echo "| frames / spell | $frames in $frame_s s: $(awk -v f="$frames" -v s="$frame_s" 'BEGIN {printf "%.1f", f / s}') frames/s |"
  echo "| frames / time drawing | $(awk -v f="$frames" -v b="$busy_s" 'BEGIN {printf "%.1f", (f - 1) / b}') frames/s over $busy_s s; longest gap $longest_gap ms |"
  echo "| damage rectangles | $rectangles |"
  echo "| main thread wake-ups | $main_anim_switches ($(awk -v n="$main_anim_switches" -v s="$anim_s" 'BEGIN {printf "%.1f", n / s}')/s) |"
  echo "| game CPU, all threads | $(awk -v c="$game_anim_ns" 'BEGIN {printf "%.2f", c / 1e9}') s in $anim_s s: $(awk -v c="$game_anim_ns" -v s="$anim_s" 'BEGIN {printf "%.1f", 100 * c / 1e9 / s}')% of one core |"
  echo "| X server CPU meanwhile | $(awk -v c="$((x1 - x0))" -v s="$xvfb_anim_s" 'BEGIN {printf "%.1f", 100 * c / 1e9 / s}')% of one core |"
  echo "| all $flood swaps played in | $swaps_s s ($(awk -v n="$flood" -v s="$swaps_s" 'BEGIN {printf "%.1f", n / s}') swaps/s) |"
  echo
  echo "| thread | wake-ups | per second | CPU ms | of one core |"
  echo "|---|---|---|---|---|"
  thread_rows "$work/anim" 0 "$animation_seconds"
  echo
  echo "## Resident memory"
  echo
  echo "**Headless, $soak_moves moves**: \`build-figures/tests/corvalen_tests_soak\` with CORVALEN_SOAK_MOVES, the real"
  echo "window on the headless backend playing found moves and random rejected swaps with pauses, new"
  echo "games, level changes, the About panel, the high score screen and name entries. \`/proc\` was read"
  echo "every 50 ms; the last reading before the process ended is shown, beside a run of 1,000 moves."
  echo "(10,000 swaps in the real window would take far longer than this script's budget: see below.)"
  echo
  echo "| run | VmRSS | RssAnon | VmHWM (peak) |"
  echo "|---|---|---|---|"
  echo "| 1,000 moves | $soak1_rss kB | $soak1_anon kB | $soak1_hwm kB |"
  echo "| $soak_moves moves | $soakn_rss kB | $soakn_anon kB | $soakn_hwm kB |"
  echo
  echo "${soakn_line:+The soak reported: \`$soakn_line\`.}"
  echo
  echo "Growth here is expected of the test backend: it keeps a record of every sound played, for"
  echo "the tests to inspect, in one vector that grows by doubling (\`valgrind --tool=massif\` on a"
  echo "3,000-move soak, run once while this script was written, found the heap flat at about 2.3 MB"
  echo "but for \`HeadlessBackend::PlayWave\`'s records). The real window keeps no such record."
  echo
  echo "**Real window**, the Release game under Xvfb as above, after start-up and after the idle spells and"
  echo "the $flood swaps (and whatever new games and name entries they led to):"
  echo
  echo "| when | VmRSS | RssAnon |"
  echo "|---|---|---|"
  echo "| 2 s after start | $rss_start kB | $anon_start kB |"
  echo "| after $flood swaps | $rss_swaps kB | $anon_swaps kB |"
  echo
  echo "The game ended by Exit with status $game_status.${game_err:+ Its stderr: \`$(echo "$game_err" | tr '\n' ' ')\`}"
} > "$out"
log "wrote $out"
