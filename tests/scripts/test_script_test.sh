#!/usr/bin/env bash
# scripts/test.sh, scripts/deps.sh and scripts/build.sh with stand-in
# tools, in a terminal (a pseudo-terminal made by script(1)) and with
# their output to a file: a build that has shown no progress yet, a
# failing test, Ctrl-C in the middle of the builds (nothing they started
# may stay), the non-root advice, and --help of the long scripts.
# Usage: test_script_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree
mkdir -p "$tree/scripts" "$work/bin"
cp "$source_dir"/scripts/*.sh "$tree/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/check_includes.py"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/shellcheck"
# Every package is installed, unless $MISSING names some.
cat >"$work/bin/dpkg-query" <<'TOOL'
#!/bin/sh
for package; do :; done
case " ${MISSING:-} " in *" $package "*) exit 1 ;; esac
printf 'install ok installed'
TOOL
cat >"$work/bin/id" <<'TOOL'
#!/bin/sh
echo "${FAKE_UID:-1000}"
TOOL
# A build says nothing for $QUIET seconds (as make does while it checks
# the tree), then shows its progress; it records its pid as it starts.
cat >"$work/bin/cmake" <<'TOOL'
#!/bin/sh
case " $* " in
  *" --build "*)
    echo $$ >>"$WORK/builds"
    sleep "${QUIET:-0}"
    echo "[ 40%] Building CXX object a.o"
    echo "[100%] Built target all" ;;
esac
exit 0
TOOL
# Three tests; the second fails when $FAIL is set.
cat >"$work/bin/ctest" <<'TOOL'
#!/bin/sh
dir=$2
mkdir -p "$dir/Testing/Temporary"
: >"$dir/Testing/Temporary/LastTest.log"
second=Passed
[ -n "${FAIL:-}" ] && second="***Failed"
echo "Test project $dir"
echo "1/3 Test #1: A.One ....................   Passed    0.01 sec"
echo "2/3 Test #2: A.Two ....................$second    0.01 sec"
echo "3/3 Test #3: A.Three ..................   Passed    0.01 sec"
[ -n "${FAIL:-}" ] && { echo; echo "67% tests passed, 1 tests failed out of 3"; exit 8; }
echo; echo "100% tests passed, 0 tests failed out of 3"
TOOL
chmod +x "$work/bin/"* "$tree/scripts/"*

failures=0
fail() {
  echo "FAILED $1"
  sed 's/^/    /' "$work/out"
  failures=$((failures + 1))
}
# in_terminal COMMAND: runs COMMAND on a pseudo-terminal, its input from
# standard input, its output to $work/out; the status is COMMAND's.
in_terminal() {
  script -qec "$1" /dev/null >"$work/out" 2>&1
}
environment="cd '$tree' && env PATH='$work/bin:$PATH' WORK='$work'"

# check_test_run NAME WAY STATUS WANTED: scripts/test.sh in a terminal
# or to a file, its exit status and a line it must print.
check_test_run() {
  local status=0
  if [ "$2" = terminal ]; then
    in_terminal "$environment QUIET=2 ${FAIL:+FAIL=1} scripts/test.sh" </dev/null || status=$?
  else
    (cd "$tree" && PATH="$work/bin:$PATH" WORK=$work QUIET=2 scripts/test.sh) >"$work/out" 2>&1 ||
      status=$?
  fi
  if [ "$status" -ne "$3" ] || ! grep -qx -- "$4" <(tr -d '\r' <"$work/out" | sed 's/.*\x1b\[K//'); then
    fail "$1: status $status ($3 wanted), \"$4\" wanted"
  else
    echo "ok $1"
  fi
}
check_test_run "test.sh in a terminal, before any build progress" terminal 0 "9 passed, 0 failed"
check_test_run "test.sh with its output to a file" file 0 "9 passed, 0 failed"
FAIL=1 check_test_run "a failing test fails the run in a terminal" terminal 1 "6 passed, 3 failed"

# Ctrl-C while the three builds run: the script ends and takes them along.
rm -f "$work/builds"
status=0
{
  for _ in $(seq 100); do
    [ "$(cat "$work/builds" 2>/dev/null | wc -l)" -ge 3 ] && break
    sleep 0.1
  done
  printf '\003'
  sleep 2
} | in_terminal "$environment QUIET=60 scripts/test.sh" || status=$?
left=
for pid in $(cat "$work/builds" 2>/dev/null); do
  if kill -0 "$pid" 2>/dev/null; then left+=" $pid"; kill "$pid"; fi
done
if [ "$(wc -l <"$work/builds")" -ne 3 ] || [ -n "$left" ] || [ "$status" -eq 0 ] ||
   ! grep -q "interrupted" "$work/out"; then
  fail "Ctrl-C ends test.sh and its builds: status $status, builds still running:${left:- none}"
else
  echo "ok Ctrl-C ends test.sh and its builds"
fi

# A user who is not root is told what to run as root, without sudo.
status=0
in_terminal "$environment MISSING='cmake xvfb' scripts/deps.sh --test" </dev/null || status=$?
if [ "$status" -eq 0 ] || grep -q sudo "$work/out" ||
   ! grep -q "su -c 'apt-get update && apt-get install -y --no-install-recommends cmake xvfb'" \
       "$work/out"; then
  fail "deps.sh names the command to run as root: status $status"
else
  echo "ok deps.sh names the command to run as root"
fi
status=0
in_terminal "$environment MISSING=xvfb scripts/deps.sh" </dev/null || status=$?
if [ "$status" -ne 0 ]; then
  fail "running needs no test package: status $status"
else
  echo "ok running needs no test package"
fi

# build.sh builds in a terminal, and a failing step names itself.
status=0
in_terminal "$environment scripts/build.sh build/plain" </dev/null || status=$?
[ "$status" -eq 0 ] && grep -q "Built target" "$work/out" && echo "ok build.sh in a terminal" ||
  fail "build.sh in a terminal: status $status"
status=0
in_terminal "cd '$tree' && env PATH='$work/bin:$PATH' scripts/build.sh" </dev/null || status=$?
[ "$status" -ne 0 ] && grep -q "build.sh: line" "$work/out" &&
  echo "ok a failing command of a script names itself" ||
  fail "a failing command of a script names itself: status $status"

# The long or peer-dependent scripts explain themselves, and do nothing else.
rm -rf "$tree/build"
for name in soak fuzz measure_host measure_saver measure_setup bench; do
  status=0
  in_terminal "$environment scripts/$name.sh --help" </dev/null || status=$?
  if [ "$status" -ne 0 ] || ! grep -q "scripts/$name.sh" "$work/out" || [ -d "$tree/build" ]; then
    fail "$name.sh --help: status $status"
  else
    echo "ok $name.sh --help"
  fi
done
[ "$failures" -eq 0 ]
