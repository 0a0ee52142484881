#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need.
# Safe to run again: only what is missing is installed. Opening files from the program (the
# help with F1, an exported workbook) goes through xdg-open, which needs a browser for .html
# and a spreadsheet program for .xlsx: small ones are installed with it.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libssl-dev openssl libzip-dev libsqlite3-dev sqlite3
  libmuparser-dev libpugixml-dev
  zip unzip
  xvfb xauth xdotool
  libxlsxwriter-dev python3-openpyxl poppler-utils
  fonts-noto-cjk
  xdg-utils file dillo gnumeric
  unicode-data
)
if [ "${JSS_WITH_FUZZ:-0}" = 1 ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
