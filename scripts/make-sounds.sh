#!/bin/sh
# Generates the two alarm sounds of the alarm window into DIR (the station's
# working directory), leaving files that are already there untouched:
#   ralarm_1.wav  main alarm: a fast two-tone siren, 0.8 s
#   625ppalm.wav  pre-alarm: two soft beeps, 0.6 s
# Both are 16-bit mono PCM at 22050 Hz. Needs sox.
set -eu

if [ $# -ne 1 ]; then
    echo "usage: $0 DIR" >&2
    exit 2
fi
dir=$1
command -v sox >/dev/null 2>&1 || { echo "$0: sox is not installed" >&2; exit 1; }
mkdir -p "$dir"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
fmt="-r 22050 -c 1 -b 16 -e signed-integer"

if [ ! -e "$dir/ralarm_1.wav" ]; then
    # Four high-low cycles of 0.1 s tones, loud and harsh (square wave).
    sox -n $fmt "$work/hi.wav" synth 0.1 square 1400 vol 0.45 fade 0.005 0.1 0.005
    sox -n $fmt "$work/lo.wav" synth 0.1 square 950 vol 0.45 fade 0.005 0.1 0.005
    sox "$work/hi.wav" "$work/lo.wav" "$work/hi.wav" "$work/lo.wav" \
        "$work/hi.wav" "$work/lo.wav" "$work/hi.wav" "$work/lo.wav" "$work/main.wav"
    mv "$work/main.wav" "$dir/ralarm_1.wav"
    echo "created $dir/ralarm_1.wav"
fi

if [ ! -e "$dir/625ppalm.wav" ]; then
    # Two gentle sine beeps with soft edges and a pause after each.
    sox -n $fmt "$work/beep.wav" synth 0.15 sine 660 vol 0.3 fade q 0.02 0.15 0.04
    sox -n $fmt "$work/gap.wav" trim 0 0.15
    sox "$work/beep.wav" "$work/gap.wav" "$work/beep.wav" "$work/gap.wav" "$work/pre.wav"
    mv "$work/pre.wav" "$dir/625ppalm.wav"
    echo "created $dir/625ppalm.wav"
fi
