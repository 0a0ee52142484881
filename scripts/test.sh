#!/usr/bin/env bash
# Installs what is missing, builds the Debug test configuration with AddressSanitizer,
# UndefinedBehaviorSanitizer and warnings as errors, and runs every test under Qt's
# offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

BUILD="${JSS_TEST_BUILD_DIR:-build/test}"
cmake -S . -B "$BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DJSS_SANITIZE=ON -DJSS_WERROR=ON -DJSS_BUILD_TESTS=ON
cmake --build "$BUILD" -j "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
