#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them, then Pillow's decode of the
# same 4K picture for comparison: scripts/bench.sh [benchmark options...]
set -euo pipefail
# shellcheck source=scripts/common.sh
. "$(dirname "$0")/common.sh"
handle_help "$@"
cd "$(dirname "$0")/.."
scripts/deps.sh --test libbenchmark-dev python3-pil || exit  # its message says what to do
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPELORIN_BENCHMARKS=ON -DPELORIN_TESTS=OFF >/dev/null
cmake --build build/bench -j "$(nproc)" --target pelorin_benchmarks
rm -f build/bench/big.bmp
PELORIN_BENCH_BMP=build/bench/big.bmp build/bench/bench/pelorin_benchmarks "$@"
# Debian's interpreter, which has Debian's Pillow.
if [ -f build/bench/big.bmp ]; then
  /usr/bin/python3 bench/pillow_decode.py build/bench/big.bmp 10
fi
