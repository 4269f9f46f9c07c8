#!/usr/bin/env bash
# The whole test run: dependencies, build, every test suite, then the
# sanitizer build of the domain layer and its tests, then every fuzz target
# for 30 seconds, then a one-minute soak of the whole station.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TQV_BUILD_DIR:-$here/build}"
bash "$here/scripts/build.sh"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 0700 "$XDG_RUNTIME_DIR"
ctest --test-dir "$build" --output-on-failure -j 2
if [ "${TQV_SKIP_SANITIZE:-0}" != 1 ]; then
  bash "$here/scripts/sanitize.sh"
fi
if [ "${TQV_SKIP_FUZZ:-0}" != 1 ]; then
  bash "$here/scripts/fuzz.sh" 30
fi
if [ "${TQV_SKIP_SOAK:-0}" != 1 ]; then
  bash "$here/scripts/soak.sh" "${TQV_SOAK_SECONDS:-60}"
fi
