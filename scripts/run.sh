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
mkdir -p "$HOME_DIR"
# The defaults the build laid out, without the program and build leftovers; -n keeps every
# file that is already there.
( cd "$BUILD/app" && find . -type f \
    ! -name jss ! -name '*.a' ! -path './CMakeFiles/*' ! -path './*_autogen/*' ! -name 'cmake_install.cmake' \
    -print0 ) | while IFS= read -r -d '' f; do
  target="$HOME_DIR/${f#./}"
  if [ ! -e "$target" ]; then
    mkdir -p "$(dirname "$target")"
    cp "$BUILD/app/$f" "$target"
  fi
done
mkdir -p "$HOME_DIR/工程文件/Temp" "$HOME_DIR/工程文件/备份文件" "$HOME_DIR/工程文件/删除文件"

export JSS_HOME="$HOME_DIR"
exec "$BUILD/app/jss" "$@"
