#!/usr/bin/env bash
# Renders the pictures of the windows in docs/images: each of the five windows on a display of its
# own (Xvfb), the three editors filled by reading the sample folder in scripts/window-pictures,
# the check window with its findings on that folder. Run it again after changing a window.
# Usage: bash scripts/render-windows.sh [OUTPUT_FOLDER]   (default docs/images)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
mmg_install_missing "${MMG_BUILD_PACKAGES[@]}" "${MMG_PICTURE_PACKAGES[@]}"
output=$(realpath -m "${1:-docs/images}")
mkdir -p "$output"

# The program's tree and the picture taker, optimised, without the tests.
build=build/pictures
cmake -S scripts/window-pictures -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target window_pictures

# The program's folder: a copy of the sample, since start-up and the windows may write into it.
work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp -a scripts/window-pictures/MythicMobs scripts/window-pictures/mobforge.ini "$work/"
mkdir "$work/pictures"

# The first free display from :99 on; no window manager, so no frame is drawn around a window.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done

env -u WAYLAND_DISPLAY DISPLAY=":$display" QT_QPA_PLATFORM=xcb \
  "$build/window_pictures" "$work" "$work/pictures"

# Small files, every pixel kept (fewer colours turn the combos' white grey): the strongest
# compression, and no metadata, so the same window gives the same bytes.
for picture in "$work/pictures"/*.png; do
  convert "$picture" -strip -define png:exclude-chunks=date,time -define png:compression-level=9 \
    "$output/$(basename "$picture")"
  echo "$output/$(basename "$picture")"
done
