#!/usr/bin/env bash
# Outside CI: the report workbook and the project's bill workbook read by LibreOffice. Builds
# the tests, has each write a workbook with the texts it must show, converts the workbooks to
# CSV with LibreOffice headless and checks that every text is a cell of the CSV.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v soffice >/dev/null; then
  SUDO=""; [ "$(id -u)" != 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends libreoffice-calc-nogui
fi

BUILD="${JSS_TEST_BUILD_DIR:-build/test}"
[ -d "$BUILD" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DJSS_BUILD_TESTS=ON
cmake --build "$BUILD" -j3 --target report_ui_renderexport_test services_excel_projectworkbooks_test

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
JSS_XLSX_OUT="$out" JSS_TEST_DATA="$PWD/tests/data" QT_QPA_PLATFORM=offscreen \
  "$BUILD/tests/report_ui_renderexport_test" --gtest_filter='*Workbook*' >/dev/null
JSS_XLSX_OUT="$out" QT_QPA_PLATFORM=offscreen \
  "$BUILD/tests/services_excel_projectworkbooks_test" --gtest_filter='*CellForCell*' >/dev/null
soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir "$out" \
  "$out/calculation.xlsx" "$out/bill.xlsx" >/dev/null

status=0
for book in calculation bill; do
/usr/bin/python3 - "$out/$book.csv" "$out/$book.expected" <<'PY' || status=1
import csv, sys
cells = set()
with open(sys.argv[1], encoding="utf-8") as f:
    for row in csv.reader(f):
        cells.update(c for c in row if c)
expected = [l for l in open(sys.argv[2], encoding="utf-8").read().split("\n") if l]
missing = [e for e in expected if e not in cells]
print(f"{sys.argv[1].split('/')[-1]}: {len(expected) - len(missing)} of {len(expected)} texts found in LibreOffice's reading")
for m in missing:
    print("missing:", m)
sys.exit(1 if missing else 0)
PY
done
exit $status
