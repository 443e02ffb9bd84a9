#!/usr/bin/env bash
# Every way of playing a whole race in a real window, one after another (about 80 s each):
# the keyboard, the mouse on each of the four on-screen schemes, the keyboard and the mouse
# from the first-race instructions, and a virtual game pad.
#   all_races.sh [BUILD_DIR]      (DISPLAY must be set: an Xvfb of 1280x720 will do)
# DR_SHOT_DIR=DIR keeps each run's mid-race screenshot.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
runs=("keys 0" "mouse 0" "mouse 1" "mouse 2" "mouse 3" "keys 0 first" "mouse 0 first" "pad 0 first")
failed=0
for r in "${runs[@]}"; do
  echo "== $r"
  # shellcheck disable=SC2086
  if ! "$here/whole_race.sh" "$build/tests/dr_window_driver" "$build/dustriders" $r; then
    echo "FAILED: $r"
    failed=$((failed + 1))
  fi
done
echo "$failed of ${#runs[@]} runs failed"
[ "$failed" -eq 0 ]
