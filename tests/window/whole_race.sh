#!/usr/bin/env bash
# One whole race of level 1 in a real window, played by dr_window_driver; passes when the
# player crossed the finish and the end screen came.
#   whole_race.sh DRIVER GAME keys|mouse|pad SCHEME [first]
# SCHEME is the on-screen control scheme (0 buttons, 1 tilt, 2 wheel, 3 stick); "first" starts
# as a new player, through the first-race instructions. Exits 77 (skipped) without a display.
# DR_SHOT_DIR=DIR keeps the mid-race F12 screenshot there; DR_WINDOW=WxH sizes the window.
set -euo pipefail
driver=$1 game=$2 hands=$3 scheme=$4 first=${5:-}
if [ -z "${DISPLAY:-}" ]; then
  echo "skipped: no DISPLAY (run under Xvfb, as scripts/test does)"
  exit 77
fi
data=$(mktemp -d /tmp/dr_window_race.XXXXXX)
trap 'rm -rf "$data"' EXIT
start=(--set gameplaystart=int:1)
[ "$first" = "first" ] && start=()
size=${DR_WINDOW:-1280x720}
export LIBGL_ALWAYS_SOFTWARE=${LIBGL_ALWAYS_SOFTWARE:-1} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
"$driver" --hands "$hands" --timeout 170 --shot-at 30 -- "$game" --data-dir "$data" --race 1 \
  "${start[@]}" --set "controlN=int:$scheme" --width "${size%x*}" --height "${size#*x}" \
  --until-scene Ending --report | tee "$data/report.json"
if [ -n "${DR_SHOT_DIR:-}" ]; then
  mkdir -p "$DR_SHOT_DIR"
  for f in "$data"/screenshot-*.png; do
    [ -e "$f" ] && cp "$f" "$DR_SHOT_DIR/${hands}-${scheme}${first:+-first}.png"
  done
fi
# The finish was crossed: the race has the player's time.
if ! grep -Eq '"playertime": [1-9]' "$data/report.json"; then
  echo "the race ended without the player's time" >&2
  exit 1
fi
