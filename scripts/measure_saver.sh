#!/usr/bin/env bash
# Whole-program measurements of the saver on Xvfb, with Delay 50 (20 ticks
# a second), side by side with two screen savers of xscreensaver (phosphor
# and fontglide, drawing on the root window) on the same server:
# - 1920x1080: CPU of each program and of the X server for it, wakeups a
#   second, peak and resident memory (medians of RUNS runs); beside them
#   the floor of any client that changes the screen 20 times a second
#   (bench/x11_floor: waking only, and one server fill or one MIT-SHM put
#   of a line-sized block a tick);
# - the saver's system calls over 10 s (strace -c) and its X requests that
#   wait for the server (QueryPointer, GetInputFocus as XSync sends it)
#   over 5 s through xtrace;
# - 3840x2160 and 1920x1080: start to background on screen, peak against
#   resident memory; a stretched 3840x2160 picture on 1920x1080;
# - memory over 100,000 ticks on the headless screen.
#   [RUNS=3] [PELORIN_SAVER=path] scripts/measure_saver.sh [SECONDS]
set -euo pipefail
# shellcheck source=scripts/common.sh
. "$(dirname "$0")/common.sh"
handle_help "$@"
cd "$(dirname "$0")/.."
seconds=${1:-20}
runs=${RUNS:-3}
scripts/deps.sh --test libbenchmark-dev strace xtrace xscreensaver-data-extra
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPELORIN_BENCHMARKS=ON -DPELORIN_TESTS=OFF >/dev/null
cmake --build build/bench -j "$(nproc)" --target pelorin_scr saver_probe x11_floor >/dev/null
saver=${PELORIN_SAVER:-$(pwd)/build/bench/saver/pelorin.scr}
probe=$(pwd)/build/bench/bench/saver_probe
floor=$(pwd)/build/bench/bench/x11_floor
hacks=/usr/libexec/xscreensaver

work=$(mktemp -d)
xvfb=
stop_xvfb() { if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; xvfb=; fi; }
cleanup() { stop_xvfb; rm -rf "$work"; }
on_exit cleanup
mkdir -p "$work/windows" "$work/quotes" "$work/pictures"
printf '%s\n' "The quick brown fox jumps over the lazy dog, again and again." \
  "A second line of the message, a little shorter." "" "And a last one." > "$work/quotes/message.txt"
export WIN16_WINDIR=$work/windows

settings() {  # settings DISPLAY_PICTURE
  cat >"$work/windows/control.ini" <<INI
[Screen Saver.Pelorin]
Delay=50
QuoteDirectory=$work/quotes
DisplayPicture=$1
PictureDirectory=$work/pictures
PictureDisplayOptions=2
ClearScreen=Yes
BackgroundColor=0,0,128
Font=Times New Roman,-32,0,0,0,700,0,0,0,0,3,2,1,18
TextColor=255,255,0
INI
}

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

# median N...: the middle value
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# measure LABEL PROBE-ARGUMENTS...: RUNS runs of the probe, then medians.
measure() {
  local label=$1; shift
  local start=() cpu=() server=() wake=() peak=() resident=()
  for _ in $(seq "$runs"); do
    local line
    line=$("$probe" "$@" | awk '/^values /')
    read -r _ s c x w p r <<<"$line"
    start+=("$s"); cpu+=("$c"); server+=("$x"); wake+=("$w"); peak+=("$p"); resident+=("$r")
  done
  local m_peak m_resident
  m_peak=$(median "${peak[@]}"); m_resident=$(median "${resident[@]}")
  printf '%-34s start %7s ms | program %6s%% | X server %6s%% | %6s wakeups/s | peak %6s kB, resident %6s kB (%s)\n' \
    "$label" "$(median "${start[@]}")" "$(median "${cpu[@]}")" "$(median "${server[@]}")" \
    "$(median "${wake[@]}")" "$m_peak" "$m_resident" \
    "$(awk -v p="$m_peak" -v r="$m_resident" 'BEGIN {printf "%.2fx", p / r}')"
}

echo "== 1920x1080, Delay 50, medians of $runs runs of $seconds s (start -1: not timed)"
start_xvfb 1920x1080
settings No
measure "pelorin.scr /s (colour)" --colour 000080 "$seconds" "$xvfb" "$saver" /s
measure "phosphor -root" "$seconds" "$xvfb" "$hacks/phosphor" -root
measure "fontglide -root" "$seconds" "$xvfb" "$hacks/fontglide" -root
measure "floor: waking only" "$seconds" "$xvfb" "$floor" 50
measure "floor: a 1x1 fill a tick" "$seconds" "$xvfb" "$floor" 50 fill 1 1
measure "floor: an 860x29 put a tick" "$seconds" "$xvfb" "$floor" 50 put 860 29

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

echo "== start and memory, ClearScreen=Yes, medians of $runs runs"
measure "1920x1080 colour" --colour 000080 3 "$xvfb" "$saver" /s
settings Yes
measure "1920x1080 stretched 3840x2160 bmp" --colour 336699 3 "$xvfb" "$saver" /s
settings No
start_xvfb 3840x2160
measure "3840x2160 colour" --colour 000080 3 "$xvfb" "$saver" /s
stop_xvfb

echo "== 100,000 ticks on the headless screen (virtual clock)"
peak() {  # peak TICKS: the saver's peak resident memory in kB over a run
  WIN16_DISPLAY=headless WIN16_CLOCK=virtual WIN16_SCREEN=1920x1080 \
    WIN16_TIMEOUT_MS=$(($1 * 50 + 100)) "$probe" --peak "$saver" /s
}
short=$(peak 1000)
long=$(peak 100000)
echo "peak memory after 1,000 ticks: $short kB; after 100,000 ticks: $long kB"
