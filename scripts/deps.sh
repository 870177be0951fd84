#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are installed: installs
# them with apt-get when run as root, otherwise names the command to run.
# Extra packages for one command can be given as arguments.
set -euo pipefail

# Build and tests: compilers and test frameworks; fonts through fontconfig
# and FreeType, with metric-compatible faces for the Windows ones and a
# compact face for Chinese, Japanese and Korean text; PNG
# snapshots; Xlib, and XCB with MIT-SHM for the pixels; XTest, XFixes and Xvfb
# for the X11 tests; xdpyinfo, by which the run command tells whether there is
# a screen; desktop-file-validate for the installed menu entry; python3 for
# the include check; xwd for screenshots of the X11 tests; clang with its
# libFuzzer runtime for the fuzz targets; openbox, the window manager the
# desktop tests run under, and xdotool, for driving a desktop by hand as a
# user would; RandR for several monitors and xrandr to make monitors on
# Xvfb; xscreensaver, which a whole-program test runs the saver under;
# libwayland, wayland-protocols (with wayland-scanner) and libxkbcommon for
# the Wayland backend, and sway (with swaybg for its desktop colour), grim,
# wayvnc and swayidle for the tests on a headless Wayland desktop.
packages=(build-essential cmake pkg-config binutils libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libfontconfig-dev libfreetype-dev fonts-liberation2 fonts-dejavu-core fonts-wqy-microhei libpng-dev
  libx11-dev libxcb-shm0-dev libxrandr-dev libxtst-dev libxfixes-dev xvfb x11-utils desktop-file-utils python3
  openbox xdotool
  x11-apps x11-xserver-utils xscreensaver
  libwayland-dev wayland-protocols libxkbcommon-dev sway swaybg grim wayvnc swayidle
  "$@")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Install them as root, then run this command again:" >&2
  echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
