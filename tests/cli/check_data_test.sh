#!/usr/bin/env bash
# check-data is clean on the shipped program folder, names the file and line of a broken
# disease file and a missing definition, fails, and never writes into the folder it checks.
set -euo pipefail
cli="$1"
program="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

before=$(find "$program" -type f -newer "$cli" | wc -l)
"$cli" check-data --base "$program" > "$work/clean.txt"
grep -q '0 problem(s)' "$work/clean.txt"
[[ $(find "$program" -type f -newer "$cli" | wc -l) == "$before" ]]

cp -r "$program/Data" "$work/Data"
sed -i '3s/.*/not-a-number/' "$work/Data/NO2/London/Diseases.bat"
rm "$work"/Data/PM2_5/London/*.rfa
if "$cli" check-data --base "$work" > "$work/broken.txt"; then
  echo "check-data passed a broken folder"; exit 1
fi
cat "$work/broken.txt"
grep -q "PROBLEM $work/Data/NO2/London/Diseases.bat" "$work/broken.txt"
grep -q "PROBLEM $work/Data/PM2_5/London: no .rfa" "$work/broken.txt"
grep -q '2 problem(s)' "$work/broken.txt"
