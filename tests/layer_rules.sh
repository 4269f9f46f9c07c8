#!/usr/bin/env bash
# The layer rules of the source tree, read from its includes (run by ctest as
# layer_rules; docs/ARCHITECTURE.md explains them):
#
#   usage: layer_rules.sh SOURCE_DIR "base link ... setup"   (the layers, bottom to top)
#
# Every `#include "..."` under src/ and app/ names its folder first
# ("link/frame_codec.h", "link/qt/serial_channel.h", "app/mainfrm.h"). A file
# in src/<area>/ or src/<area>/qt/ may include the ground and the areas below
# its own; the ground (base/) includes only itself; a domain file (not in a
# qt/ folder) includes no qt/ header and no Qt header; nothing outside app/
# includes app/. Each broken rule is named with file and line. The include
# graph between folders must also be free of cycles.
set -euo pipefail
root="${1:?source directory}"
layers="${2:?layers, bottom to top}"
cd "$root"

edges="$(mktemp)"
trap 'rm -f "$edges"' EXIT

status=0
grep -rnE --include='*.h' --include='*.cpp' --include='*.h.in' \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' src app |
  awk -F: -v layers="$layers" -v edges="$edges" '
BEGIN {
    n = split(layers, layer, " ")
    for (i = 1; i <= n; i++) rank[layer[i]] = i
    order = layer[1]
    for (i = 2; i <= n; i++) order = order " < " layer[i]
    bad = 0
}
function fail(msg) { printf "%s:%s: %s\n", file, line, msg; bad++ }
{
    file = $1; line = $2
    text = $0; sub(/^[^:]*:[^:]*:/, "", text)
    np = split(file, p, "/")
    if (p[1] == "app") { area = "app"; qt = 1; folder = "app" }
    else {
        area = p[2]; qt = (np >= 4 && p[3] == "qt"); folder = "src/" area (qt ? "/qt" : "")
        if (!(area in rank)) { fail("src/" area "/ is not a layer (" order ")"); next }
    }

    if (match(text, /<[^>]*>/)) {
        header = substr(text, RSTART + 1, RLENGTH - 2)
        if (!qt && header ~ /^Q[A-Za-z]/)
            fail("a domain file includes the Qt header <" header "> (Qt code belongs in src/" area "/qt/)")
        next
    }
    match(text, /"[^"]*"/)
    inc = substr(text, RSTART + 1, RLENGTH - 2)
    ni = split(inc, q, "/")
    if (ni < 2) { fail("includes \"" inc "\" without its folder (write \"<area>/...\")"); next }
    to = q[1]; to_qt = (ni >= 3 && q[2] == "qt")
    if (to == "app") {
        if (area != "app") fail("includes \"" inc "\": nothing outside app/ includes the composition root")
        next
    }
    if (!(to in rank)) { fail("includes \"" inc "\": " to "/ is not a layer (" order ")"); next }
    to_folder = "src/" to (to_qt ? "/qt" : "")
    if (area == "base" && to != "base")
        fail("includes \"" inc "\": the ground base/ includes only itself")
    else if (area != "app" && rank[to] > rank[area])
        fail("includes \"" inc "\": " area "/ may not include " to "/, a higher layer (" order ")")
    if (!qt && to_qt)
        fail("includes \"" inc "\": a domain file includes no qt/ header")
    if (folder != to_folder) print folder, to_folder > edges
}
END { exit (bad > 0) }
' || status=1

# Folders in a cycle: tsort names them.
if ! sort -u "$edges" | tsort > /dev/null 2> "$edges.loop"; then
  echo "the include graph between folders has a cycle:"
  sed -n 's/^tsort: -: input contains a loop:/a loop through:/p; s/^tsort: /  /p' "$edges.loop"
  status=1
fi
rm -f "$edges.loop"

if [ "$status" -eq 0 ]; then
  echo "layer rules hold: $(sort -u "$edges" | wc -l) folder dependencies, no cycle ($layers, then app)"
fi
exit "$status"
