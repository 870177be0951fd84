#!/usr/bin/env bash
# Makes sure the Debian packages a command needs are installed: installs
# them with apt-get when run as root, otherwise names the command to run
# as root and stops.
#   scripts/deps.sh [--test] [PACKAGE...]
# Without --test: what building and running the saver needs.  --test adds
# what the test command needs; further packages, for one command, may be
# named after it.
set -euo pipefail

# Building and running: the compiler and CMake; fonts through fontconfig
# and FreeType, with metric-compatible faces for the Windows ones and a
# compact face for Chinese, Japanese and Korean text; HarfBuzz (shaping),
# FriBidi (bidi order) and libthai (Thai word breaks); PNG for snapshots;
# Xlib, and XCB with MIT-SHM for the pixels, RandR for several monitors;
# libwayland (with wayland-cursor), wayland-protocols (with
# wayland-scanner) and libxkbcommon for the Wayland backend.
packages=(build-essential cmake pkg-config
  libfontconfig-dev libfreetype-dev fonts-liberation2 fonts-dejavu-core fonts-wqy-microhei libpng-dev
  libharfbuzz-dev libfribidi-dev libthai-dev
  libx11-dev libxcb-shm0-dev libxrandr-dev
  libwayland-dev wayland-protocols libxkbcommon-dev)

# Testing: googletest; clang with its libFuzzer runtime for the fuzz
# targets; XTest, XFixes and Xvfb for the X11 tests; openbox, the window
# manager the desktop tests run under, and xdotool, for driving a desktop
# by hand as a user would; xrandr to make monitors on Xvfb; xwd for
# screenshots; xscreensaver, which a whole-program test runs the saver
# under; readelf (binutils), desktop-file-validate and mandoc for what is
# installed; python3 for the include check; shellcheck for the scripts;
# Noto faces for other scripts and colour emoji, and hb-shape, which the
# text tests compare with; sway (with swaybg for its desktop colour),
# grim, wayvnc and swayidle for the tests on a headless Wayland desktop.
test_packages=(libgtest-dev libgmock-dev clang libclang-rt-14-dev
  libxtst-dev libxfixes-dev xvfb openbox xdotool x11-apps x11-xserver-utils xscreensaver
  binutils desktop-file-utils mandoc python3 shellcheck
  fonts-noto-core fonts-noto-color-emoji libharfbuzz-bin
  sway swaybg grim wayvnc swayidle)

if [ "${1:-}" = --test ]; then
  shift
  packages+=("${test_packages[@]}")
fi
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

command="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  $command -q
else
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Install them as root (for example with su), then run this command again:" >&2
  echo "  su -c 'apt-get update && $command'" >&2
  exit 1
fi
