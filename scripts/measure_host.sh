#!/usr/bin/env bash
# The host mode on Xvfb (1920x1080): from exec to the first frame (the
# background colour in both far corners) in the host's window, and from
# SIGTERM to the end, for a settings-dialog preview (320x200) and a whole
# screen; medians of RUNS runs.
#   [RUNS=11] scripts/measure_host.sh
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-11}
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPELORIN_BENCHMARKS=ON -DPELORIN_TESTS=OFF >/dev/null
cmake --build build/bench -j "$(nproc)" --target pelorin_scr host_probe >/dev/null
saver=$(pwd)/build/bench/saver/pelorin.scr
probe=$(pwd)/build/bench/bench/host_probe

work=$(mktemp -d)
Xvfb -displayfd 4 -screen 0 1920x1080x24 -nolisten tcp -noreset 4>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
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
for size in 320x200 1920x1080; do
  echo "== host window $size"
  "$probe" "$size" 000080 "$runs" "$saver" | tail -1
done
