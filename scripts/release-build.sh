#!/usr/bin/env bash
# release-build.sh TARGET...
# Installs what is missing and builds the targets in Release in $JSS_RUN_BUILD_DIR
# (build/release); prints nothing but the build's own lines on stderr.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh >&2
BUILD="${JSS_RUN_BUILD_DIR:-build/release}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJSS_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "${JSS_JOBS:-3}" --target "$@" jss_app_data jss_app_texts >&2
