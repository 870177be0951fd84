#!/usr/bin/env bash
# Builds the saver and runs it on the bundled sample messages and
# pictures: on the real screen when there is one (touch the mouse or the
# keyboard to end it), otherwise on the headless screen, writing
# screenshots of a centred, a stretched and a tiled background to out/.
# The first run builds for under a minute and shows how far it is; later
# runs build nothing and say nothing about it.
set -euo pipefail
# shellcheck source=scripts/common.sh
. "$(dirname "$0")/common.sh"
handle_help "$@"
cd "$(dirname "$0")/.."
repo=$(pwd)
scripts/deps.sh || exit  # its message says what to do

build=build/plain
log=$build/run-build.log
mkdir -p "$build"
# Asked here: inside the command substitution below it would see a pipe.
terminal=false
if [ -t 1 ]; then terminal=true; fi
if ! cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$log" 2>&1 ||
   ! cmake --build "$build" -j "$(nproc)" --target pelorin_scr x11_screen 2>&1 | tee -a "$log" |
       awk -v terminal="$terminal" '
         /^\[ *[0-9]+%\] (Building|Linking)/ {
           if (!said) { print "Building the saver in '"$build"' (the first time takes under a minute)"; said = 1 }
           if (terminal == "true") printf "\r\033[K  %s", substr($0, 1, 100)
           else print "  " $0
           fflush()
         }
         END { if (said && terminal == "true") printf "\r\033[K  built\n" }'; then
  echo "The build failed; its errors (all of it is in $log):" >&2
  grep -E 'error|Error' "$log" | head -40 >&2 || tail -40 "$log" >&2
  exit 1
fi
saver=$build/saver/pelorin.scr
# Connects to $DISPLAY and says whether that worked.
x11_screen=$build/tools/x11_screen/x11-screen

# A Windows directory of its own, so the user's settings are not touched;
# drive S: reaches the samples whatever the checkout's path length.
windir=$(mktemp -d)
on_exit 'rm -rf "$windir"'
export WIN16_WINDIR="$windir"
export WIN16_DRIVES="C=${HOME:-/};S=$repo/samples"

write_settings() {  # write_settings PICTURE_OPTION PICTURE_FOLDER
  cat >"$windir/control.ini" <<INI
[Screen Saver.Pelorin]
Delay=2000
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
TextColor=255,255,255
RandomTextColor=No
INI
}

# A Wayland session first, as the saver itself chooses.
wayland_socket=${WAYLAND_DISPLAY:-}
case $wayland_socket in /*) ;; ?*) wayland_socket=${XDG_RUNTIME_DIR:-}/$wayland_socket ;; esac
if [ "${WIN16_DISPLAY:-}" != headless ] && [ -n "$wayland_socket" ] && [ -S "$wayland_socket" ]; then
  write_settings 1 centred
  echo "Running the saver on the Wayland display $WAYLAND_DISPLAY; move the mouse or press a key to end it."
  WIN16_DISPLAY=wayland "$saver" /s
  exit 0
fi

if [ "${WIN16_DISPLAY:-}" != headless ] && [ -n "${DISPLAY:-}" ] && "$x11_screen" >/dev/null 2>&1; then
  write_settings 1 centred
  echo "Running the saver on $DISPLAY; move the mouse or press a key to end it."
  WIN16_DISPLAY=x11 "$saver" /s
  exit 0
fi

echo "No display: running the saver three times on the headless screen."
mkdir -p out
export WIN16_DISPLAY=headless WIN16_CLOCK=virtual WIN16_SCREEN=1024x768
for option in 1:centred 2:stretched 3:tiled; do
  name=${option#*:}
  write_settings "${option%%:*}" "$name"
  # The message is picked at random (the seed comes from the clock), so
  # runs differ as real ones do.  The first line shows from 2 s to 4 s.
  status=0
  WIN16_SNAPSHOT="out/saver-$name-background.png@30,out/saver-$name-text.png@2500" \
  WIN16_TIMEOUT_MS=2600 "$saver" /s || status=$?
  [ "$status" -eq 124 ] || { echo "pelorin.scr ended with status $status (124 expected)" >&2; exit 1; }
  echo "Wrote out/saver-$name-background.png and out/saver-$name-text.png"
done
