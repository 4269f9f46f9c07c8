#!/usr/bin/env bash
# Installs every Debian package the station needs to build, test and run.
# Idempotent: packages already present are left alone, and apt is only asked
# when something is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config fonts-dejavu-core
  clang libclang-rt-14-dev clang-format
  qt6-base-dev qt6-serialport-dev qt6-multimedia-dev
  libmodbus-dev socat xvfb xauth x11-utils openbox xdotool poppler-utils imagemagick sox
  libbenchmark-dev
  dpkg-dev lintian desktop-file-utils
  libmosquitto-dev mosquitto mosquitto-clients
  qt6-charts-dev libqt6opengl6-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
if ! { $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "install-deps: apt-get failed" >&2
  exit 1
fi
rm -f "$log"
