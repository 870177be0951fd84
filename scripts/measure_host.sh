#!/usr/bin/env bash
# The host mode on Xvfb (1920x1080): from exec to the first frame (the
# background colour in both far corners) in the host's window, and from
# SIGTERM to the end, for a settings-dialog preview (320x200) and a whole
# screen; medians of RUNS runs.  With SIGNAL_AT (milliseconds after the
# start, e.g. "10 20 40") the SIGTERM comes then, in the middle of the
# start, and the slowest end is shown too; SIZES chooses the windows, and
# BASELINE names another pelorin.scr (an older build) whose runs alternate
# with this build's, so that both meet the same load.
#   [RUNS=11] scripts/measure_host.sh
#   SIGNAL_AT="10 20 40" SIZES="7680x4320 16000x16000" [BASELINE=PATH] scripts/measure_host.sh
set -euo pipefail
# shellcheck source=scripts/common.sh
. "$(dirname "$0")/common.sh"
handle_help "$@"
cd "$(dirname "$0")/.."
runs=${RUNS:-11}
scripts/deps.sh --test libbenchmark-dev || exit  # its message says what to do
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPELORIN_BENCHMARKS=ON -DPELORIN_TESTS=OFF >/dev/null
cmake --build build/bench -j "$(nproc)" --target pelorin_scr host_probe >/dev/null
saver=$(pwd)/build/bench/saver/pelorin.scr
probe=$(pwd)/build/bench/bench/host_probe

work=$(mktemp -d)
Xvfb -displayfd 4 -screen 0 1920x1080x24 -nolisten tcp -noreset 4>"$work/display" 2>/dev/null &
xvfb=$!
cleanup() { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$work"; }
on_exit cleanup
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
DISPLAY=:$(cat "$work/display")
export DISPLAY WIN16_WINDIR=$work/windows WIN16_DISPLAY=x11
mkdir -p "$work/windows" "$work/quotes"
printf '%s\n' "The quick brown fox jumps over the lazy dog." "A second line." > "$work/quotes/m.txt"
cat >"$work/windows/control.ini" <<INI
[Screen Saver.Pelorin]
Delay=50
QuoteDirectory=$work/quotes
BackgroundColor=0,0,128
INI
for size in ${SIZES:-320x200 1920x1080}; do
  echo "== host window $size"
  if [ -z "${SIGNAL_AT:-}" ]; then
    "$probe" "$size" 000080 "$runs" "$saver" | tail -1
    continue
  fi
  for at in $SIGNAL_AT; do
    if [ -z "${BASELINE:-}" ]; then
      "$probe" --signal-at "$at" "$size" 000080 "$runs" "$saver" | tail -1
      continue
    fi
    : >"$work/baseline" && : >"$work/this"
    for _ in $(seq "$runs"); do
      for which in baseline this; do
        program=$saver
        [ "$which" = baseline ] && program=$BASELINE
        "$probe" --signal-at "$at" "$size" 000080 1 "$program" |
          sed -n 's/.*median SIGTERM to exit \([0-9.]*\) ms.*/\1/p' >>"$work/$which"
      done
    done
    for which in baseline this; do
      sort -n "$work/$which" | awk -v what="$size, SIGTERM at $at ms, $which" \
        '{ v[NR] = $1 } END { printf "%s: median %.1f ms, slowest %.1f ms\n", what, v[int((NR + 1) / 2)], v[NR] }'
    done
  done
done
