#!/usr/bin/env bash
# Soak runs of the saver: scripts/soak.sh [TICKS] [XVFB_SECONDS]
# First TICKS (default 1000000) ticks on the headless screen at Delay 0 in
# one process, printing memory, GDI objects, DCs and global blocks every
# tenth (bench/saver_soak.cc; it fails when any of them moves after the
# first tenth).  Then, when XVFB_SECONDS is given, pelorin.scr on an Xvfb
# screen at Delay 0 for that long, its resident memory sampled every
# minute.
set -euo pipefail
# shellcheck source=scripts/common.sh
. "$(dirname "$0")/common.sh"
handle_help "$@"
cd "$(dirname "$0")/.."
ticks=${1:-1000000}
xvfb_seconds=${2:-0}
scripts/deps.sh --test libbenchmark-dev || exit  # its message says what to do
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPELORIN_BENCHMARKS=ON -DPELORIN_TESTS=OFF >/dev/null
cmake --build build/bench -j 6 --target saver_soak pelorin_scr >/dev/null
echo "== $ticks ticks, headless, Delay 0"
/usr/bin/time -f "%e s, peak %M kB" build/bench/bench/saver_soak "$ticks"
[ "$xvfb_seconds" -gt 0 ] || exit 0

work=$(mktemp -d)
xvfb=
saver=
cleanup() {
  if [ -n "$saver" ]; then kill "$saver" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
on_exit cleanup
mkdir -p "$work/windows" "$work/quotes"
printf '%s\n' "The quick brown fox jumps over the lazy dog." "A second line." "" \
  "And a last one." >"$work/quotes/one.txt"
printf '[Screen Saver.Pelorin]\nDelay=0\nQuoteDirectory=%s\nRandomTextColor=Yes\n' \
  "$work/quotes" >"$work/windows/control.ini"
display=:$((90 + RANDOM % 500))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
echo "== $xvfb_seconds s on Xvfb $display, Delay 0"
DISPLAY=$display WIN16_DISPLAY=x11 WIN16_WINDIR=$work/windows build/bench/saver/pelorin.scr &
saver=$!
start=$SECONDS
while [ $((SECONDS - start)) -lt "$xvfb_seconds" ]; do
  kill -0 "$saver" 2>/dev/null || { echo "the saver ended early"; exit 1; }
  echo "$((SECONDS - start)) s: $(awk '/VmRSS/ {print $2, $3}' "/proc/$saver/status")"
  sleep 60
done
echo "$((SECONDS - start)) s: $(awk '/VmRSS/ {print $2, $3}' "/proc/$saver/status")"
