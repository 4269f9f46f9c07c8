#!/usr/bin/env bash
# Builds the Debian packages tqv-station and tqv-tools into
# build-package/packages/ (or $TQV_PACKAGE_BUILD_DIR/packages/): a release
# build of the four programs with Debian's hardening flags, installed with
# stripped binaries, Depends computed by dpkg-shlibdeps. Prints the paths of
# the packages made.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TQV_PACKAGE_BUILD_DIR:-$here/build-package}"
bash "$here/scripts/install-deps.sh"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
# Debian's flags decide the optimisation (-O2), as dpkg-buildflags gives them.
options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG -DTQV_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)")
if [ -n "${TQV_WERROR:-}" ]; then options+=(-DTQV_WERROR="$TQV_WERROR"); fi
if command -v ccache >/dev/null 2>&1; then options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$here" -B "$build" -G Ninja "${options[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" \
  --target tqv-station tqv-slg2csv tqv-sim tqv-modbus-server tqv_sounds tqv_man_pages tqv_changelog
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/packages/*.deb
