#!/usr/bin/env bash
# scripts/run.sh with a stand-in build tool, saver and X screen probe: a
# build is shown and an up-to-date one is not, a failed build stops it,
# each of the three headless runs must end as expected, whatever the
# others did, and $DISPLAY is used only when its server answers.
# Usage: run_script_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts" "$work/bin" "$work/build/plain/saver" "$work/build/plain/tools/x11_screen" \
  "$work/samples"
cp "$source_dir/scripts/run.sh" "$source_dir/scripts/common.sh" "$work/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$work/scripts/deps.sh"
cat >"$work/bin/cmake" <<'TOOL'
#!/bin/sh
# Configures silently; a build prints $BUILD_OUTPUT and ends with $BUILD_STATUS.
case " $* " in
  *" --build "*) [ -n "${BUILD_OUTPUT:-}" ] && printf '%s\n' "$BUILD_OUTPUT"; exit "${BUILD_STATUS:-0}" ;;
esac
exit 0
TOOL
cat >"$work/build/plain/saver/pelorin.scr" <<'TOOL'
#!/bin/sh
# Says which display it was given; ends with the next status of $STATUSES.
echo "pelorin.scr on $WIN16_DISPLAY"
n=$(($(cat "$COUNTER" 2>/dev/null || echo 0) + 1))
echo "$n" >"$COUNTER"
set -- $STATUSES
shift $((n - 1))
exit "$1"
TOOL
probe=$work/build/plain/tools/x11_screen/x11-screen
cat >"$probe" <<'TOOL'
#!/bin/sh
# An X server answers when $SCREEN_ANSWERS is yes.
[ "${SCREEN_ANSWERS:-}" = yes ] && echo 1024x768
TOOL
chmod +x "$work/scripts/"*.sh "$work/bin/cmake" "$work/build/plain/saver/pelorin.scr" "$probe"

failures=0
# check NAME STATUSES BUILD_OUTPUT BUILD_STATUS EXPECTED_EXIT WANTED UNWANTED
# with the variables of $display (none: no display at all).
display=()
check() {
  local name=$1 output status=0
  rm -f "$work/counter"
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u WIN16_DISPLAY PATH="$work/bin:$PATH" COUNTER="$work/counter" \
             STATUSES="$2" BUILD_OUTPUT="$3" BUILD_STATUS="$4" "${display[@]}" "$work/scripts/run.sh" 2>&1) ||
    status=$?
  local why=""
  if [ "$5" = 0 ] && [ "$status" -ne 0 ]; then why="ended with $status, not 0"; fi
  if [ "$5" != 0 ] && [ "$status" -eq 0 ]; then why="ended with 0 although it should fail"; fi
  if ! grep -q -- "$6" <<<"$output"; then why+=" no \"$6\" in the output;"; fi
  if [ -n "$7" ] && grep -q -- "$7" <<<"$output"; then why+=" \"$7\" in the output;"; fi
  if [ -n "$why" ]; then
    echo "FAILED $name: $why"
    echo "$output" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok $name"
  fi
}

progress="[ 50%] Building CXX object saver/CMakeFiles/pelorin_scr.dir/app/main.cc.o"
check "a first run shows the build" "124 124 124" "$progress" 0 0 "Building the saver" ""
check "a built saver builds quietly" "124 124 124" "" 0 0 "and out/saver-tiled-text.png" "Building"
check "a failed build stops the run" "124 124 124" "main.cc:1: error: no" 2 1 "The build failed" "Wrote"
check "a failure between successes counts" "124 0 124" "" 0 1 "ended with status 0" "saver-tiled"
check "the last run's failure counts" "124 124 3" "" 0 1 "ended with status 3" "saver-tiled-text"
display=(DISPLAY=:97)
check "a display nobody answers on is headless" "124 124 124" "" 0 0 "pelorin.scr on headless" "on x11"
display=(DISPLAY=:97 SCREEN_ANSWERS=yes)
check "a display that answers runs the saver there" "0" "" 0 0 "Running the saver on :97" "headless"
display=()

# In a terminal the build is one line that updates in place, and the
# runs go on as without one.
rm -f "$work/counter"
status=0
script -qec "env -u DISPLAY -u WIN16_DISPLAY PATH='$work/bin:$PATH' COUNTER='$work/counter' \
  STATUSES='124 124 124' BUILD_OUTPUT='$progress' '$work/scripts/run.sh'" /dev/null \
  </dev/null >"$work/terminal.txt" 2>&1 || status=$?
if [ "$status" -ne 0 ] || ! grep -q $'\r\033\\[K  \\[ 50%\\] Building' "$work/terminal.txt" ||
   grep -q '^  \[ 50%\]' "$work/terminal.txt" || ! grep -q "saver-tiled-text.png" "$work/terminal.txt"; then
  echo "FAILED in a terminal the build is one updating line: status $status"
  sed 's/^/    /' "$work/terminal.txt" | cat -v
  failures=$((failures + 1))
else
  echo "ok in a terminal the build is one updating line"
fi
[ "$failures" -eq 0 ]
