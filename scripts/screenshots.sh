#!/usr/bin/env bash
# Refreshes the screenshots in docs/: the main window with live data and the
# alarm window, taken from the demo under Xvfb at 1920 x 1080.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TQV_BUILD_DIR:-$here/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run_demo() {
  TQV_SKIP_BUILD=1 TQV_DEMO_DIR="$work/demo" TQV_DEMO_SECONDS=75 TQV_DEMO_MODBUS_PORT=$(( 30000 + RANDOM % 20000 )) \
    bash "$here/scripts/run.sh" > "$work/demo.log" 2>&1 &
  local demo=$!
  # The first screenshot while the charts fill, the second once the alarm
  # window of the oil-mist scenario is up.
  sleep 25
  import -window root "$here/docs/main-window.png"
  for _ in $(seq 1 40); do
    if xwininfo -name "Alarm info" > /dev/null 2>&1; then break; fi
    sleep 1
  done
  sleep 1.2
  import -window "Alarm info" "$here/docs/alarm-window.png" || import -window root "$here/docs/alarm-window.png"
  wait "$demo" || true
}

if [ "${1:-}" != "--inside" ]; then
  mkdir -p "$here/docs"
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" --inside
fi
run_demo
echo "screenshots: docs/main-window.png docs/alarm-window.png"
