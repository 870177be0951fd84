#!/usr/bin/env bash
# Tries the package that scripts/package.sh built on a fresh, minimal
# Debian 12: a debootstrap root under build/package/, where it is
# installed with `apt install ./pelorin_VERSION_ARCH.deb`; a new user then
# runs debian/tests/installed-saver there (`pelorin /c` opens the setup
# on the samples, `pelorin.scr /s` shows a message, both headless; the
# screenshots come back to build/package/try/), and `apt remove` must
# leave nothing but that user's Windows directory.  Run on request: it
# needs root and the Debian mirror (MIRROR, default deb.debian.org).
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "This needs root (debootstrap, chroot and mount)." >&2; exit 1; }
scripts/deps.sh debootstrap dpkg-dev || exit  # its message says what to do
mirror=${MIRROR:-http://deb.debian.org/debian}
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
deb=pelorin_${version}_${arch}.deb
out=$(pwd)/build/package
[ -f "$out/$deb" ] || { echo "There is no $out/$deb: run scripts/package.sh first." >&2; exit 1; }
root=$out/bookworm-root
base=$out/bookworm-minbase.tar
shots=$out/try

unmount() { if mountpoint -q "$root/proc"; then umount "$root/proc"; fi; }
trap unmount EXIT
unmount
rm -rf "$root" "$shots"
mkdir -p "$root" "$shots"
# A fresh root each time, from a tarball of the first one made.
if [ ! -f "$base" ]; then
  echo "Making a minimal Debian 12 root from $mirror (a few minutes; the log is $out/debootstrap.log)"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$out/debootstrap.log" 2>&1 || {
    tail -20 "$out/debootstrap.log" >&2
    exit 1
  }
  tar -C "$root" -cf "$base" .
else
  tar -C "$root" -xf "$base"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

in_root useradd --create-home alice
in_root apt-get update -q >"$out/try-apt.log"
# Everything there is before, but what apt, dpkg and the logs keep.
listing() {
  in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /run \
    -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/cache -o -path /var/log \) -prune \
    -o -print | sort
}
listing >"$shots/before.txt"

cp "$out/$deb" "$root/tmp/"
chmod 644 "$root/tmp/$deb"
echo "== apt install ./$deb"
in_root sh -c "cd /tmp && apt install -y -q ./$deb" >>"$out/try-apt.log" 2>&1 || {
  tail -20 "$out/try-apt.log" >&2
  exit 1
}
grep -E '^(The following NEW packages|[0-9]+ upgraded)' -A3 "$out/try-apt.log" | head -8
in_root dpkg -L pelorin >"$shots/package-files.txt"

failed=()
echo "== as a new user: debian/tests/installed-saver"
cp debian/tests/installed-saver "$root/tmp/installed-saver"
mkdir -p "$root/tmp/shots"
chmod 777 "$root/tmp/shots"
chroot --userspec=alice:alice "$root" env -i HOME=/home/alice PATH=/usr/bin:/bin \
  sh /tmp/installed-saver /tmp/shots || failed+=(installed-saver)
cp "$root"/tmp/shots/* "$shots/" 2>/dev/null || true

echo "== apt remove pelorin"
in_root apt remove -y -q pelorin >>"$out/try-apt.log" 2>&1
left=$(while read -r path; do [ -e "$root$path" ] && [ ! -d "$root$path" ] && echo "$path"; done \
         <"$shots/package-files.txt" || true)
if [ -n "$left" ]; then
  echo "FAIL: files of the package are still there:" && echo "$left"
  failed+=(remove)
else
  echo "ok: every file of the package is gone"
fi
# With what the package pulled in gone too, only the user's Windows
# directory may be new.
in_root apt-get autoremove -y -q --purge >>"$out/try-apt.log" 2>&1
listing >"$shots/after.txt"
new=$(comm -13 "$shots/before.txt" "$shots/after.txt")
stray=$(grep -v -x -e /home/alice/.config -e '/home/alice/.config/win16\(/.*\)\?' <<<"$new" || true)
echo "New after apt remove and autoremove --purge:"
sed 's/^/  /' <<<"$new"
if [ -n "$stray" ]; then
  echo "FAIL: left behind besides the Windows directory:" && echo "$stray"
  failed+=(leftovers)
else
  echo "ok: nothing left but the user's Windows directory"
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed: ${failed[*]} (screenshots and listings in $shots, apt's log in $out/try-apt.log)" >&2
  exit 1
fi
echo "The package installs, works and goes cleanly on a fresh Debian 12; screenshots in $shots"
