#!/usr/bin/env bash
# Installs what is missing, builds the program in Release, lays out the program folder and
# starts the program. The folder is $JSS_HOME, or ~/.local/share/jss: files already there
# (projects, settings, libraries) are never overwritten, so they survive every rebuild.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

BUILD="${JSS_RUN_BUILD_DIR:-build/release}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJSS_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "${JSS_JOBS:-3}" --target jss jss_app_data jss_app_texts

HOME_DIR="${JSS_HOME:-$HOME/.local/share/jss}"
bash scripts/layout.sh "$BUILD" "$HOME_DIR"

export JSS_HOME="$HOME_DIR"
exec "$BUILD/app/jss" "$@"
