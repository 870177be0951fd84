#!/usr/bin/env bash
# Instructions of drawing a stretched 3840x2160 24-bit picture on the
# headless 1920x1080 screen (TBackground::DrawPicture: the screen bitmap
# made from the picture's block, and the stretch), counted by callgrind,
# and per pixel of the picture.  Independent of the machine's load.
#   scripts/picture_instructions.sh [SAVER...]
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- build/plain/saver/pelorin.scr
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/windows" "$work/quotes" "$work/pictures"
echo "A line." >"$work/quotes/message.txt"
cat >"$work/windows/control.ini" <<INI
[Screen Saver.Pelorin]
Delay=50
QuoteDirectory=$work/quotes
DisplayPicture=Yes
PictureDirectory=$work/pictures
PictureDisplayOptions=2
ClearScreen=Yes
INI
/usr/bin/env python3 - "$work/pictures/big.bmp" <<'PY'
import struct, sys
w, h = 3840, 2160
row = bytes(i * 7 % 256 for i in range(w * 3))
data = row * h
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54))
    f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 0, 0, 0, 0))
    f.write(data)
PY
for saver in "$@"; do
  WIN16_WINDIR=$work/windows WIN16_DISPLAY=headless WIN16_CLOCK=virtual WIN16_SCREEN=1920x1080 \
    WIN16_TIMEOUT_MS=200 valgrind --tool=callgrind --toggle-collect='TBackground::DrawPicture()' \
    --callgrind-out-file="$work/out" "$(realpath "$saver")" /s >/dev/null 2>"$work/log" || true
  total=$(grep -m1 '^summary:' "$work/out" | awk '{print $2}')
  awk -v t="$total" -v s="$saver" \
    'BEGIN {printf "%s: %d instructions, %.2f a picture pixel\n", s, t, t / (3840 * 2160)}'
done
