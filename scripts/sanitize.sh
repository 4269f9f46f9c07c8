#!/usr/bin/env bash
# The domain layer and its tests under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TQV_SANITIZE_DIR:-$here/build-sanitize}"
options=()
if [ -n "${TQV_WERROR:-}" ]; then options+=(-DTQV_WERROR="$TQV_WERROR"); fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTQV_DOMAIN_ONLY=ON -DTQV_SANITIZE=ON \
  "${options[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
# Leaks inside Qt itself (the suites are QtTest programs), should a Qt update
# bring any, go into lsan.supp; leak detection stays on for our code.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0" \
  ctest --test-dir "$build" --output-on-failure -j 2
