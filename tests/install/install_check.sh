#!/usr/bin/env bash
# Installs the build tree into a scratch prefix and checks the result as a player's desktop would
# see it: every file under the prefix, the installed game racing from another folder on its own
# data, a clear failure without that data, a valid launcher entry and metainfo, the icon at
# every hicolor size, the metainfo's screenshots at hand, and a man page that lists every option
# --help does.
# Usage: install_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
app=io.github.dustriders.DustRiders
fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"

# Every file the install wrote is under the prefix, and nothing else is there.
manifest="$build/install_manifest.txt"
[ -s "$manifest" ] || fail "no install manifest"
while IFS= read -r f; do
  case "$f" in "$prefix"/*) ;; *) fail "installed outside the prefix: $f" ;; esac
done <"$manifest"
[ "$(find "$prefix" -type f -o -type l | sort)" = "$(sort "$manifest")" ] || fail "the prefix holds files the manifest does not name"

game="$prefix/bin/dustriders"
[ -x "$game" ] || fail "no $game"

# The installed game races from another folder, on the data beside it, not the build tree's.
mkdir "$scratch/elsewhere"
report="$(cd "$scratch/elsewhere" && env -u DUSTRIDERS_DATA_DIR "$game" --headless --race 1 --autopilot \
  --until-scene Ending --report --data-dir "$scratch/data")" || fail "the installed race exited $?"
python3 -c 'import json, sys; r = json.loads(sys.argv[1]); assert r["level"] == 1 and r["PlayerPosition"] >= 1, r' \
  "$report" || fail "no race report: $report"

# A build with modules installs them in lib/dustriders, where the installed game loads the window
# from (the icon is drawn by it), while a headless race loads neither it nor the HTTP module.
if grep -q '^DR_MODULES:BOOL=ON$' "$build/CMakeCache.txt"; then
  for m in view http; do [ -f "$prefix/lib/dustriders/$m.so" ] || fail "no $prefix/lib/dustriders/$m.so"; done
  # Drawing needs the GL driver, whose own allocations are not ours to judge in a sanitizer build
  # (the build's own icon step runs the same way).
  drew="$(cd "$scratch/elsewhere" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" LD_DEBUG=files \
    "$game" --export-icon "$scratch/icons" 2>&1 >/dev/null | grep -oE 'file=[^ ]+' | sort -u)" ||
    fail "the installed game cannot draw its icon"
  [ -s "$scratch/icons/hicolor/64x64/apps/$app.png" ] || fail "the installed game drew no icon"
  # The window's code loads the mixer (and the decoders it links) only once sound starts.
  if grep -E 'libSDL2_mixer' <<<"$drew"; then fail "drawing the icon loads the mixer"; fi
  loaded="$(cd "$scratch/elsewhere" && LD_DEBUG=files "$game" --headless --race 1 --autopilot --until-scene Ending \
    --data-dir "$scratch/data" 2>&1 >/dev/null | grep -oE 'file=[^ ]+' | sort -u)"
  if grep -E 'view\.so|http\.so|libSDL2|libepoxy|libcurl' <<<"$loaded"; then fail "a headless race loads the window or HTTP code"; fi
fi

# Without its data the game says where it looked, on one line, and exits 1.
mv "$prefix/share/dustriders" "$scratch/moved"
set +e
err="$(cd "$scratch/elsewhere" && env -u DUSTRIDERS_DATA_DIR "$game" --headless --frames 1 2>&1 >/dev/null)"
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "exit $rc without the data folder"
[ "$(wc -l <<<"$err")" -eq 1 ] || fail "more than one line without the data folder: $err"
case "$err" in *"$prefix/share/dustriders"*) ;; *) fail "the error does not name where it looked: $err" ;; esac
# ... and DUSTRIDERS_DATA_DIR points it at data elsewhere.
(cd "$scratch/elsewhere" && DUSTRIDERS_DATA_DIR="$scratch/moved" "$game" --headless --race 1 --frames 30 \
  --data-dir "$scratch/data") >/dev/null || fail "DUSTRIDERS_DATA_DIR is not followed"
mv "$scratch/moved" "$prefix/share/dustriders"

desktop-file-validate "$prefix/share/applications/$app.desktop" || fail "the launcher entry is not valid"
appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" >"$scratch/appstream.log" ||
  { cat "$scratch/appstream.log" >&2; fail "the metainfo is not valid"; }
# The screenshots it shows are the ones scripts/screenshots took, at the size it says.
grep -oE '<image type="source" width="[0-9]+" height="[0-9]+">[^<]+' "$prefix/share/metainfo/$app.metainfo.xml" |
  sed -E 's|.*width="([0-9]+)" height="([0-9]+)">.*/([^/]+)$|\1 \2 \3|' >"$scratch/shots"
[ -s "$scratch/shots" ] || fail "the metainfo shows no screenshots"
while read -r w h name; do
  grep -q "PNG image data, $w x $h" <<<"$(file -b "$source/data/screenshots/$name")" ||
    fail "screenshot $name is not a ${w}x$h PNG in data/screenshots"
done <"$scratch/shots"
grep -q '^Icon=io.github.dustriders.DustRiders$' "$prefix/share/applications/$app.desktop" || fail "the entry names another icon"

for size in 16 22 24 32 48 64 128 256 512; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png"
  grep -q "PNG image data, $size x $size, 8-bit/color RGBA" <<<"$(file -b "$png")" || fail "$png: $(file -b "$png" 2>&1)"
done

man="$prefix/share/man/man6/dustriders.6.gz"
page="$(LC_ALL=C MANWIDTH=100 man -E ascii -l "$man" 2>/dev/null | col -b)"
grep -q '^DUSTRIDERS(6)' <<<"$page" || fail "man -l does not show the page"
for option in $("$game" --help | grep -oE '^ +--[a-z-]+' | tr -d ' '); do
  grep -qe "$option" <<<"$page" || fail "the man page lacks $option"
done
echo "install check: passed ($(wc -l <"$manifest") files under $prefix)"
