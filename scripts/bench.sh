#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every program in bench/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

BUILD="${JSS_BENCH_BUILD_DIR:-build/bench}"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DJSS_BUILD_TESTS=OFF -DJSS_BUILD_BENCH=ON
cmake --build "$BUILD" -j "$(nproc)"

# Each program ends with its goal lines; they are gathered and printed again at the end,
# so one look at the last lines shows every goal of the run.
goals="$(mktemp)"
out="$(mktemp)"
trap 'rm -f "$goals" "$out"' EXIT
status=0
for b in "$BUILD"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  if [ $# -gt 0 ]; then
    match=0
    for want in "$@"; do [[ "$(basename "$b")" == *"$want"* ]] && match=1; done
    [ $match = 1 ] || continue
  fi
  echo "== $(basename "$b")"
  "$b" | tee "$out" || status=1
  grep '^goal ' "$out" >>"$goals" || true
done
echo "== goals"
cat "$goals"
exit $status
