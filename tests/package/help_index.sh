#!/usr/bin/env bash
# Help > Index of a game binary in a real window under a private Xvfb, driven from outside
# with xdotool (XTest), three times:
#   1. a stand-in xdg-open first on PATH that records its argument: it must get the file URL
#      of HELP_DIR/Corvalenhelp.htm, and that file must exist; nothing on stderr;
#   2. no xdg-open on PATH: one line on stderr naming the document and that xdg-open is
#      not installed;
#   3. an xdg-open that fails (exit status 4): one line naming the document and the failure.
# Each time the game goes on as before: still running after the press, and ended by the Game
# menu's Exit with status 0.
# Usage: help_index.sh GAME_BINARY HELP_DIR. Exit status 77 when Xvfb or xdotool is missing.
set -euo pipefail
game=$(realpath "${1:?usage: help_index.sh GAME_BINARY HELP_DIR}")
help_dir=$(realpath -m "${2:?usage: help_index.sh GAME_BINARY HELP_DIR}")
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/corvalen-help-index.XXXXXX")
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

source "$here/../../scripts/common.sh"
start_private_xvfb "$work" 1024x768x24
system_path=$PATH

# until SECONDS COMMAND...: true as soon as COMMAND succeeds, false after SECONDS (a guard
# against a hang, not a measure of speed).
until_true() {
  local tries=$(($1 * 10))
  shift
  while ((tries-- > 0)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The game with PATH=$1, from a folder without a help document; its window in $window.
start_game() {
  : > "$work/stderr"
  (cd "$HOME" && PATH=$1 exec "$game") 2> "$work/stderr" &
  game_pid=$!
  window=$(PATH=$system_path timeout 20 xdotool search --sync --onlyvisible --pid "$game_pid" | head -n1) || true
  [ -n "$window" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  scale=$((WIDTH / 240))
  sleep 0.5
}
click() {  # logical x y
  xdotool mousemove $((X + scale * $1 + scale / 2)) $((Y + scale * $2 + scale / 2)) click 1
  sleep 0.3
}
press_index() { click 212 307; click 202 205; }  # the Help tab, then Index
# Game menu, Exit; the game's status must be 0.
exit_game() {
  kill -0 "$game_pid" 2>/dev/null || { fail "$1: the game ended after Index"; game_pid=; return; }
  xdotool search --onlyvisible --pid "$game_pid" > /dev/null || fail "$1: the window is gone after Index"
  click 27 307
  click 51 264
  local status=0
  until_true 10 bash -c "! kill -0 $game_pid 2>/dev/null" || kill "$game_pid"
  wait "$game_pid" || status=$?
  game_pid=
  [ "$status" -eq 0 ] && pass "$1: the game went on and Exit ended it with status 0" ||
    fail "$1: exit status $status after Exit"
}
stderr_lines() { grep -c . "$work/stderr" || true; }

# 1. The stand-in opener.
mkdir -p "$work/fake"
cat > "$work/fake/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$@" > "$work/opened.tmp" && mv "$work/opened.tmp" "$work/opened"
EOF
chmod +x "$work/fake/xdg-open"
if start_game "$work/fake:$system_path"; then
  press_index
  if until_true 10 test -s "$work/opened"; then
    url=$(cat "$work/opened")
    path=$(printf '%b' "$(sed 's/^file:\/\///; s/%/\\x/g' <<< "$url")")
    if [ "$(wc -l < "$work/opened")" -eq 1 ] && [ "$path" = "$help_dir/Corvalenhelp.htm" ] && [ -f "$path" ]; then
      pass "Index opened $url"
    else
      fail "Index opened '$url', not the file $help_dir/Corvalenhelp.htm"
    fi
  else
    fail "Index started no opener"
  fi
  exit_game "with an opener"
  [ "$(stderr_lines)" -eq 0 ] || fail "stderr with an opener: $(cat "$work/stderr")"
else
  fail "the game's window did not show: $(cat "$work/stderr")"
fi

# 2 and 3: no opener, and an opener that fails. One line each, the game unchanged.
mkdir -p "$work/none" "$work/failing"
printf '#!/bin/sh\nexit 4\n' > "$work/failing/xdg-open"
chmod +x "$work/failing/xdg-open"
for case in "none|xdg-open is not installed (the package xdg-utils has it)" \
            "failing|xdg-open failed (exit status 4)"; do
  folder=${case%%|*}
  reason=${case#*|}
  if ! start_game "$work/$folder"; then
    fail "$folder: the game's window did not show: $(cat "$work/stderr")"
    continue
  fi
  press_index
  until_true 10 grep -q . "$work/stderr" || true
  sleep 0.5
  expected="corvalen: cannot open the help document $help_dir/Corvalenhelp.htm: $reason"
  if [ "$(stderr_lines)" -eq 1 ] && [ "$(cat "$work/stderr")" = "$expected" ]; then
    pass "$folder: one line: $expected"
  else
    fail "$folder: stderr has $(stderr_lines) line(s), expected the one line '$expected':"
    cat "$work/stderr"
  fi
  exit_game "$folder"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures Help > Index check(s) failed"
  exit 1
fi
echo "Help > Index checks passed"
