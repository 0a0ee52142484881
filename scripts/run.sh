#!/usr/bin/env bash
# Installs what is missing, builds the program in Release, lays out the program folder and
# starts the program. The folder is $JSS_HOME, or ~/.local/share/jss: files already there
# (projects, settings, libraries) are never overwritten, so they survive every rebuild.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/release-build.sh jss
BUILD="${JSS_RUN_BUILD_DIR:-build/release}"

HOME_DIR="${JSS_HOME:-$HOME/.local/share/jss}"
bash scripts/layout.sh "$BUILD" "$HOME_DIR"

export JSS_HOME="$HOME_DIR"
exec "$BUILD/app/jss" "$@"
