#!/usr/bin/env bash
# Builds the program, lays out a throw-away program folder with sample projects, runs the
# windows under a virtual X display and writes PNGs of them into build/screenshots/ for a
# person to look at. The windows that their own tests picture (project manager and its dialogs,
# reports, component library, dialogs, library maintenance) are pictured by those tests, built
# in Release beside the program, into the same folder.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/release-build.sh jss_screenshots
BUILD="${JSS_RUN_BUILD_DIR:-build/release}"

OUT="$PWD/build/screenshots"
HOME_DIR="$(mktemp -d)"
trap 'rm -rf "$HOME_DIR"' EXIT
bash scripts/layout.sh "$BUILD" "$HOME_DIR"
mkdir -p "$OUT"

JSS_HOME="$HOME_DIR" xvfb-run -a -s "-screen 0 1400x900x24" "$BUILD/tools/jss_screenshots" "$OUT"

SHOTS=(catalogue_manager_screenshots_test catalogue_libraries_screenshots_test
  workspace_reports_reportscreenshots_test workspace_dialogs_dialogshots_test
  workspace_components_componentpanel_test catalogue_libraries_tfrmgjk_test
  workspace_components_shippedcomponents_test)
TESTS_BUILD="$PWD/build/screenshot-tests"
cmake -S . -B "$TESTS_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJSS_BUILD_TESTS=ON >/dev/null
cmake --build "$TESTS_BUILD" -j "${JSS_JOBS:-3}" \
  --target "${SHOTS[@]}" jss_app_data jss_app_texts >&2
rm -rf "$TESTS_BUILD/screenshots"
for t in "${SHOTS[@]}"; do
  # The tests find the shipped files in, and write their pictures to, $JSS_BUILD_DIR.
  QT_QPA_PLATFORM=offscreen JSS_TEST_DATA="$PWD/tests/data" JSS_BUILD_DIR="$TESTS_BUILD" \
    "$TESTS_BUILD/tests/$t" >/dev/null || echo "$t failed" >&2
done
cp -r "$TESTS_BUILD/screenshots/." "$OUT/"
echo "Screenshots in $OUT"
