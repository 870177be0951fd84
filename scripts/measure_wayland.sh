#!/usr/bin/env bash
# The saver on Wayland (a headless sway, pixman renderer, one 1920x1080
# output) side by side with the same saver on X11 (Xvfb 1920x1080), Delay 50
# (20 ticks a second), ClearScreen=Yes, runs interleaved:
# - the program's CPU (its scheduler time over SECONDS), wakeups a second
#   (voluntary context switches), peak memory against resident, medians of
#   RUNS runs (X11 through bench/saver_probe, Wayland read from /proc the
#   same way);
# - on Wayland: bytes committed a tick (the damaged rectangles of the steady
#   stretch, from WAYLAND_DEBUG) and commits a second; from start to the
#   compositor's frame-done for the first whole frame, at 1920x1080 and at
#   3840x2160 (from the clock before exec to that event's timestamp in the
#   WAYLAND_DEBUG trace).
# As root, sway and the saver on it run as nobody (sway refuses root).
#   [RUNS=3] scripts/measure_wayland.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
runs=${RUNS:-3}
scripts/deps.sh || exit  # its message says what to do
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPELORIN_BENCHMARKS=ON -DPELORIN_TESTS=OFF >/dev/null
cmake --build build/bench -j "$(nproc)" --target pelorin_scr saver_probe >/dev/null
saver=$(pwd)/build/bench/saver/pelorin.scr
probe=$(pwd)/build/bench/bench/saver_probe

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
mkdir -p "$work/windows" "$work/quotes" "$work/run" "$work/cache"
chmod 700 "$work/run"
printf '%s\n' "The quick brown fox jumps over the lazy dog, again and again." \
  "A second line of the message, a little shorter." "" "And a last one." > "$work/quotes/message.txt"
cat >"$work/windows/control.ini" <<INI
[Screen Saver.Pelorin]
Delay=50
QuoteDirectory=$work/quotes
ClearScreen=Yes
BackgroundColor=0,0,128
Font=Times New Roman,-32,0,0,0,700,0,0,0,0,3,2,1,18
TextColor=255,255,0
INI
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

# One Wayland run of SECONDS after a 1 s start: "CPU% wakeups/s peak_kB resident_kB".
wayland_run() {
  "${as_user[@]}" "${session[@]}" WAYLAND_DISPLAY="$wayland" WIN16_DISPLAY=wayland "$saver" /s \
    2>/dev/null &
  local pid=$!
  sleep 1
  local c0 w0 c1 w1
  c0=$(cpu_ns "$pid"); w0=$(status_of "$pid" voluntary_ctxt_switches)
  sleep "$seconds"
  c1=$(cpu_ns "$pid"); w1=$(status_of "$pid" voluntary_ctxt_switches)
  local peak resident
  peak=$(status_of "$pid" VmHWM); resident=$(status_of "$pid" VmRSS)
  kill "$pid"; wait "$pid" || true
  awk -v c=$((c1 - c0)) -v w=$((w1 - w0)) -v s="$seconds" -v p="$peak" -v r="$resident" \
    'BEGIN {printf "%.3f %.1f %d %d\n", c / 1e7 / s, w / s, p, r}'
}

# A traced Wayland run: "start_ms bytes_per_commit commits_per_s".
traced_run() {
  local trace=$work/trace.txt
  rm -f "$trace"
  local before
  before=$(date +%s%6N)
  "${as_user[@]}" "${session[@]}" WAYLAND_DISPLAY="$wayland" WIN16_DISPLAY=wayland WAYLAND_DEBUG=1 \
    "$saver" /s 2>"$trace" &
  local pid=$!
  sleep $((1 + seconds / 2))
  kill "$pid"; wait "$pid" || true
  # libwayland stamps each line with the wall clock's microseconds modulo
  # 2^32, in ms: they wrap every 71 minutes.
  awk -v before="$(( (before % 4294967296) ))" '
    function since(line, from) { gsub(/[\[\]]/, "", line); d = line - from; return d < 0 ? d + 4294967.296 : d }
    /-> wl_surface@[0-9]+\.attach\(/ { attached = 1 }
    attached && !t0 && / wl_callback@[0-9]+\.done\(/ && !/->/ { shown = since($1, before / 1000); t0 = $1; gsub(/[\[\]]/, "", t0) }
    # The steady stretch: from a second after the first frame.
    t0 && /-> wl_surface@[0-9]+\.damage_buffer\(/ && since($1, t0) >= 1000 {
      args = $0; sub(/.*damage_buffer\(/, "", args); sub(/\).*/, "", args)
      split(args, box, ", ")
      bytes += box[3] * box[4] * 4
    }
    t0 && /-> wl_surface@[0-9]+\.commit\(/ && (at = since($1, t0)) >= 1000 { commits++; last = at }
    END {
      per_commit = commits ? bytes / commits : 0
      rate = (last > 1000) ? commits / ((last - 1000) / 1000) : 0
      printf "%.1f %d %.1f\n", shown, per_commit, rate
    }' "$trace"
}

x11_run() {
  DISPLAY=:$display WIN16_DISPLAY=x11 WIN16_WINDIR="$work/windows" XDG_CACHE_HOME="$work/cache" \
    "$probe" --colour 000080 "$seconds" "$xvfb" "$saver" /s | awk '/^values / {print $3, $5, $6, $7, $2}'
}

exec 3< <(exec Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp -noreset 2>/dev/null)
xvfb=$!
read -r display <&3

echo "== 1920x1080, Delay 50, ClearScreen=Yes, medians of $runs interleaved runs of $seconds s"
start_sway 1920x1080
wl_cpu=() wl_wake=() wl_peak=() wl_res=() x_cpu=() x_wake=() x_peak=() x_res=() x_start=()
for _ in $(seq "$runs"); do
  read -r c w p r <<<"$(wayland_run)"
  wl_cpu+=("$c"); wl_wake+=("$w"); wl_peak+=("$p"); wl_res+=("$r")
  read -r c w p r s <<<"$(x11_run)"
  x_cpu+=("$c"); x_wake+=("$w"); x_peak+=("$p"); x_res+=("$r"); x_start+=("$s")
done
report() {  # report LABEL CPU WAKE PEAK RESIDENT
  printf '%-24s program %6s%% | %6s wakeups/s | peak %6s kB, resident %6s kB (%s)\n' "$1" "$2" "$3" \
    "$4" "$5" "$(awk -v p="$4" -v r="$5" 'BEGIN {printf "%.2fx", p / r}')"
}
report "Wayland (sway)" "$(median "${wl_cpu[@]}")" "$(median "${wl_wake[@]}")" \
  "$(median "${wl_peak[@]}")" "$(median "${wl_res[@]}")"
report "X11 (Xvfb)" "$(median "${x_cpu[@]}")" "$(median "${x_wake[@]}")" \
  "$(median "${x_peak[@]}")" "$(median "${x_res[@]}")"
echo "X11 start to the background on the screen: $(median "${x_start[@]}") ms"

for size in 1920x1080 3840x2160; do
  start_sway "$size"
  starts=() bytes=() commits=()
  for _ in $(seq "$runs"); do
    read -r s b c <<<"$(traced_run)"
    starts+=("$s"); bytes+=("$b"); commits+=("$c")
  done
  echo "Wayland $size: start to the first frame shown $(median "${starts[@]}") ms;" \
    "$(median "${bytes[@]}") bytes committed a commit, $(median "${commits[@]}") commits/s"
done
