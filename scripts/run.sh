#!/usr/bin/env bash
# Builds everything and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build/plain
echo
echo "Built the platform layer and the saver's settings, file-list and path-check code"
echo "(build/plain).  The saver window itself is not there yet, so there is nothing to show."
