# Sourced by the scripts. install_missing_packages NAME... installs those of the named
# Debian packages that are not installed yet, with apt-get (through sudo when not root); without
# root or sudo it names them in one line and ends the script with status 1.
install_missing_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "$(basename "$0"): these Debian packages are missing and sudo is not installed: ${missing[*]}; install them as root with: apt-get install ${missing[*]} (or install sudo), then run $(basename "$0") again" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# end_at_exit: at the script's exit, ends the game ($game_pid) and the X server ($xvfb_pid)
# when started, and removes the scratch folder $work.
end_at_exit() {
  xvfb_pid=
  game_pid=
  trap remove_scratch EXIT
}
remove_scratch() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}

# find_game_window: waits for the window of the game ($game_pid) and sets window, X, Y,
# WIDTH, HEIGHT and its scale, which at, cell and click then use.
find_game_window() {
  window=$(xdotool search --sync --onlyvisible --pid "$game_pid" | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  scale=$((WIDTH / 240))
}
at() { echo $((X + scale * $1 + scale / 2)) $((Y + scale * $2 + scale / 2)); }  # logical -> screen
cell() { at $((16 + 26 * $2 + 13)) $((28 + 26 * $1 + 13)); }                   # row col -> screen
click() { xdotool mousemove $(at "$1" "$2") click 1; sleep "${3:-0.5}"; }           # logical x y [pause]

# start_private_xvfb WORK SCREEN: starts Xvfb on a free display with a screen of SCREEN
# (such as 1024x768x24), its pid in xvfb_pid, and exports DISPLAY, SDL settings for a real
# window with silent sound, and a home under WORK so that no high score leaves the run.
start_private_xvfb() {
  local work=$1 screen=$2
  exec 3> "$work/displayfd"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp > "$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$work/displayfd")"
  unset SDL_VIDEODRIVER SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION
  export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
  mkdir -p "$HOME"
}
