#!/usr/bin/env bash
# Instructions per saver tick, counted by callgrind on the headless screen
# (1920x1080, virtual clock, Delay 50): the runs of 100 and 1,100 ticks
# subtracted, so the start drops out.  Independent of the machine's load.
#   scripts/tick_instructions.sh [SAVER [MESSAGE-FILE]]
set -euo pipefail
cd "$(dirname "$0")/.."
saver=$(realpath "${1:-build/plain/saver/pelorin.scr}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=scripts/measurement_sample.sh
. scripts/measurement_sample.sh
measurement_sample "$work"
if [ -n "${2:-}" ]; then cp "$2" "$work/quotes/message.txt"; fi
count() {  # count MILLISECONDS: instructions of a run that long
  WIN16_WINDIR=$work/windows WIN16_DISPLAY=headless WIN16_CLOCK=virtual WIN16_SCREEN=1920x1080 \
    WIN16_TIMEOUT_MS=$1 valgrind --tool=callgrind --callgrind-out-file="$work/out.$1" \
    "$saver" /s >/dev/null 2>"$work/log.$1" || true
  grep -m1 '^summary:' "$work/out.$1" | awk '{print $2}'
}
short=$(count 5000)
long=$(count 55000)
echo "start (100 ticks): $short instructions"
echo "a tick: $(( (long - short) / 1000 )) instructions"
