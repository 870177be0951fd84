#!/usr/bin/env bash
# Builds and runs every test, in a plain build and under AddressSanitizer
# and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/check_includes.py

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

for config in plain asan; do
  options=()
  [ "$config" = asan ] && options=(-DPELORIN_SANITIZE=ON)
  echo "== $config build"
  scripts/build.sh "build/$config" "${options[@]}"
  echo "== $config tests"
  ctest --test-dir "build/$config" --output-on-failure -j "$(nproc)" --timeout 300
done
echo "All tests passed."
