#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a scratch root and checks it
# as a desktop would use it: files in place, validated desktop entry and metainfo, a manual
# page that renders, Depends that Debian can satisfy, and the game's answer when no display.
# Usage: check_package.sh BUILD_DIR. Exit status 77 (a skip for CTest) when a tool is missing.
set -euo pipefail

build=$(cd "${1:?usage: check_package.sh BUILD_DIR}" && pwd)

for tool in cpack dpkg-deb dpkg-shlibdeps objdump desktop-file-validate appstreamcli; do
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

# The package, built apart from the build folder so parallel runs do not share a staging area.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack -G DEB"
  exit 1
fi
debs=("$scratch"/out/*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: cpack made no single .deb: ${debs[*]}"
  exit 1
fi
deb=${debs[0]}
pass "built $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
depends=$(field Depends)
echo "Depends: $depends"
[ "$(field Package)" = corvalen ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Description | wc -l)" -ge 2 ] || fail "Description has no long part"
# The package names in Depends, one a line (alternatives "a | b" count as both).
dep_names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (:].*//' | grep -v '^$' || true)
depends_on() { grep -qxF "$1" <<<"$dep_names"; }
for lib in libc6 libsdl2-2.0-0 libspng0; do
  depends_on "$lib" || fail "Depends lacks $lib"
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/corvalen \
         usr/share/doc/corvalen/Corvalenhelp.htm \
         usr/share/applications/io.github.corvalen.Corvalen.desktop \
         usr/share/metainfo/io.github.corvalen.Corvalen.metainfo.xml \
         usr/share/man/man6/corvalen.6.gz \
         usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/corvalen.png; do
  [ -f "$root/$f" ] || fail "missing /$f"
done
[ -x "$root/usr/bin/corvalen" ] || fail "/usr/bin/corvalen is not executable"
# Files in a package belong to root, whoever built it.
owners=$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)
[ "$owners" = "root/root" ] || fail "package files owned by: $owners"

# A library the game links that Depends does not bring in would only fail on a fresh
# machine, so every NEEDED entry of the binary must come from a package in Depends.
while read -r needed; do
  providers=$(dpkg -S "*/$needed" 2>/dev/null | cut -d: -f1 | tr ',' '\n' | sed 's/^ *//' | sort -u)
  found=
  for pkg in $providers; do
    if depends_on "$pkg"; then found=$pkg; fi
  done
  [ -n "$found" ] || fail "$needed (from: ${providers:-no installed package}) is not in Depends"
done < <(objdump -p "$root/usr/bin/corvalen" | awk '$1 == "NEEDED" {print $2}')

if out=$(desktop-file-validate "$root/usr/share/applications/io.github.corvalen.Corvalen.desktop" 2>&1) &&
   [ -z "$out" ]; then
  pass "desktop-file-validate"
else
  fail "desktop-file-validate: $out"
fi
if out=$(appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.corvalen.Corvalen.metainfo.xml" 2>&1); then
  pass "appstreamcli validate"
else
  fail "appstreamcli validate: $out"
fi

# The manual page: any warning from the formatter is a fault of the page.
page="$root/usr/share/man/man6/corvalen.6.gz"
if ! gzip -t "$page"; then
  fail "corvalen.6.gz is no gzip file"
elif command -v man >/dev/null; then
  if out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) &&
     [ -z "$out" ] && LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q '^NAME'; then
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
  timeout 20 "$root/usr/bin/corvalen" </dev/null >"$scratch/stdout" 2>"$scratch/stderr" || status=$?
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

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package checks passed"
