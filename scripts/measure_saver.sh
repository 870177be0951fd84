#!/usr/bin/env bash
# Whole-program measurements of the saver on Xvfb, with Delay 50 (20 ticks
# a second), side by side with two screen savers of xscreensaver (phosphor
# and fontglide, drawing on the root window) on the same server:
# - at 1920x1080 and 3840x2160: CPU of each program and of the X server
#   for it (from /proc/PID/schedstat), wakeups a second, peak and
#   resident memory; beside them the floor of any client that changes the
#   screen 20 times a second (bench/x11_floor: waking only, and one server
#   fill or one MIT-SHM put of a line-sized block a tick).  The programs
#   run interleaved (one run of each, RUNS times over), each run after
#   the load average has fallen below LOAD (or WAIT seconds have passed),
#   and each figure is the median with the lowest and highest in brackets;
#   PELORIN_BEFORE names a second saver to run in the same rounds;
# - the saver's system calls over 10 s (strace -c), its X requests that
#   wait for the server (QueryPointer, GetInputFocus as XSync sends it)
#   over 5 s, and its screen-sized puts at the start, through xtrace;
# - 3840x2160 and 1920x1080: start to background on screen, peak against
#   resident memory, cleared and with the desktop kept (ClearScreen=No); a
#   stretched 3840x2160 picture on 1920x1080;
# - memory over 100,000 ticks on the headless screen.
# ONLY=start runs the start and memory runs alone.
#   [RUNS=3] [LOAD=1.5] [WAIT=300] [PELORIN_SAVER=path] [PELORIN_BEFORE=path] [ONLY=start]
#     scripts/measure_saver.sh [SECONDS]
set -euo pipefail
# shellcheck source=scripts/common.sh
. "$(dirname "$0")/common.sh"
handle_help "$@"
cd "$(dirname "$0")/.."
seconds=${1:-20}
runs=${RUNS:-3}
load_limit=${LOAD:-1.5}
wait_limit=${WAIT:-300}
only=${ONLY:-}
case $only in
  '' | start) ;;
  *) echo "ONLY=$only: only ONLY=start is known" >&2; exit 2 ;;
esac
scripts/deps.sh --test libbenchmark-dev strace xtrace xscreensaver-data-extra || exit  # its message says what to do
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPELORIN_BENCHMARKS=ON -DPELORIN_TESTS=OFF >/dev/null
cmake --build build/bench -j "$(nproc)" --target pelorin_scr saver_probe x11_floor x11_screen >/dev/null
saver=${PELORIN_SAVER:-$(pwd)/build/bench/saver/pelorin.scr}
before=${PELORIN_BEFORE:-}
probe=$(pwd)/build/bench/bench/saver_probe
floor=$(pwd)/build/bench/bench/x11_floor
x11_screen=$(pwd)/build/bench/tools/x11_screen/x11-screen
hacks=/usr/libexec/xscreensaver

work=$(mktemp -d)
xvfb=
stop_xvfb() { if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; xvfb=; fi; }
cleanup() { stop_xvfb; rm -rf "$work"; }
on_exit cleanup
# shellcheck source=scripts/measurement_sample.sh
. scripts/measurement_sample.sh
mkdir -p "$work/pictures"
export WIN16_WINDIR=$work/windows
settings() { measurement_sample "$work" "$@"; }  # settings DISPLAY_PICTURE [CLEAR_SCREEN]

# A plain-coloured 3840x2160 24-bit picture (colour 336699), so that the
# probe can tell when it is on the screen.
/usr/bin/env python3 - "$work/pictures/big.bmp" <<'PY'
import struct, sys
w, h = 3840, 2160
row = bytes((0x99, 0x66, 0x33)) * w
data = row * h
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54))
    f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 0, 0, 0, 0))
    f.write(data)
PY

start_xvfb() {  # start_xvfb WxH
  stop_xvfb
  exec 3< <(exec Xvfb -displayfd 1 -screen 0 "$1"x24 -nolisten tcp -noreset 2>/dev/null)
  xvfb=$!
  read -r number <&3
  export DISPLAY=:$number WIN16_DISPLAY=x11
}

# median N...: the middle value, and the lowest and highest in brackets
median() {
  printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {printf "%s (%s-%s)", v[int((NR+1)/2)], v[1], v[NR]}'
}
middle() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# Waits until the 1-minute load average is below LOAD, for at most WAIT
# seconds; prints the load it went on with.
quiet() {
  local waited=0 load
  while :; do
    read -r load _ </proc/loadavg
    if awk -v l="$load" -v m="$load_limit" 'BEGIN {exit !(l < m)}' || [ "$waited" -ge "$wait_limit" ]; then
      break
    fi
    sleep 5; waited=$((waited + 5))
  done
  echo "$load"
}

# interleave CASE...: RUNS rounds, each running every CASE once
# (after a quiet wait), then one line per case of medians (min-max).  A
# case is "LABEL|PROBE ARGUMENTS" ($saver and $before expanded there).
interleave() {
  local -A start cpu server wake peak resident
  local loads=()
  for _ in $(seq "$runs"); do
    for entry in "$@"; do
      local label=${entry%%|*} args line s c x w p r
      read -r -a args <<<"${entry#*|}"
      loads+=("$(quiet)")
      line=$("$probe" "${args[@]}" | awk '/^values /') || true
      read -r _ s c x w p r <<<"$line"
      start[$label]+="$s "; cpu[$label]+="$c "; server[$label]+="$x "; wake[$label]+="$w "
      peak[$label]+="$p "; resident[$label]+="$r "
    done
  done
  echo "  (load average before the runs: $(median "${loads[@]}"))"
  for entry in "$@"; do
    local label=${entry%%|*} m_peak m_resident
    # shellcheck disable=SC2086 # the lists split into their values
    m_peak=$(middle ${peak[$label]}); m_resident=$(middle ${resident[$label]})
    # shellcheck disable=SC2086
    printf '%-36s start %s ms | program %s%% | X server %s%% | %s wakeups/s | peak %s kB, resident %s kB (%s)\n' \
      "$label" "$(median ${start[$label]})" "$(median ${cpu[$label]})" "$(median ${server[$label]})" \
      "$(middle ${wake[$label]})" "$m_peak" "$m_resident" \
      "$(awk -v p="$m_peak" -v r="$m_resident" 'BEGIN {printf "%.2fx", p / r}')"
  done
}

cpu_cases() {  # the CPU cases of one screen size
  local cases=("pelorin.scr /s (colour)|--colour 000080 $seconds $xvfb $saver /s")
  [ -n "$before" ] && cases+=("before: pelorin.scr /s (colour)|--colour 000080 $seconds $xvfb $before /s")
  cases+=("phosphor -root|$seconds $xvfb $hacks/phosphor -root"
    "fontglide -root|$seconds $xvfb $hacks/fontglide -root"
    "floor: waking only|$seconds $xvfb $floor 50"
    "floor: a 1x1 fill a tick|$seconds $xvfb $floor 50 fill 1 1"
    "floor: an 860x29 put a tick|$seconds $xvfb $floor 50 put 860 29")
  interleave "${cases[@]}"
}

if [ "$only" != start ]; then
settings No
for size in 1920x1080 3840x2160; do
  echo "== $size, Delay 50, interleaved, medians (min-max) of $runs runs of $seconds s (start -1: not timed)"
  start_xvfb "$size"
  cpu_cases
done
start_xvfb 1920x1080

echo "== system calls of pelorin.scr /s over 10 s (200 ticks), after a 1 s start"
"$saver" /s & pid=$!
sleep 1
timeout -s INT 10 strace -c -p "$pid" -o "$work/strace.txt" || true
kill "$pid"; wait "$pid" || true
awk 'NR > 2 && $1 ~ /^[0-9.]+$/ { calls = ($4 ~ /^[0-9]+$/) ? $4 : 0; errors = ($5 ~ /^[0-9]+$/) ? $5 : 0;
     name = $NF; printf "  %-16s %6d calls (%.2f a tick), %d errors\n", name, calls, calls / 200, errors }' \
  "$work/strace.txt"

echo "== X requests of pelorin.scr /s that wait for the server, over 5 s (100 ticks) after a 1 s start"
fake=100
while [ -e "/tmp/.X11-unix/X$fake" ] || [ -e "/tmp/.X$fake-lock" ]; do fake=$((fake + 1)); done
xtrace -n -d "$DISPLAY" -D ":$fake" -o "$work/xtrace.txt" -- "$saver" /s >/dev/null 2>&1 & tracer=$!
sleep 1.5
count() { grep -cE "Request\([0-9]+\): $1" "$work/xtrace.txt" || true; }
before_qp=$(count QueryPointer); before_sync=$(count GetInputFocus)
sleep 5
after_qp=$(count QueryPointer); after_sync=$(count GetInputFocus)
for child in $(pgrep -P "$tracer"); do kill "$child"; done
kill "$tracer" 2>/dev/null || true; wait "$tracer" 2>/dev/null || true
echo "  in 100 ticks: $((after_qp - before_qp)) QueryPointer, $((after_sync - before_sync)) GetInputFocus (XSync)"

echo "== screen-sized puts of pelorin.scr /s in its first second"
while [ -e "/tmp/.X11-unix/X$fake" ] || [ -e "/tmp/.X$fake-lock" ]; do fake=$((fake + 1)); done
rm -f "$work/xtrace.txt"
xtrace -n -d "$DISPLAY" -D ":$fake" -o "$work/xtrace.txt" -- timeout -s INT 1 "$saver" /s >/dev/null 2>&1 || true
IFS=x read -r sw sh <<<"$("$x11_screen")"
echo "  $(grep -cE "PutImage .*src-width=$sw src-height=$sh dst" "$work/xtrace.txt" || true) full-screen ShmPutImage"

fi
start_xvfb 1920x1080

start_cases() {  # the start cases of one screen, interleaved with the before build
  local cases=("$1|$2 3 $xvfb $saver /s")
  [ -n "$before" ] && cases+=("before: $1|$2 3 $xvfb $before /s")
  interleave "${cases[@]}"
}
echo "== start and memory, medians (min-max) of $runs runs"
settings No Yes
start_cases "1920x1080 colour" "--colour 000080"
settings Yes Yes
start_cases "1920x1080 stretched 3840x2160 bmp" "--colour 336699"
start_xvfb 3840x2160
settings No Yes
start_cases "3840x2160 colour" "--colour 000080"
settings No No
start_cases "3840x2160 desktop kept" "--mapped"
stop_xvfb

[ "$only" = start ] && exit 0
echo "== 100,000 ticks on the headless screen (virtual clock)"
peak() {  # peak TICKS: the saver's peak resident memory in kB over a run
  WIN16_DISPLAY=headless WIN16_CLOCK=virtual WIN16_SCREEN=1920x1080 \
    WIN16_TIMEOUT_MS=$(($1 * 50 + 100)) "$probe" --peak "$saver" /s
}
short=$(peak 1000)
long=$(peak 100000)
echo "peak memory after 1,000 ticks: $short kB; after 100,000 ticks: $long kB"
