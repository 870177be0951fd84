#!/usr/bin/env bash
# The saver on Wayland (a headless sway, pixman renderer, one output of
# 1920x1080, then 3840x2160) side by side with the Wayland floor client
# (bench/wayland_floor: sleep to the tick, read its socket then, commit the
# line's box of a reused wl_shm buffer with a frame callback, nothing else)
# and, at 1920x1080,
# with the same saver on X11 (Xvfb 1920x1080); Delay 50 (20 ticks a
# second), ClearScreen=Yes, runs interleaved:
# - the program's CPU (its scheduler time over SECONDS) and the
#   compositor's (sway's, which serves that one client), wakeups a second
#   (voluntary context switches), peak memory against resident, medians of
#   RUNS runs (X11 through bench/saver_probe, Wayland read from /proc the
#   same way);
# - on Wayland: bytes committed a tick (the damaged rectangles of the steady
#   stretch, from WAYLAND_DEBUG; the floor commits a box of the same size)
#   and commits a second; from start to the
#   compositor's frame-done for the first whole frame, at 1920x1080 and at
#   3840x2160 (from the clock before exec to the time the compositor gives
#   in that event: the saver reads its drawing connection only at its next
#   tick, so the trace's own stamp of the event is up to a tick late).
# As root, sway and the saver on it run as nobody (sway refuses root).
#   [RUNS=3] scripts/measure_wayland.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
runs=${RUNS:-3}
scripts/deps.sh || exit  # its message says what to do
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPELORIN_BENCHMARKS=ON -DPELORIN_TESTS=OFF >/dev/null
cmake --build build/bench -j "$(nproc)" --target pelorin_scr saver_probe wayland_floor >/dev/null
saver=$(pwd)/build/bench/saver/pelorin.scr
probe=$(pwd)/build/bench/bench/saver_probe
floor=$(pwd)/build/bench/bench/wayland_floor

work=$(mktemp -d)
chmod 755 "$work"
as_user=()
if [ "$(id -u)" -eq 0 ]; then as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --); fi
own() { if [ ${#as_user[@]} -gt 0 ]; then chown -R 65534:65534 "$@"; fi; }
sway_pid='' xvfb=''
stop_sway() { if [ -n "$sway_pid" ]; then kill "$sway_pid" 2>/dev/null || true; wait "$sway_pid" 2>/dev/null || true; sway_pid=; fi; }
cleanup() {
  stop_sway
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/run" "$work/cache"
chmod 700 "$work/run"
# shellcheck source=scripts/measurement_sample.sh
. scripts/measurement_sample.sh
measurement_sample "$work"
own "$work"

session=(env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/cache"
         WIN16_WINDIR="$work/windows" WLR_BACKENDS=headless WLR_RENDERER=pixman
         WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1)

start_sway() {  # start_sway WxH
  stop_sway
  rm -f "$work"/run/wayland-* "$work"/run/sway-ipc.*
  printf 'output HEADLESS-1 mode %s position 0 0 bg #204060 solid_color\ndefault_border none\n' "$1" \
    > "$work/sway.conf"
  "${as_user[@]}" "${session[@]}" sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
  sway_pid=$!
  for _ in $(seq 200); do
    wayland=$(cd "$work/run" && ls wayland-? 2>/dev/null | head -1 || true)
    [ -n "$wayland" ] && break
    sleep 0.05
  done
  [ -n "$wayland" ] || { echo "sway did not start:"; cat "$work/sway.log"; exit 1; }
  sleep 0.5
}

# median N...: the middle value
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
status_of() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status"; }
cpu_ns() { awk '{print $1}' "/proc/$1/schedstat"; }

# One Wayland run of COMMAND for SECONDS after a 1 s start:
# "CPU% wakeups/s peak_kB resident_kB compositor_CPU%".
wayland_run() {
  "${as_user[@]}" "${session[@]}" WAYLAND_DISPLAY="$wayland" WIN16_DISPLAY=wayland "$@" \
    2>/dev/null &
  local pid=$!
  sleep 1
  local c0 w0 s0 c1 w1 s1
  c0=$(cpu_ns "$pid"); w0=$(status_of "$pid" voluntary_ctxt_switches); s0=$(cpu_ns "$sway_pid")
  sleep "$seconds"
  c1=$(cpu_ns "$pid"); w1=$(status_of "$pid" voluntary_ctxt_switches); s1=$(cpu_ns "$sway_pid")
  local peak resident
  peak=$(status_of "$pid" VmHWM); resident=$(status_of "$pid" VmRSS)
  kill "$pid"; wait "$pid" || true
  awk -v c=$((c1 - c0)) -v w=$((w1 - w0)) -v s="$seconds" -v p="$peak" -v r="$resident" \
    -v k=$((s1 - s0)) 'BEGIN {printf "%.3f %.1f %d %d %.3f\n", c / 1e7 / s, w / s, p, r, k / 1e7 / s}'
}

# A traced Wayland run: "start_ms bytes_per_commit commits_per_s box_width
# box_height" (the box: the last one damaged).
traced_run() {
  local trace=$work/trace.txt
  rm -f "$trace"
  local before before_mono
  before=$(date +%s%6N)
  # The compositor stamps frame-done with CLOCK_MONOTONIC in ms, modulo 2^32.
  before_mono=$(awk -v b="$before" -v o="$mono_offset_ms" 'BEGIN {printf "%.3f", (b / 1000 - o) % 4294967296}')
  "${as_user[@]}" "${session[@]}" WAYLAND_DISPLAY="$wayland" WIN16_DISPLAY=wayland WAYLAND_DEBUG=1 \
    "$saver" /s 2>"$trace" &
  local pid=$!
  sleep $((1 + seconds / 2))
  kill "$pid"; wait "$pid" || true
  # libwayland stamps each line with the wall clock's microseconds modulo
  # 2^32, in ms: they wrap every 71 minutes.
  awk -v before_mono="$before_mono" '
    # The stamp is padded to seven digits ("[ 422966.782]"): one field.
    { sub(/^\[ +/, "[") }
    function since(line, from) { gsub(/[\[\]]/, "", line); d = line - from; return d < 0 ? d + 4294967.296 : d }
    # Frame callbacks, not those of round trips.
    /-> wl_surface@[0-9]+\.frame\(new id / { id = $0; sub(/.*new id /, "", id); sub(/\).*/, "", id); frames[id] = 1 }
    !t0 && / wl_callback@[0-9]+\.done\(/ && !/->/ {
      id = $2; sub(/\.done.*/, "", id)
      if (id in frames) {
        data = $2; sub(/.*done\(/, "", data); sub(/\).*/, "", data)
        at = data - before_mono; if (at < 0) at += 4294967296
        # A round trip of the other connection may share the id: its
        # serial is no time of this start.
        if (at < 100000) { shown = at; t0 = $1; gsub(/[\[\]]/, "", t0) }
      }
    }
    # The steady stretch: from a second after the first frame.
    t0 && /-> wl_surface@[0-9]+\.damage_buffer\(/ && since($1, t0) >= 1000 {
      args = $0; sub(/.*damage_buffer\(/, "", args); sub(/\).*/, "", args)
      split(args, box, ", ")
      bytes += box[3] * box[4] * 4
      width = box[3]; height = box[4]
    }
    t0 && /-> wl_surface@[0-9]+\.commit\(/ && (at = since($1, t0)) >= 1000 { commits++; last = at }
    END {
      per_commit = commits ? bytes / commits : 0
      rate = (last > 1000) ? commits / ((last - 1000) / 1000) : 0
      printf "%.1f %d %.1f %d %d\n", shown, per_commit, rate, width, height
    }' "$trace"
}

x11_run() {
  DISPLAY=:$display WIN16_DISPLAY=x11 WIN16_WINDIR="$work/windows" XDG_CACHE_HOME="$work/cache" \
    "$probe" --colour 000080 "$seconds" "$xvfb" "$saver" /s | awk '/^values / {print $3, $5, $6, $7, $2}'
}

# Wall clock minus monotonic clock, in ms.
mono_offset_ms=$(python3 -c 'import time; print("%.3f" % (time.time() * 1000 - time.monotonic() * 1000))')

exec 3< <(exec Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp -noreset 2>/dev/null)
xvfb=$!
read -r display <&3

report() {  # report LABEL CPU WAKE PEAK RESIDENT [COMPOSITOR_CPU]
  printf '%-34s program %6s%% | %5s wakeups/s | peak %6s kB, resident %6s kB (%s)%s\n' "$1" "$2" \
    "$3" "$4" "$5" "$(awk -v p="$4" -v r="$5" 'BEGIN {printf "%.2fx", p / r}')" \
    "${6:+ | compositor $6%}"
}
# ratio A B: A / B to two places
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2fx", a / b; else printf "-"}'; }

for size in 1920x1080 3840x2160; do
  echo "== $size, Delay 50, ClearScreen=Yes, medians of $runs interleaved runs of $seconds s"
  start_sway "$size"
  starts=() bytes=() commits=() widths=() heights=()
  for _ in $(seq "$runs"); do
    read -r s b c w h <<<"$(traced_run)"
    starts+=("$s"); bytes+=("$b"); commits+=("$c"); widths+=("$w"); heights+=("$h")
  done
  box_w=$(median "${widths[@]}") box_h=$(median "${heights[@]}")
  echo "Wayland: start to the first frame shown $(median "${starts[@]}") ms;" \
    "$(median "${bytes[@]}") bytes committed a commit (${box_w}x${box_h}), $(median "${commits[@]}") commits/s"
  cases=(saver floor)
  [ "$size" = 1920x1080 ] && cases+=(x11)
  declare -A cpu=() wake=() peak=() res=() comp=()
  x_start=()
  for _ in $(seq "$runs"); do
    for case in "${cases[@]}"; do
      case $case in
        saver) read -r c w p r k <<<"$(wayland_run "$saver" /s)" ;;
        floor) read -r c w p r k <<<"$(wayland_run "$floor" 50 "$box_w" "$box_h")" ;;
        x11) read -r c w p r s <<<"$(x11_run)"; k=''; x_start+=("$s") ;;
      esac
      cpu[$case]+="$c " wake[$case]+="$w " peak[$case]+="$p " res[$case]+="$r " comp[$case]+="$k "
    done
  done
  declare -A label=([saver]="Wayland saver" [floor]="Wayland floor" [x11]="X11 saver (Xvfb)")
  declare -A med_cpu=() med_comp=()
  for case in "${cases[@]}"; do
    # Word splitting makes each list the values it holds.
    # shellcheck disable=SC2086
    {
      med_cpu[$case]=$(median ${cpu[$case]})
      med_comp[$case]=$([ -n "${comp[$case]// /}" ] && median ${comp[$case]} || true)
      report "${label[$case]}" "${med_cpu[$case]}" "$(median ${wake[$case]})" \
        "$(median ${peak[$case]})" "$(median ${res[$case]})" "${med_comp[$case]}"
    }
  done
  echo "saver / floor: program $(ratio "${med_cpu[saver]}" "${med_cpu[floor]}")," \
    "compositor $(ratio "${med_comp[saver]}" "${med_comp[floor]}")"
  [ "$size" = 1920x1080 ] && echo "X11 start to the background on the screen: $(median "${x_start[@]}") ms"
  unset cpu wake peak res comp med_cpu med_comp
done
