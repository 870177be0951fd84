#!/usr/bin/env bash
# Builds and runs every test, in a plain build and under AddressSanitizer
# and UndefinedBehaviorSanitizer, and a second of each fuzz target.  The
# configurations build side by side and each runs its tests in parallel.
# It prints what a person reads, in a terminal or to a file: the
# progress, every failure with its output, why a test was skipped, a
# summary per configuration and, last, "N passed, N failed" alone on a
# line; it exits non-zero when anything failed.  Ctrl-C ends it with the
# builds and tests it started.
set -euo pipefail
# shellcheck source=scripts/common.sh
. "$(dirname "$0")/common.sh"
handle_help "$@"
cd "$(dirname "$0")/.."
scripts/deps.sh --test || exit  # its message says what to do
scripts/check_includes.py
echo "Checking scripts/*.sh with shellcheck"
shellcheck -S warning scripts/*.sh tests/scripts/*.sh

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# fuzz: the fuzz targets (clang, libFuzzer), each with a short smoke run.
configs=(plain asan fuzz)
jobs=$(nproc)
start=$SECONDS
terminal=false
[ -t 1 ] && terminal=true

options_of() {  # options_of CONFIG: its cmake options
  case $1 in
    plain) echo -DPELORIN_TESTS=ON ;;
    asan) echo -DPELORIN_TESTS=ON -DPELORIN_SANITIZE=ON ;;
    fuzz) echo -DPELORIN_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ ;;
  esac
}

# Build all, each into its log; a terminal sees the percentages move.
# Warnings are errors here, so that none slips in unseen.
pids=()
for config in "${configs[@]}"; do
  dir=build/$config
  mkdir -p "$dir"
  # shellcheck disable=SC2016
  start_job bash -c 'cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELORIN_WERROR=ON \
                       $2 >"$1/build.log" 2>&1 && cmake --build "$1" -j "$3" >>"$1/build.log" 2>&1' \
    _ "$dir" "$(options_of "$config")" "$jobs"
  pids+=("$job")
done
echo "Building ${configs[*]} (logs in build/CONFIG/build.log)"
# percent CONFIG: how far its build is, 0 before its first step.
percent() {
  awk 'match($0, /^\[ *[0-9]+%\]/) { p = substr($0, 2, RLENGTH - 3) + 0 } END { print p + 0 }' \
    "build/$1/build.log" 2>/dev/null || echo 0
}
build_failed=()
remaining=${#pids[@]}
declare -A done_config
while [ "$remaining" -gt 0 ]; do
  for i in "${!configs[@]}"; do
    config=${configs[$i]}
    [ -n "${done_config[$config]:-}" ] && continue
    kill -0 "${pids[$i]}" 2>/dev/null && continue
    status=0
    wait_job "${pids[$i]}" || status=$?
    done_config[$config]=1
    remaining=$((remaining - 1))
    $terminal && printf '\r\033[K'
    if [ "$status" -ne 0 ]; then
      build_failed+=("$config")
      echo "$config build FAILED; the end of build/$config/build.log:"
      grep -E 'error|Error' "build/$config/build.log" | head -40 || tail -40 "build/$config/build.log"
    else
      warnings=$(grep -c 'warning:' "build/$config/build.log" || true)
      echo "$config build: done after $((SECONDS - start)) s, $warnings warnings"
      [ "$warnings" -eq 0 ] || grep -A3 'warning:' "build/$config/build.log" | head -60
    fi
  done
  if [ "$remaining" -gt 0 ]; then
    if $terminal; then
      line="  building:"
      for config in "${configs[@]}"; do
        [ -n "${done_config[$config]:-}" ] || line+=" $config $(percent "$config")%"
      done
      printf '\r\033[K%s' "$line"
    fi
    sleep 1
  fi
done
if [ ${#build_failed[@]} -gt 0 ]; then
  echo "0 passed, ${#build_failed[@]} failed"
  exit 1
fi

# Runs the tests of one configuration; ctest's lines for passed tests
# become a progress count, everything else (failures, their output, the
# closing summary) is shown.
filter='
  /^Test project / || /^Internal ctest changing/ || /^ *Start +[0-9]+: / { next }
  # Skipped tests are listed with their reasons afterwards.
  /^The following tests did not run:$/ { next }
  /\(Skipped\)$/ { skipped++; next }
  /\*\*\*Skipped +[0-9.]+ sec$/ { next }
  /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
    split($1, count, "/")
    if ($0 ~ / Passed +[0-9.]+ sec$/) {
      if (terminal == "true") printf "\r\033[K  %s tests: %d/%d", config, count[1], count[2]
      else if (count[1] % 100 == 0) printf "  %s tests: %d/%d\n", config, count[1], count[2]
      fflush()
      next
    }
    if (terminal == "true") printf "\r\033[K"
    gsub(/ *\.\.\.+ */, " ")
    sub(/^ */, "")
  }
  / tests passed, [0-9]+ tests failed out of [0-9]+$/ { failed = $(NF - 5); total = $NF }
  /^$/ && blank { next }
  { blank = ($0 == ""); if (terminal == "true") printf "\r\033[K"; print; fflush() }
  END { printf "%d %d %d\n", total, failed, skipped > counts }'
total_passed=0
total_failed=0
for config in "${configs[@]}"; do
  dir=build/$config
  echo "== $config tests"
  rm -f "$dir/test-counts"
  # shellcheck disable=SC2016
  start_job bash -c 'set -o pipefail
    ctest --test-dir "$1" --output-on-failure -j "$2" --timeout 300 2>&1 |
      awk -v terminal="$3" -v config="$4" -v counts="$1/test-counts" "$5"' \
    _ "$dir" "$jobs" "$terminal" "$config" "$filter"
  status=0
  wait_job "$job" || status=$?
  log=$dir/Testing/Temporary/LastTest.log
  skipped=$(awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 }
                 /: Skipped$/ { getline reason; printf "  %s: %s\n", name, reason }' "$log")
  if [ -n "$skipped" ]; then
    echo "Skipped, and why:"
    echo "$skipped"
  fi
  read -r tests failed skipped_count <"$dir/test-counts"
  # No summary (ctest itself failed) or a failure ctest did not count.
  if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then failed=1; fi
  passed=$((tests - failed - skipped_count))
  echo "$config: $passed passed, $failed failed, $skipped_count skipped"
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
done

echo "== Summary: ${configs[*]} in $((SECONDS - start)) s"
echo "$total_passed passed, $total_failed failed"
exit $((total_failed > 0))
