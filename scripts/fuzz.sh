#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them.
#   scripts/fuzz.sh                 list the targets
#   scripts/fuzz.sh NAME [SECONDS]  run fuzz_NAME for SECONDS (default 1800)
set -euo pipefail
cd "$(dirname "$0")/.."

JSS_WITH_FUZZ=1 bash scripts/deps.sh

BUILD="${JSS_FUZZ_BUILD_DIR:-build/fuzz}"
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DJSS_BUILD_TESTS=OFF -DJSS_BUILD_FUZZ=ON
cmake --build "$BUILD" -j "$(nproc)"

if [ $# -eq 0 ]; then
  ls "$BUILD"/fuzz/ | grep '^fuzz_' || true
  exit 0
fi
target="$BUILD/fuzz/fuzz_$1"
seconds="${2:-1800}"
corpus="build/fuzz-corpus/$1"
mkdir -p "$corpus"
seeds="fuzz/seeds/$1"
args=("$corpus")
[ -d "$seeds" ] && args+=("$seeds")
export ASAN_OPTIONS="detect_leaks=1"
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 "${args[@]}"
