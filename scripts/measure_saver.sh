#!/usr/bin/env bash
# Whole-program measurements of the saver on a 1920x1080 Xvfb screen with
# Delay 50: start to background on screen, CPU of the saver and of the X
# server over 20 seconds, peak memory; the same with a stretched 3840x2160
# picture; and memory over 100,000 ticks on the headless screen.
#   scripts/measure_saver.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
scripts/deps.sh
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPELORIN_BENCHMARKS=ON -DPELORIN_TESTS=OFF >/dev/null
cmake --build build/bench -j "$(nproc)" --target pelorin_scr saver_probe >/dev/null
saver=$(pwd)/build/bench/saver/pelorin.scr
probe=$(pwd)/build/bench/bench/saver_probe

work=$(mktemp -d)
xvfb=
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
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

exec 3< <(Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null)
xvfb=$!
read -r number <&3
export DISPLAY=:$number WIN16_DISPLAY=x11

echo "== colour background, Delay 50"
settings No
"$probe" "$saver" "$seconds" "$xvfb" 000080
echo "== stretched 3840x2160 picture, Delay 50"
settings Yes
"$probe" "$saver" 3 "$xvfb" 336699

echo "== 100,000 ticks on the headless screen (virtual clock)"
settings No
peak() {  # peak TICKS: the saver's peak resident memory in kB over a run
  WIN16_DISPLAY=headless WIN16_CLOCK=virtual WIN16_SCREEN=1920x1080 \
    WIN16_TIMEOUT_MS=$(($1 * 50 + 100)) "$probe" --peak "$saver" /s
}
short=$(peak 1000)
long=$(peak 100000)
echo "peak memory after 1,000 ticks: $short kB; after 100,000 ticks: $long kB"
