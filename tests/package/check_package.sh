#!/usr/bin/env bash
# Builds the Debian package as scripts/build-deb.sh does, twice in two different folders, and
# checks it as Debian and a desktop would: the two builds byte-identical, lintian without an
# error or a warning, files in the places of Debian's policy for games, hardened binary,
# validated desktop entry and metainfo, a manual page that renders, Depends that Debian can
# satisfy, the game's answer when there is no display, and Help > Index of the game unpacked
# into a scratch root opening the help document of that root (help_index.sh).
# Usage: check_package.sh BUILD_DIR (only its source folder is used; the package builds are
# made apart). Exit status 77 (a skip for CTest) when a tool is missing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
[ -d "${1:?usage: check_package.sh BUILD_DIR}" ] || { echo "no build folder $1"; exit 1; }

for tool in cmake cpack dpkg-deb dpkg-shlibdeps dpkg-buildflags dpkg-parsechangelog file readelf objdump \
            lintian desktop-file-validate appstreamcli Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/corvalen-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Two builds with the same SOURCE_DATE_EPOCH, in folders of different names and at different
# times: the same bytes.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$src/res/debian/changelog" -STimestamp)}
if ! deb=$("$src/scripts/build-deb.sh" "$scratch/out" "$scratch/build"); then
  echo "FAIL: scripts/build-deb.sh"
  exit 1
fi
pass "built $(basename "$deb")"
if ! again=$("$src/scripts/build-deb.sh" "$scratch/out-again" "$scratch/second-build"); then
  echo "FAIL: scripts/build-deb.sh, the second time"
  exit 1
fi
if cmp -s "$deb" "$again"; then
  pass "two builds with SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH are byte-identical ($(sha256sum < "$deb" | cut -c1-16))"
else
  fail "two builds with SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH differ: $(cmp "$deb" "$again" || true)"
fi

# Lintian: any error or warning fails; what it says besides is shown.
status=0
out=$(lintian --fail-on error,warning --display-info "$deb" 2>&1) || status=$?
out=$(grep -v '^running with root privileges' <<< "$out" || true)
if [ "$status" -eq 0 ]; then
  pass "lintian: no error, no warning${out:+; it says: $out}"
else
  fail "lintian (status $status): $out"
fi

field() { dpkg-deb -f "$deb" "$1"; }
depends=$(field Depends)
echo "Depends: $depends"
echo "Recommends: $(field Recommends)"
[ "$(field Package)" = corvalen ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Description | wc -l)" -ge 2 ] || fail "Description has no long part"
[ "$(field Recommends)" = xdg-utils ] || fail "Recommends is '$(field Recommends)', not xdg-utils (Help > Index needs xdg-open)"
# The package names in Depends, one a line (alternatives "a | b" count as both).
dep_names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (:].*//' | grep -v '^$' || true)
depends_on() { grep -qxF "$1" <<<"$dep_names"; }
for lib in libc6 libsdl2-2.0-0 libspng0 libsqlite3-0; do
  depends_on "$lib" || fail "Depends lacks $lib"
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
game="$root/usr/games/corvalen"
for f in usr/games/corvalen \
         usr/share/corvalen/Corvalenhelp.htm \
         usr/share/doc/corvalen/copyright \
         usr/share/doc/corvalen/changelog.gz \
         usr/share/applications/io.github.corvalen.Corvalen.desktop \
         usr/share/metainfo/io.github.corvalen.Corvalen.metainfo.xml \
         usr/share/man/man6/corvalen.6.gz \
         usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/corvalen.png; do
  [ -f "$root/$f" ] || fail "missing /$f"
done
[ -x "$game" ] || fail "/usr/games/corvalen is not executable"
for f in usr/bin usr/local usr/share/doc/corvalen/Corvalenhelp.htm; do
  [ ! -e "$root/$f" ] || fail "/$f is in the package"
done
# Files in a package belong to root, whoever built it.
owners=$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)
[ "$owners" = "root/root" ] || fail "package files owned by: $owners"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$root/usr/share/doc/corvalen/copyright" &&
  grep -q '^License: MIT' "$root/usr/share/doc/corvalen/copyright" || fail "copyright is no DEP-5 file of the MIT licence"
[[ $(zcat "$root/usr/share/doc/corvalen/changelog.gz" | sed -n 1p) == "corvalen ($(field Version)) "* ]] ||
  fail "the changelog's newest entry is not version $(field Version)"
# The help path compiled in is the real prefix's, not /usr/local's.
grep -qa '/usr/share/corvalen' "$game" || fail "the game has no compiled-in /usr/share/corvalen"
! grep -qa '/usr/local' "$game" || fail "the game names /usr/local"

# Hardening from dpkg-buildflags: position independent, read-only relocations bound at load
# time (BIND_NOW), stack protector, fortified functions.
header=$(readelf -h "$game"); segments=$(readelf -lW "$game"); dynamic=$(readelf -dW "$game")
symbols=$(readelf --dyn-syms -W "$game")
grep -q 'Type: *DYN' <<< "$header" || fail "the game is not position independent"
grep -q GNU_RELRO <<< "$segments" || fail "no read-only relocations (RELRO)"
grep -Eq 'BIND_NOW|FLAGS.*NOW' <<< "$dynamic" || fail "no BIND_NOW"
grep -q '__stack_chk_fail' <<< "$symbols" || fail "no stack protector"
grep -Eq '__[a-z]+_chk(@|$)' <<< "$symbols" || fail "no fortified functions"
[ "$failures" -eq 0 ] && pass "hardened: PIE, RELRO, BIND_NOW, stack protector, fortified functions"

# Icons with an alpha channel (their corners are checked in tests/res).
for icon in "$root"/usr/share/icons/hicolor/*/apps/corvalen.png; do
  [[ $(file -b "$icon") == *RGBA* ]] || fail "${icon#"$root"} has no alpha channel: $(file -b "$icon")"
done

# A library the game links that Depends does not bring in would only fail on a fresh
# machine, so every NEEDED entry of the binary must come from a package in Depends.
while read -r needed; do
  providers=$(dpkg -S "*/$needed" 2>/dev/null | cut -d: -f1 | tr ',' '\n' | sed 's/^ *//' | sort -u)
  found=
  for pkg in $providers; do
    if depends_on "$pkg"; then found=$pkg; fi
  done
  [ -n "$found" ] || fail "$needed (from: ${providers:-no installed package}) is not in Depends"
done < <(objdump -p "$game" | awk '$1 == "NEEDED" {print $2}')

if out=$(desktop-file-validate "$root/usr/share/applications/io.github.corvalen.Corvalen.desktop" 2>&1) &&
   [ -z "$out" ]; then
  pass "desktop-file-validate"
else
  fail "desktop-file-validate: $out"
fi
if out=$(appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/io.github.corvalen.Corvalen.metainfo.xml" 2>&1); then
  pass "appstreamcli validate --pedantic"
else
  fail "appstreamcli validate --pedantic: $out"
fi

# The manual page: any warning from the formatter is a fault of the page.
page="$root/usr/share/man/man6/corvalen.6.gz"
if ! gzip -t "$page"; then
  fail "corvalen.6.gz is no gzip file"
elif command -v man >/dev/null; then
  if out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) &&
     [ -z "$out" ] && LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -c '^NAME' > /dev/null; then
    pass "man -l corvalen.6.gz"
  else
    fail "man page: $out"
  fi
elif command -v groff >/dev/null; then
  if out=$(zcat "$page" | groff -man -ww -z 2>&1) && [ -z "$out" ]; then
    pass "groff -man corvalen.6.gz"
  else
    fail "man page: $out"
  fi
else
  echo "note: neither man nor groff is installed; the manual page was not rendered"
fi

# Depends must be satisfiable from Debian's packages: apt's simulation resolves them against
# the installed ones and the archive without changing the machine.
if command -v apt-get >/dev/null; then
  if out=$(apt-get install --simulate -qq "$deb" 2>&1); then
    pass "apt-get install --simulate resolves Depends"
  else
    fail "apt-get cannot install the package: $out"
  fi
fi

# Started without any display, the installed game says so in one line and ends with status 1.
mkdir -p "$scratch/home"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER \
  HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/.local/share" \
  timeout 20 "$game" </dev/null >"$scratch/stdout" 2>"$scratch/stderr" || status=$?
if [ "$status" -eq 1 ]; then
  pass "exit status 1 without a display"
else
  fail "exit status $status without a display (expected 1)"
fi
lines=$(wc -l <"$scratch/stderr")
if [ "$lines" -eq 1 ] && grep -q '^corvalen: no display available (.*); run Corvalen in a graphical desktop session' "$scratch/stderr"; then
  pass "one line on stderr: $(cat "$scratch/stderr")"
else
  fail "stderr has $lines lines, expected the one 'no display available' line:"
  cat "$scratch/stderr"
fi
[ ! -s "$scratch/stdout" ] || fail "the game wrote on stdout: $(head -c 300 "$scratch/stdout")"
[ -z "$(ls -A "$scratch/home")" ] || fail "the game left files without a display: $(cd "$scratch/home" && find . -mindepth 1)"

# The software centre shows the same release as the package.
grep -q "<release version=\"$(field Version)\"" "$root/usr/share/metainfo/io.github.corvalen.Corvalen.metainfo.xml" ||
  fail "the metainfo has no release $(field Version)"

# Help > Index of the unpacked game opens the help document of its own root.
if ! "$here/help_index.sh" "$game" "$root/usr/share/corvalen"; then
  fail "Help > Index (help_index.sh)"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package checks passed"
