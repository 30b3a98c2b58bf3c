#!/bin/bash
# The drawing library of vantrosk-cli: the commands that draw nothing start without Qt's GUI
# libraries; a copy of the program without the library still runs, and a command that draws
# says what is missing instead of failing to start.
# Usage: drawing_library_test.sh VANTROSK_CLI PROGRAM_DIR
set -euo pipefail
cli=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The program itself needs no Qt library; only the drawing library does.
needed=$(readelf -d "$cli" | grep NEEDED || true)
if grep -q "libQt6" <<<"$needed"; then fail "vantrosk-cli needs Qt at start-up: $needed"; fi
library="$(dirname "$cli")/libvantrosk-cli-draw.so"
[ -f "$library" ] || fail "no drawing library beside $cli"
readelf -d "$library" | grep -q "libQt6Gui" || fail "the drawing library does not draw with QtGui"

cp -r "$program" "$work/base"
"$cli" run --pollutant no2 --base "$work/base" --json >"$work/run.json" 2>"$work/run.err" ||
  fail "run: $(cat "$work/run.err")"
folder=$(/usr/bin/python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['runFolder'])" "$work/run.json")
"$cli" chart --run "$folder" --kind diseases --out "$work/chart.png" 2>/dev/null || fail "chart did not draw"
[ -s "$work/chart.png" ] || fail "chart wrote no picture"

# A copy of the program alone: running works, drawing names the missing library.
mkdir "$work/bin"
cp "$cli" "$work/bin/vantrosk-cli"
"$work/bin/vantrosk-cli" areas --base "$work/base" >/dev/null || fail "areas without the drawing library"
set +e
"$work/bin/vantrosk-cli" chart --run "$folder" --kind diseases --out "$work/lost.png" 2>"$work/chart.err"
code=$?
set -e
[ "$code" -eq 1 ] || fail "chart without the library exited with $code, expected 1"
grep -q "This installation cannot draw: cannot find libvantrosk-cli-draw.so" "$work/chart.err" ||
  fail "chart without the library said: $(cat "$work/chart.err")"
[ ! -e "$work/lost.png" ] || fail "chart without the library wrote a picture"

# A PSA without the library keeps its files and says the pictures are missing.
set +e
"$work/bin/vantrosk-cli" psa --pollutant no2 --base "$work/base" --draws 3 --threads 1 >/dev/null 2>"$work/psa.err"
code=$?
set -e
[ "$code" -eq 1 ] || fail "psa without the library exited with $code, expected 1"
grep -q "Error: This installation cannot draw" "$work/psa.err" || fail "psa without the library said: $(cat "$work/psa.err")"
draws=$(ls "$work"/base/Output/England/*/psa_draws.csv 2>/dev/null | head -1)
[ -s "$draws" ] || fail "psa without the library wrote no psa_draws.csv"
[ ! -e "$(dirname "$draws")/ceac.png" ] || fail "psa without the library drew a curve"
echo "ok"
