#!/usr/bin/env bash
# Checks the Debian packages made by scripts/package.sh without installing
# them (no root, no system change): the contents list, lintian (no error
# allowed; warnings are printed), the desktop entry, and the programs run from
# the packages extracted into a scratch directory: --version and --help with
# no display, and a first start in an empty home that leaves the per-user
# directory with the template configuration behind.
#   scripts/check-package.sh [DIR]   DIR holds the .deb files
#                                    (default build-package/packages)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-${TQV_PACKAGE_BUILD_DIR:-$here/build-package}/packages}"
station_deb=$(ls "$dir"/tqv-station_*.deb)
tools_deb=$(ls "$dir"/tqv-tools_*.deb)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

# Contents.
contents() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./|/|'; }
contents "$station_deb" >"$scratch/station.list"
contents "$tools_deb" >"$scratch/tools.list"
for f in /usr/bin/tqv-station /usr/bin/tqv-slg2csv /usr/share/applications/tqv-station.desktop \
         /usr/share/icons/hicolor/scalable/apps/tqv-station.svg \
         /usr/share/man/man1/tqv-station.1.gz /usr/share/man/man1/tqv-slg2csv.1.gz \
         /usr/share/tqv-station/TQV-Zidavi6RUZ.ini /usr/share/tqv-station/ralarm_1.wav \
         /usr/share/tqv-station/625ppalm.wav /usr/share/doc/tqv-station/copyright \
         /usr/share/doc/tqv-station/README.md; do
  grep -qx "$f" "$scratch/station.list" || fail "$f missing in $(basename "$station_deb")"
done
for f in /usr/bin/tqv-sim /usr/bin/tqv-modbus-server /usr/share/man/man1/tqv-sim.1.gz \
         /usr/share/man/man1/tqv-modbus-server.1.gz /usr/share/doc/tqv-tools/copyright; do
  grep -qx "$f" "$scratch/tools.list" || fail "$f missing in $(basename "$tools_deb")"
done
dpkg-deb -f "$station_deb" Depends | grep -q libqt6widgets6 || fail "station Depends lacks the Qt runtime"
if dpkg-deb -f "$station_deb" Depends | grep -q libmodbus; then fail "station Depends names libmodbus"; fi
dpkg-deb -f "$tools_deb" Depends | grep -q libmodbus || fail "tools Depends lacks libmodbus"
echo "check-package: contents and Depends as expected"

# Lintian: errors fail, warnings are shown.
status=0
lintian --fail-on error "$station_deb" "$tools_deb" >"$scratch/lintian" 2>&1 || status=$?
grep -v "running with root privileges" "$scratch/lintian" || true
[ "$status" -eq 0 ] || fail "lintian reports errors"
echo "check-package: lintian shows no error"

# The programs from the extracted packages.
root="$scratch/root"
dpkg-deb -x "$station_deb" "$root"
dpkg-deb -x "$tools_deb" "$root"
desktop-file-validate "$root/usr/share/applications/tqv-station.desktop"
for p in tqv-station tqv-slg2csv tqv-sim tqv-modbus-server; do
  env -i PATH=/usr/bin:/bin "$root/usr/bin/$p" --help >/dev/null || fail "$p --help failed"
done
version=$(env -i PATH=/usr/bin:/bin "$root/usr/bin/tqv-station" --version)
echo "$version" | grep -q '^TQV-Zidavi6RUZ ' || fail "unexpected version text: $version"
echo "check-package: $(echo "$version" | tail -1) answers without a display"

# A first start in an empty home: the per-user directory is made from the
# extracted template and sounds, the first-start box is up.
home="$scratch/home"
mkdir -p "$home" "$scratch/xdg"
chmod 700 "$scratch/xdg"
env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$scratch/xdg" \
  QT_QPA_PLATFORM="offscreen:configfile=$here/tests/offscreen-1920x1080.json" \
  "$root/usr/bin/tqv-station" --per-user >"$scratch/out" 2>&1 &
pid=$!
work="$home/.local/share/tqv-station"
for _ in $(seq 100); do
  grep -qs "first start in" "$work/tqv-trace.log" && break
  sleep 0.2
done
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" || true
grep -qs "first start in" "$work/tqv-trace.log" || { cat "$scratch/out" >&2; fail "no first start in $work"; }
for f in TQV-Zidavi6RUZ.ini ralarm_1.wav 625ppalm.wav; do
  [ -f "$work/$f" ] || fail "first start left no $f in $work"
done
[ ! -s "$scratch/out" ] || { cat "$scratch/out" >&2; fail "the station wrote to the terminal"; }
echo "check-package: first start made $work with the template and the sounds"
