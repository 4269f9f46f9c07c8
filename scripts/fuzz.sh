#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default
# 30). Before fuzzing, every target replays its seed corpus and the inputs of
# faults found earlier (fuzz/regressions/<target>/). Fuzzing works on a copy
# of the seed corpus, so the repository's corpus stays small. Prints the
# executions per target and fails when any target finds a crash, a hang, a
# leak or undefined behaviour; the input is kept under the build directory.
#
#   TQV_FUZZ_DIR      build directory (default build-fuzz)
#   TQV_FUZZ_TARGETS  targets to run (default: all)
#   TQV_WERROR        ON: compiler warnings are errors
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
build="${TQV_FUZZ_DIR:-$here/build-fuzz}"
all_targets="fuzz_receive_path fuzz_interpret_frame fuzz_config fuzz_modbus_reply fuzz_log_line fuzz_log_scanner fuzz_alert_journal"
targets="${TQV_FUZZ_TARGETS:-$all_targets}"

# Inputs longer than the default 4096 bytes: a frame or a log line past its
# reader's cap.
declare -A max_len=([fuzz_receive_path]=8192 [fuzz_log_line]=8192 [fuzz_log_scanner]=16384)

options=()
if [ -n "${TQV_WERROR:-}" ]; then options+=(-DTQV_WERROR="$TQV_WERROR"); fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTQV_FUZZ=ON -DTQV_DOMAIN_ONLY=ON -DTQV_BENCH=OFF "${options[@]}" >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j 2 --target $targets

# The targets write and sync files on every input: a RAM disk keeps that fast.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch="$(mktemp -d /dev/shm/tqv-fuzz.XXXXXX)"
else
  scratch="$(mktemp -d)"
fi
trap 'rm -rf "$scratch"' EXIT
export TQV_FUZZ_TMPDIR="$scratch"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

failed=()
for t in $targets; do
  bin="$build/fuzz/$t"
  log="$build/fuzz/$t.log"
  corpus="$here/fuzz/corpus/$t"
  regressions="$here/fuzz/regressions/$t"

  # Replay: given files, libFuzzer runs each once and stops at the first fault.
  mapfile -t known < <(find "$corpus" "$regressions" -type f 2>/dev/null | sort)
  if [ "${#known[@]}" -gt 0 ] && ! "$bin" "${known[@]}" >"$log" 2>&1; then
    echo "$t: replaying the corpus and regression inputs failed:"
    tail -n 40 "$log"
    failed+=("$t")
    continue
  fi

  work="$scratch/corpus-$t"
  mkdir -p "$work"
  cp -r "$corpus/." "$work/"
  rc=0
  "$bin" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len="${max_len[$t]:-4096}" \
    -print_final_stats=1 -artifact_prefix="$artifacts/$t-" "$work" >"$log" 2>&1 || rc=$?
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  if [ "$rc" -ne 0 ]; then
    echo "$t: FAILED after ${execs:-?} executions (exit $rc); input kept in $artifacts:"
    grep -E 'ERROR|runtime error|SUMMARY|property broken|Test unit written' "$log" | head -n 20 || true
    failed+=("$t")
  else
    echo "$t: ${execs:-?} executions in ${seconds} s, corpus $(find "$work" -type f | wc -l) inputs"
  fi
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (logs in $build/fuzz/*.log)"
  exit 1
fi
