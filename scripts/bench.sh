#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every program in bench/ (or those whose names
# contain one of the arguments), each twice: on every core, then pinned to two cores, since a
# goal must hold on a small machine too. JSS_BENCH_WAYS=unpinned or =pinned runs one way only;
# JSS_BENCH_CORES names the two cores (default 0,1).
# Exits non-zero when a goal is missed or a program fails; the missed goals are listed last.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

BUILD="${JSS_BENCH_BUILD_DIR:-build/bench}"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DJSS_BUILD_TESTS=OFF -DJSS_BUILD_BENCH=ON "${launcher[@]}"
cmake --build "$BUILD" -j "$(nproc)"

WAYS="${JSS_BENCH_WAYS:-both}"
CORES="${JSS_BENCH_CORES:-0,1}"
case "$WAYS" in
  both) ways=(unpinned pinned) ;;
  unpinned | pinned) ways=("$WAYS") ;;
  *) echo "JSS_BENCH_WAYS is both, unpinned or pinned" >&2; exit 2 ;;
esac

# Each program ends with its goal lines; they are gathered and printed again at the end,
# so one look at the last lines shows every goal of the run. A pinned run's goals carry
# "[2 cores]" after their names.
goals="$(mktemp)"
out="$(mktemp)"
failed="$(mktemp)"
trap 'rm -f "$goals" "$out" "$failed"' EXIT
status=0
for b in "$BUILD"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  name="$(basename "$b")"
  if [ $# -gt 0 ]; then
    match=0
    for want in "$@"; do [[ "$name" == *"$want"* ]] && match=1; done
    [ $match = 1 ] || continue
  fi
  for way in "${ways[@]}"; do
    run=("$b")
    label=""
    if [ "$way" = pinned ]; then
      run=(taskset -c "$CORES" "$b")
      label=" [2 cores]"
    fi
    echo "== $name$label"
    rc=0
    "${run[@]}" | tee "$out" || rc=$?
    grep '^goal ' "$out" | sed "s/^goal \([^:]*\):/goal \1$label:/" >>"$goals" || true
    if [ $rc != 0 ]; then
      status=1
      # A program that ends on a missed goal has said so in its goal lines.
      grep -q '^goal .* missed$' "$out" || echo "$name$label exited with status $rc" >>"$failed"
    fi
  done
done
echo "== goals"
grep -v ' missed$' "$goals" || true
if grep -q ' missed$' "$goals" || [ -s "$failed" ]; then
  echo "== missed"
  grep ' missed$' "$goals" || true
  cat "$failed"
  status=1
fi
exit $status
