#!/usr/bin/env bash
# Runs one fuzz target for a while: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
# TARGET is dib, profile, message, rc or input_script.  Builds build/fuzz
# (clang, libFuzzer, ASan and UBSan) when needed; the corpus grows in
# build/fuzz/corpus/TARGET, starting from the generated seeds, and a
# finding is written to build/fuzz/findings/.  Ends with libFuzzer's
# figures: executions, executions per second, peak memory.  For long runs
# on several cores pass -fork=N: N processes share the corpus, and the
# total of executions is the sum of the "exec/s" lines' counts.
set -euo pipefail
# shellcheck source=scripts/common.sh
. "$(dirname "$0")/common.sh"
handle_help "$@"
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh dib|profile|message|rc|input_script SECONDS [options...]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
scripts/deps.sh clang libclang-rt-14-dev || exit  # its message says what to do
dir=build/fuzz
if [ ! -f "$dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELORIN_FUZZ=ON >/dev/null
fi
cmake --build "$dir" -j 5 --target "fuzz_$target" >"$dir/fuzz-build.log" 2>&1 ||
  { tail -30 "$dir/fuzz-build.log"; exit 1; }
corpus=$dir/corpus/$target
mkdir -p "$corpus" "$dir/findings"
[ -n "$(ls -A "$corpus")" ] || cp "$dir/fuzz_corpus/$target"/* "$corpus"/
# The targets' own files go to a directory of this run, in memory where
# the machine has /dev/shm: every execution writes a file, and the
# profile target syncs its writes, which on a disk costs most of its time.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then work=$(mktemp -d -p /dev/shm); else work=$(mktemp -d); fi
on_exit 'rm -rf "$work"'
TMPDIR=$work LSAN_OPTIONS=suppressions=$PWD/tests/fuzz/lsan.supp \
  FONTCONFIG_FILE=$PWD/tests/support/fonts.conf "$dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/findings/$target-" \
  "$@" "$corpus"
