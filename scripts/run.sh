#!/usr/bin/env bash
# The demo: installs what is missing, builds, prepares a working directory
# with a configuration for three systems, starts three simulated evaluators,
# the local Modbus server and the station. Helpers end with the station.
#
#   scripts/run.sh                  the station in a window
#   TQV_DEMO_HEADLESS=1 scripts/run.sh   without a screen (offscreen), for tests
#   TQV_DEMO_DIR=DIR                working directory (default demo/ in the checkout)
#   TQV_DEMO_SECONDS=N              end the station after N seconds (default: never)
#   TQV_DEMO_MODBUS_PORT=N          port of the local Modbus server (default 15020)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TQV_BUILD_DIR:-$here/build}"
demo="${TQV_DEMO_DIR:-$here/demo}"
mb_port="${TQV_DEMO_MODBUS_PORT:-15020}"

if [ "${TQV_SKIP_BUILD:-0}" != 1 ]; then
  bash "$here/scripts/build.sh"
fi

mkdir -p "$demo/ports" "$demo/logs" "$demo/events"
demo="$(cd "$demo" && pwd)"
if [ ! -f "$demo/TQV-Zidavi6RUZ.ini" ]; then
  "$build/tools/station-ini/tqv-station-ini" "$demo" --systems 3 --period 500 --autostart --password demo \
    --location "1=Engine room port" --location "2=Engine room starboard" --location "3=Generator" \
    --relay-texts "1=Shutdown,Slowdown" \
    --modbus-port "$mb_port" --registers 123 --register-view --refresh 2
fi
# Without the sound files the station only stays silent: no reason to stop.
sh "$here/scripts/make-sounds.sh" "$demo" >/dev/null || echo "run.sh: no alarm sounds made" >&2

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
# A signal ends the script (through the EXIT trap); a trap that only cleaned
# up would let the script go on and start the station without its helpers.
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The Modbus server ends with this script: it reads a pipe that closes then.
mkfifo "$demo/.modbus-in" 2>/dev/null || true
"$build/tools/modbus-server/tqv-modbus-server" --port "$mb_port" --dump 0-629 \
  --dump-file "$demo/modbus-registers.txt" < "$demo/.modbus-in" > "$demo/modbus-server.log" 2>&1 &
pids+=($!)
exec 9>"$demo/.modbus-in"

# Three evaluators: an oil-mist alarm that rises within the first minute, the
# tour of every scenario, and a quiet one with twelve-field frames.
"$build/tools/sim/tqv-sim" --portdir "$demo/ports" --quiet \
  --port 1 --scenario oilmist-alarm --step 15 --sensors 8 --seed 11 \
  --port 2 --scenario tour --step 20 --sensors 12 --seed 22 \
  --port 3 --scenario normal --sensors 6 --fields 12 --seed 33 \
  2> "$demo/simulator.log" 9>&- &
pids+=($!)
# A loaded machine may take a while; the station would report missing ports.
for _ in $(seq 1 300); do
  [ -e "$demo/ports/COM1" ] && [ -e "$demo/ports/COM2" ] && [ -e "$demo/ports/COM3" ] && break
  sleep 0.1
done
if ! [ -e "$demo/ports/COM1" ] || ! [ -e "$demo/ports/COM2" ] || ! [ -e "$demo/ports/COM3" ]; then
  echo "run.sh: the simulated evaluators did not start, see $demo/simulator.log" >&2
  exit 1
fi

station_env=()
if [ "${TQV_DEMO_HEADLESS:-0}" = 1 ]; then
  station_env=(QT_QPA_PLATFORM=offscreen:configfile="$here/tests/offscreen-1920x1080.json")
fi
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 0700 "$XDG_RUNTIME_DIR"

cd "$demo"
# The station does not hold the server's pipe open: the server ends with this
# script. timeout runs in the foreground so that the station stays in the
# script's process group and a signal to the group reaches it too.
if [ -n "${TQV_DEMO_SECONDS:-}" ]; then
  env "${station_env[@]}" timeout --foreground -s TERM "$TQV_DEMO_SECONDS" "$build/tqv-station" 9>&- || true
else
  env "${station_env[@]}" "$build/tqv-station" 9>&-
fi
