#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them: scripts/bench.sh [benchmark options...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPELORIN_BENCHMARKS=ON -DPELORIN_TESTS=OFF >/dev/null
cmake --build build/bench -j "$(nproc)" --target pelorin_benchmarks
build/bench/bench/pelorin_benchmarks "$@"
