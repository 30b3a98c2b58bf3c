#!/usr/bin/env bash
# The default runs of both pollutants for England and London succeed on the shipped data in a
# working copy, with a positive life-expectancy gain from the default (full) intervention; a
# value outside a pick list is refused; the shipped folder is never written.
set -euo pipefail
cli="$1"
program="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$program" "$work/program"
stamp="$work/stamp"
touch "$stamp"

for pollutant in no2 pm25; do
  for area in England London; do
    "$cli" run --pollutant "$pollutant" --area "$area" --base "$work/program" --json > "$work/out.json"
    /usr/bin/python3 - "$work/out.json" "$pollutant" "$area" <<'PY'
import json, os, sys
r = json.load(open(sys.argv[1]))
label = f"{sys.argv[2]} {sys.argv[3]}"
assert r["setupOk"], label
assert os.path.isdir(r["runFolder"]), label
assert 60 < r["lifeExpectancyBaseline"] < 100, (label, r["lifeExpectancyBaseline"])
assert 0 < r["lifeExpectancyGain"] < 2, (label, r["lifeExpectancyGain"])
assert r["dalyGain"] > 0, (label, r["dalyGain"])
assert r["scenarioDiseaseCost"] <= r["baselineDiseaseCost"], label
files = os.listdir(r["runFolder"])
assert "setupFile.nhf" in files, (label, files)
print(label, "life expectancy", round(r["lifeExpectancyBaseline"], 2), "gain", round(r["lifeExpectancyGain"], 4))
PY
  done
done

if "$cli" run --pollutant no2 --base "$work/program" --set "cohort gender=nobody" 2> "$work/err.txt"; then
  echo "a value outside the pick list was accepted"; exit 1
fi
grep -q "nobody" "$work/err.txt"

[[ -z $(find "$program" -newer "$stamp" -print -quit) ]] || { echo "the shipped folder was written"; exit 1; }
