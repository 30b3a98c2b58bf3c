#!/usr/bin/env bash
# restore-defaults on the command line: "no" (and end of input) changes nothing; "yes" keeps the
# edited data folder as a dated backup and puts the shipped data back; --yes does not ask.
set -euo pipefail
cli="$1"
program="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$program" "$work/program"
base="$work/program"
areas="$base/Data/GeographicalAreas.txt"
backups() { find "$base" -maxdepth 1 -name 'Data backup *' | wc -l; }
fail() { echo "FAIL: $*" >&2; exit 1; }

printf 'Edited Area\r\n' >> "$areas"
edited=$(md5sum < "$areas")

for answer in n ""; do
  echo "$answer" | "$cli" restore-defaults --base "$base" 2> "$work/err" || fail "declining exits non-zero"
  grep -q "Do you want to proceed?" "$work/err" || fail "no question asked: $(cat "$work/err")"
  grep -q "$base/Data" "$work/err" || fail "the question does not name the data folder"
  [[ "$(md5sum < "$areas")" == "$edited" ]] || fail "declining changed the data"
  [[ "$(backups)" == 0 ]] || fail "declining made a backup"
done

echo y | "$cli" restore-defaults --base "$base" 2> "$work/err" || fail "confirmed restore failed: $(cat "$work/err")"
grep -q "Restored" "$work/err" || fail "no report: $(cat "$work/err")"
cmp -s "$areas" "$program/Data/GeographicalAreas.txt" || fail "data not restored"
[[ "$(backups)" == 1 ]] || fail "no backup made"
backup=$(find "$base" -maxdepth 1 -name 'Data backup *')
[[ "$(md5sum < "$backup/GeographicalAreas.txt")" == "$edited" ]] || fail "the backup does not hold the edited data"
diff -r "$base/Data" "$program/Data" > /dev/null || fail "restored folder differs from the shipped one"

printf 'Edited Again\r\n' >> "$areas"
"$cli" restore-defaults --base "$base" --yes < /dev/null 2> "$work/err" || fail "--yes failed"
cmp -s "$areas" "$program/Data/GeographicalAreas.txt" || fail "--yes did not restore"
[[ "$(backups)" == 2 ]] || fail "--yes made no second backup"

set +e
"$cli" restore-defaults --base "$program" --yes 2> "$work/err"
status=$?
set -e
[[ $status -ne 0 ]] || fail "restoring into the shipped folder was not refused"
echo "restore-defaults: declined twice, confirmed, --yes; shipped folder refused"
