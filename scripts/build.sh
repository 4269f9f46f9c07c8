#!/usr/bin/env bash
# Installs what is missing and builds the station, its tools, tests and
# benchmarks into build/ (or $TQV_BUILD_DIR). TQV_WERROR=ON (set by .ci/run)
# turns compiler warnings into errors.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TQV_BUILD_DIR:-$here/build}"
bash "$here/scripts/install-deps.sh"
options=()
if [ -n "${TQV_WERROR:-}" ]; then options+=(-DTQV_WERROR="$TQV_WERROR"); fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
