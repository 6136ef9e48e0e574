#!/usr/bin/env bash
# The README's two commands as a new user meets them, on a minimal Debian 12: makes a root with
# `debootstrap --variant=minbase` from the Debian mirror this machine's apt uses, copies a clean
# clone of the current commit into it, and runs there, each step timed:
#   1. ./scripts/play.sh as a user without root or sudo: one line naming what to install;
#   2. ./scripts/play.sh as root: installs and builds the game alone and starts it (there is
#      no display in the root, so the game's one line and status 1 are the expected end);
#   3. ./scripts/test.sh as root: everything else, and every test.
# Too slow for CI (several minutes, most of it apt and the build). Needs root (debootstrap,
# chroot, mounts) and the network path to the mirror.
#
#     sudo scripts/fresh-root-test.sh [ROOT_DIR]
#
# ROOT_DIR (default: a new folder under /var/tmp) is removed at the end unless
# FRESH_ROOT_KEEP=1. FRESH_ROOT_MIRROR overrides the mirror; CMAKE_BUILD_PARALLEL_LEVEL and
# CTEST_PARALLEL_LEVEL are passed on to the scripts inside.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
export LC_ALL=C

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-root-test.sh: needs root (debootstrap, chroot and mounts); run it with sudo" >&2
  exit 1
fi
source scripts/common.sh
install_missing_packages debootstrap git

# The mirror of Debian's main archive that apt here uses (deb822 .sources or one-line lists).
mirror=${FRESH_ROOT_MIRROR:-}
if [ -z "$mirror" ]; then
  mirror=$(
    { for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk 'BEGIN {RS = ""; FS = "\n"}
             { uris = ""; suites = ""; types = ""
               for (i = 1; i <= NF; ++i) {
                 if ($i ~ /^URIs:/) uris = substr($i, 6)
                 if ($i ~ /^Suites:/) suites = " " substr($i, 8) " "
                 if ($i ~ /^Types:/) types = " " substr($i, 7) " " }
               if (types ~ / deb / && suites ~ / bookworm /) { split(uris, u, " "); print u[1] } }' "$f"
      done
      cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) ++i; if ($2 ~ /^\[/) ++i
                           if ($(i + 1) == "bookworm") print $i }' || true
    } | head -n1 || true)
fi
if [ -z "$mirror" ]; then
  echo "fresh-root-test.sh: no Debian 12 (bookworm) mirror in /etc/apt/sources.list*; name one in FRESH_ROOT_MIRROR" >&2
  exit 1
fi

commit=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "fresh-root-test.sh: note: uncommitted changes are not tested; the clone is of $commit" >&2
fi

root=${1:-$(mktemp -d /var/tmp/corvalen-fresh-root.XXXXXX)}
mkdir -p "$root"
# mktemp makes the folder 0700, and the root's own / must let the user "player" in.
chmod 755 "$root"
root=$(realpath "$root")
mounted=()
cleanup() {
  local m
  for ((i = ${#mounted[@]} - 1; i >= 0; --i)); do
    m=${mounted[i]}
    umount -R "$m" 2>/dev/null || umount -lR "$m" 2>/dev/null || true
  done
  if [ "${FRESH_ROOT_KEEP:-0}" = 1 ]; then
    echo "fresh-root-test.sh: the root is kept in $root"
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT

log="$root.log"
: > "$log"
steps=()
failed=0
# step NAME EXPECTED_STATUS COMMAND...: runs COMMAND, its output into the log, and records the
# time and whether it ended with EXPECTED_STATUS.
step() {
  local name=$1 expected=$2 start end status=0
  shift 2
  echo "== $name" | tee -a "$log"
  start=$(date +%s)
  "$@" >> "$log" 2>&1 || status=$?
  end=$(date +%s)
  local verdict=ok
  if [ "$status" -ne "$expected" ]; then verdict="FAILED"; failed=1; fi
  steps+=("$(printf '%-58s %5d s  status %3d (expected %d)  %s' "$name" $((end - start)) "$status" "$expected" "$verdict")")
  echo "   $((end - start)) s, status $status: $verdict" | tee -a "$log"
  [ "$verdict" = ok ]
}
summary() {
  echo
  echo "fresh Debian 12 root ($mirror), commit $commit:"
  printf '  %s\n' "${steps[@]}"
  if [ "$failed" -ne 0 ]; then
    echo "fresh-root-test.sh: a step failed; see $log"
    exit 1
  fi
  echo "fresh-root-test.sh: every step ended as expected"
}
in_root() {  # as root inside the fresh root, with a clean environment
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
    ${CTEST_PARALLEL_LEVEL:+CTEST_PARALLEL_LEVEL=$CTEST_PARALLEL_LEVEL} \
    /bin/bash -c "$1"
}
as_player() {  # as the unprivileged user "player", with no sudo in the root
  chroot --userspec=player:player "$root" /usr/bin/env -i HOME=/home/player TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/bin:/usr/bin:/bin /bin/bash -c "$1"
}

echo "fresh-root-test.sh: Debian 12 from $mirror into $root; commit $commit; log in $log"

step "debootstrap --variant=minbase bookworm" 0 debootstrap --variant=minbase bookworm "$root" "$mirror" || summary

prepare() {
  cp /etc/resolv.conf "$root/etc/resolv.conf" || return 1
  # Packages that bring a service do not start it inside the root (the chroot convention).
  printf '#!/bin/sh\nexit 101\n' > "$root/usr/sbin/policy-rc.d" || return 1
  chmod 755 "$root/usr/sbin/policy-rc.d" || return 1
  for m in proc sys dev; do
    mkdir -p "$root/$m"
    case $m in
      proc) mount -t proc proc "$root/proc" || return 1 ;;
      sys) mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys" || return 1 ;;
      dev) mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" || return 1 ;;
    esac
    mounted+=("$root/$m")
  done
  mkdir -p "$root/tmp" && chmod 1777 "$root/tmp" || return 1
  chroot "$root" useradd --create-home --shell /bin/bash player || return 1
  git clone --quiet --no-checkout "$repo" "$root/home/player/corvalen" || return 1
  git -C "$root/home/player/corvalen" checkout --quiet --detach "$commit" || return 1
  chroot "$root" chown -R player:player /home/player/corvalen || return 1
  # A clean clone: nothing but what the commit holds.
  [ -z "$(git -C "$root/home/player/corvalen" status --porcelain --ignored)" ] || return 1
}
step "mounts, user 'player', clean clone of $(git rev-parse --short HEAD)" 0 prepare || summary

# 1. Without root or sudo: one line that says what to install and how, status 1.
no_sudo() {
  local out status=0
  out=$(as_player 'cd ~/corvalen && ./scripts/play.sh' 2>&1) || status=$?
  echo "$out"
  [ "$status" -eq 1 ] && [ "$(wc -l <<< "$out")" -eq 1 ] && grep -q "apt-get install" <<< "$out"
}
step "play.sh as a user without sudo: one line, status 1" 0 no_sudo || true

# 2. The game alone: built and started; without a display it says so and ends with status 1.
play_as_root() {
  local out status=0
  out=$(in_root 'cd /home/player/corvalen && ./scripts/play.sh' 2>&1) || status=$?
  echo "$out"
  echo "play.sh ended with status $status"
  [ -x "$root/home/player/corvalen/build/app/corvalen" ] || { echo "no game was built"; return 2; }
  if compgen -G "$root/home/player/corvalen/build/tests/corvalen_tests_*" > /dev/null; then
    echo "play.sh built test suites"
    return 2
  fi
  grep -q "^corvalen: no display available" <<< "$out" || { echo "the game did not start"; return 2; }
  return "$status"
}
step "play.sh as root (game only; no display, so status 1)" 1 play_as_root || true

# 3. Every test.
step "test.sh as root" 0 in_root 'cd /home/player/corvalen && ./scripts/test.sh' || true

summary
