#!/usr/bin/env bash
# Builds everything and runs the saver on the bundled sample messages and
# pictures: on the real screen when there is one (touch the mouse or the
# keyboard to end it), otherwise on the headless screen, writing
# screenshots of a centred, a stretched and a tiled background to out/.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
scripts/deps.sh
scripts/build.sh build/plain >/dev/null
saver=build/plain/saver/pelorin.scr

# A Windows directory of its own, so the user's settings are not touched;
# drive S: reaches the samples whatever the checkout's path length.
windir=$(mktemp -d)
trap 'rm -rf "$windir"' EXIT
export WIN16_WINDIR="$windir"
export WIN16_DRIVES="C=${HOME:-/};S=$repo/samples"

write_settings() {  # write_settings PICTURE_OPTION PICTURE_FOLDER
  cat >"$windir/control.ini" <<INI
[Screen Saver.Pelorin]
Delay=50
QuoteDirectory=s:\\messages
DisplayPicture=Yes
PictureDirectory=s:\\pictures\\$2
PictureDisplayOptions=$1
UseDesktopWallpaper=No
ClearScreen=Yes
BackgroundColor=0,0,64
RandomBackgroundColor=No
WrapLines=Yes
Font=Times New Roman,-36,0,0,0,700,1,0,0,0,3,2,1,18
TextColor=255,255,160
RandomTextColor=No
INI
}

if [ "${WIN16_DISPLAY:-}" != headless ] && [ -n "${DISPLAY:-}" ] && command -v xdpyinfo >/dev/null && xdpyinfo >/dev/null 2>&1; then
  write_settings 1 centred
  echo "Running the saver on $DISPLAY; move the mouse or press a key to end it."
  WIN16_DISPLAY=x11 "$saver" /s
  exit 0
fi

mkdir -p out
export WIN16_DISPLAY=headless WIN16_CLOCK=virtual WIN16_SCREEN=1024x768
status=0
for option in 1:centred 2:stretched 3:tiled; do
  name=${option#*:}
  write_settings "${option%%:*}" "$name"
  # The message is picked at random (the seed comes from the clock), so
  # runs differ as real ones do.
  WIN16_SNAPSHOT="out/saver-$name-background.png@30,out/saver-$name-text.png@1030" \
  WIN16_TIMEOUT_MS=1100 "$saver" /s || status=$?
  [ "$status" -eq 124 ] || { echo "pelorin.scr ended with status $status" >&2; exit 1; }
  echo "Wrote out/saver-$name-background.png and out/saver-$name-text.png"
done
