#!/usr/bin/env bash
# Builds the program, lays out a throw-away program folder with sample projects, runs the
# windows under a virtual X display and writes PNGs of them into build/screenshots/ for a
# person to look at.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

BUILD="${JSS_RUN_BUILD_DIR:-build/release}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJSS_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "${JSS_JOBS:-3}" --target jss_screenshots jss_app_data jss_app_texts

OUT="$PWD/build/screenshots"
HOME_DIR="$(mktemp -d)"
trap 'rm -rf "$HOME_DIR"' EXIT
bash scripts/layout.sh "$BUILD" "$HOME_DIR"
mkdir -p "$OUT"

JSS_HOME="$HOME_DIR" xvfb-run -a -s "-screen 0 1400x900x24" "$BUILD/tools/jss_screenshots" "$OUT"
echo "Screenshots in $OUT"
