#!/usr/bin/env bash
# Builds the Debian packages pelorin and pelorin-dbgsym from a copy of
# this tree under build/package/ (dpkg-buildpackage writes its results to
# the parent of the tree it builds), then checks them: lintian must report
# no error and no warning, hardening-check must pass both programs and
# mandoc must accept the manual pages.  The .deb files stay in
# build/package/.  DEB_BUILD_OPTIONS is passed on (nocheck skips the
# tests); it defaults to one job per processor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh debhelper dpkg-dev devscripts lintian mandoc || exit  # its message says what to do

version=$(dpkg-parsechangelog -S Version)
project=$(sed -n 's/^project(Pelorin VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
cmake -DVERSION="$project" -DCHANGELOG=debian/changelog -P tests/scripts/changelog_version.cmake
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
out=build/package
tree=$out/pelorin-$version

rm -rf "$tree"
rm -f "$out"/pelorin_* "$out"/pelorin-dbgsym_*
mkdir -p "$tree"
# The sources as they are now, committed or not, without any build.
tar -c --exclude=./build --exclude=./out --exclude=./.git . | tar -x -C "$tree"

export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$(nproc)}"
echo "Building pelorin $version in $tree (DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS); the log is $out/build.log"
if ! (cd "$tree" && dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1; then
  echo "dpkg-buildpackage failed; the end of $out/build.log:" >&2
  tail -40 "$out/build.log" >&2
  exit 1
fi
# The tests' summary, and why those that skipped did (ctest --verbose
# prints a skipped test's reason on the line after its "Skipped").
grep -E 'tests passed, [0-9]+ tests failed' "$out/build.log" || echo "No tests ran (nocheck)."
awk '/^[0-9]+: .*: Skipped$/ { getline; sub(/^[0-9]+: /, ""); why[$0]++ }
     END { for (w in why) printf "  skipped %d: %s\n", why[w], w }' "$out/build.log" | sort
ls -l "$out"/*.deb

failed=()
echo "== lintian"
lintian --fail-on error,warning "$out/pelorin_${version}_${arch}.changes" || failed+=(lintian)

installed=$(mktemp -d)
trap 'rm -rf "$installed"' EXIT
dpkg-deb -x "$out/pelorin_${version}_${arch}.deb" "$installed"
echo "== hardening-check"
# Control-flow protection is compiled in (-fcf-protection), but Debian 12's
# C start files (Scrt1.o, crti.o) carry no IBT/SHSTK note, so no program
# linked there gets one, not even an empty main(): the check cannot pass.
hardening-check --nocfprotection "$installed/usr/bin/pelorin" "$installed/usr/bin/pelorin.scr" ||
  failed+=(hardening-check)
echo "== mandoc -Tlint"
for page in "$installed"/usr/share/man/man*/*.gz; do
  name=$(basename "$page" .gz)
  gzip -dc "$page" >"$installed/$name"
  mandoc -Tlint -W warning "$installed/$name" && echo "$name: passes" || failed+=("mandoc($name)")
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "The packages are in $out/, but these checks failed: ${failed[*]}" >&2
  exit 1
fi
echo "The packages are in $out/; lintian, hardening-check and mandoc find nothing."
