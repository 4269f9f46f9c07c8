#!/usr/bin/env bash
# Soak test: six systems at full line speed with lively scenarios, all
# channels running, all six charts drawing (offscreen), Modbus writing every
# block to the local server. Reports the station's CPU share, peak and final
# memory, frames sent versus frames logged and Modbus blocks written, and
# fails when a frame is missing or memory keeps growing after warm-up.
#
#   scripts/soak.sh [SECONDS]     (default 600; .ci/run uses a short run)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TQV_BUILD_DIR:-$here/build}"
seconds="${1:-600}"
warmup=$(( seconds / 5 < 20 ? 20 : seconds / 5 ))
[ "$warmup" -lt "$seconds" ] || warmup=$(( seconds / 2 ))
work="$(mktemp -d)"
mb_port=$(( 20000 + RANDOM % 20000 ))
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ "${TQV_KEEP_SOAK:-0}" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$work/ports" "$work/logs" "$work/events"
locations=()
for n in 1 2 3 4 5 6; do locations+=(--location "$n=Soak$n"); done
"$build/tools/station-ini/tqv-station-ini" "$work" --systems 6 --period 250 --autostart "${locations[@]}" \
  --modbus-port "$mb_port"

mkfifo "$work/.modbus-in"
"$build/tools/modbus-server/tqv-modbus-server" --port "$mb_port" --log-requests \
  < "$work/.modbus-in" > "$work/modbus.log" 2>&1 &
pids+=($!)
exec 9>"$work/.modbus-in"

"$build/tools/sim/tqv-sim" 9>&- --portdir "$work/ports" --quiet --sensors 16 --fields 12 --step 20 \
  --sent-log "$work/sent.txt" \
  --port 1 --scenario tour --port 2 --scenario oilmist-alarm --port 3 --scenario temp-alarm \
  --port 4 --scenario tdiff-alarm --port 5 --scenario sensor-fault --port 6 --scenario normal \
  2> "$work/sim.log" &
sim=$!
pids+=($sim)
for _ in $(seq 1 300); do [ -e "$work/ports/COM6" ] && break; sleep 0.1; done

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 0700 "$XDG_RUNTIME_DIR"
( cd "$work" && exec 9>&- env QT_QPA_PLATFORM="offscreen:configfile=$here/tests/offscreen-1920x1080.json" \
    "$build/tqv-station" 2> "$work/station.log" ) &
station=$!
pids+=($station)

clk=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$station/stat"; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$station/status"; }

sleep 2
start_ticks=$(cpu_ticks)
start_time=$(date +%s.%N)
peak=0
warm_rss=0
elapsed=0
while [ "$elapsed" -lt "$seconds" ]; do
  sleep 1
  elapsed=$(( elapsed + 1 ))
  kill -0 "$station" 2>/dev/null || { echo "soak: the station ended early" >&2; cat "$work/station.log" >&2; exit 1; }
  rss=$(rss_kb)
  [ "$rss" -gt "$peak" ] && peak=$rss
  [ "$elapsed" -eq "$warmup" ] && warm_rss=$rss
done
end_ticks=$(cpu_ticks)
end_time=$(date +%s.%N)
final_rss=$(rss_kb)

# Stop the evaluators first, let the station read what is in the lines, then
# end the station in order.
kill "$sim" 2>/dev/null || true
wait "$sim" 2>/dev/null || true
sleep 1
kill -TERM "$station"
wait "$station" 2>/dev/null || true

cpu_share=$(awk -v t="$(( end_ticks - start_ticks ))" -v c="$clk" -v s="$start_time" -v e="$end_time" \
  'BEGIN { printf "%.1f", 100 * t / c / (e - s) }')
missing=0
sent_total=0
logged_total=0
for n in 1 2 3 4 5 6; do
  # The frame is everything after the line name and the kind (a parameter
  # frame holds blanks).
  awk -v line="COM$n" '$1 == line && ($2 == "sensor" || $2 == "parameter") { sub(/^[^ ]+ [^ ]+ /, ""); print }' \
    "$work/sent.txt" > "$work/sent$n"
  cat "$work/logs/Soak$n"/*.slg | tr -d '\r' | awk '{ t = substr($0, 22) } t ~ /^:/ && t !~ /^:89 TQV Logger/ { print t }' > "$work/logged$n"
  # Frames sent before the station opened the port are not due. The log
  # starts somewhere in the sent stream: at the first place from which it
  # matches to the end (values drift slowly, so a frame or a whole cycle can
  # repeat unchanged, and one frame alone does not place the log).
  start=$(awk 'FILENAME == ARGV[1] { sent[++n] = $0; next } { logged[++m] = $0 }
    END {
      best = 1; longest = -1
      for (i = 1; i <= n; i++) {
        if (sent[i] != logged[1]) continue
        k = 0
        while (i + k <= n && k < m && sent[i + k] == logged[k + 1]) k++
        if (k > longest) { best = i; longest = k }
        if (i + k > n) break
      }
      print best
    }' "$work/sent$n" "$work/logged$n")
  tail -n +"$start" "$work/sent$n" > "$work/due$n"
  due=$(wc -l < "$work/due$n")
  logged=$(wc -l < "$work/logged$n")
  if ! cmp -s "$work/due$n" "$work/logged$n"; then
    lost=$(( due - logged ))
    echo "soak: system $n: $due frames due, $logged logged" >&2
    missing=$(( missing + (lost > 0 ? lost : 1) ))
  fi
  sent_total=$(( sent_total + due ))
  logged_total=$(( logged_total + logged ))
done
blocks=$(grep -c 'fc=16' "$work/modbus.log" || true)
growth=$(( final_rss - warm_rss ))

echo "soak: ${seconds} s, six systems at 57600 baud, charts every 250 ms, Modbus every 300 ms"
echo "soak: station CPU ${cpu_share}% of one core"
echo "soak: memory peak $(( peak / 1024 )) MB, at warm-up ($warmup s) $(( warm_rss / 1024 )) MB, final $(( final_rss / 1024 )) MB"
echo "soak: frames sent ${sent_total}, frames logged ${logged_total}, missing ${missing}"
echo "soak: Modbus blocks written ${blocks}"

status=0
[ "$missing" -eq 0 ] || { echo "soak: FAILED, frames are missing" >&2; status=1; }
[ "$blocks" -gt 0 ] || { echo "soak: FAILED, no Modbus block was written" >&2; status=1; }
# The charts' history is allocated up front, so memory stays flat after
# warm-up; a few megabytes cover the allocator and Qt's own caches. Anything
# beyond is a leak or a cache that keeps filling.
allowed_kb=$(( 4 * 1024 + seconds * 2 ))
[ "$growth" -le "$allowed_kb" ] || { echo "soak: FAILED, memory grew by $(( growth / 1024 )) MB after warm-up" >&2; status=1; }
exit $status
