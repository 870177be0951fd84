#!/usr/bin/env bash
# Whole-program measurements of the setup mode on an 800x600 Xvfb screen:
# start of "pelorin.scr /c" to the setup dialog painted (fontconfig's
# start shown apart), and Alt+K to the background dialog painted.
#   scripts/measure_setup.sh [RUNS]
set -euo pipefail
# shellcheck source=scripts/common.sh
. "$(dirname "$0")/common.sh"
handle_help "$@"
cd "$(dirname "$0")/.."
runs=${1:-11}
scripts/deps.sh --test libbenchmark-dev || exit  # its message says what to do
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPELORIN_BENCHMARKS=ON -DPELORIN_TESTS=OFF >/dev/null
cmake --build build/bench -j "$(nproc)" --target pelorin_scr setup_probe >/dev/null

work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
on_exit cleanup
mkdir -p "$work/windows" "$work/quotes"
printf '[Screen Saver.Pelorin]\r\nDelay=50\r\nQuoteDirectory=%s\r\n' "$work/quotes" \
  >"$work/windows/control.ini"
export WIN16_WINDIR=$work/windows

exec 3< <(Xvfb -displayfd 1 -screen 0 800x600x24 -nolisten tcp -noreset 2>/dev/null)
xvfb=$!
read -r number <&3
export DISPLAY=:$number WIN16_DISPLAY=x11
build/bench/bench/setup_probe "$(pwd)/build/bench/saver/pelorin.scr" "$runs"
