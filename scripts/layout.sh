#!/usr/bin/env bash
# layout.sh BUILD_DIR PROGRAM_FOLDER
# Copies the default program folder the build laid out (BUILD_DIR/app) into PROGRAM_FOLDER
# without ever overwriting a file that is already there: a user's projects, settings and
# libraries survive every rebuild and every update of the defaults.
set -euo pipefail
src="$1/app"
dest="$2"
mkdir -p "$dest"
( cd "$src" && find . -type f \
    ! -name jss ! -name '*.a' ! -name 'cmake_install.cmake' ! -path './CMakeFiles/*' ! -path './*_autogen/*' \
    -print0 ) | while IFS= read -r -d '' f; do
  target="$dest/${f#./}"
  if [ ! -e "$target" ]; then
    mkdir -p "$(dirname "$target")"
    cp "$src/$f" "$target"
  fi
done
mkdir -p "$dest/工程文件/Temp"
