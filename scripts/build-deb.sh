#!/usr/bin/env bash
# Builds the Debian package as a Debian build would: a build folder of its own configured for
# the prefix /usr, the compiler and linker flags of dpkg-buildflags with every hardening
# feature (stack protector, fortified functions, read-only relocations bound at load time),
# file names of the source and build folders mapped out of the binary, and time stamps from
# SOURCE_DATE_EPOCH (by default the date of the newest entry of res/debian/changelog), so
# that two builds give the same bytes. Prints the path of the .deb.
#
#     scripts/build-deb.sh OUT_DIR [BUILD_DIR]
#
# BUILD_DIR defaults to build-deb/ in the source; like the source folder, its path must hold
# no blank (compiler flags are lists of words). Needs what scripts/setup.sh installs.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:?usage: build-deb.sh OUT_DIR [BUILD_DIR]}")
build=$(realpath -m "${2:-$src/build-deb}")

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$src/res/debian/changelog" -STimestamp)}
# dpkg-buildflags maps the folder it runs in; the build folder is mapped too, since the
# generated resource file and the compiler's working folder lie there.
eval "$(cd "$src" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
map="-ffile-prefix-map=$build=."
export CFLAGS="$CFLAGS $CPPFLAGS $map" CXXFLAGS="$CXXFLAGS $CPPFLAGS $map" LDFLAGS

# A fresh configuration each time: CMake reads the flags only when it first configures.
rm -rf "$build"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DCORVALEN_BUILD_TESTS=OFF -DCORVALEN_BUILD_BENCH=OFF -DCORVALEN_SANITIZE=OFF > "$build.configure.log" 2>&1 ||
  { cat "$build.configure.log" >&2; exit 1; }
rm -f "$build.configure.log"
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" > "$build/build.log" 2>&1 ||
  { cat "$build/build.log" >&2; exit 1; }
mkdir -p "$out"
rm -f "$out"/corvalen_*.deb
(cd "$build" && cpack -G DEB -B "$out" > "$build/cpack.log" 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
rm -rf "$out/_CPack_Packages"
debs=("$out"/*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "build-deb.sh: cpack made no single .deb in $out: ${debs[*]}" >&2
  exit 1
fi
echo "${debs[0]}"
