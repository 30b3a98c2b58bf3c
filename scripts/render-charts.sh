#!/usr/bin/env bash
# Renders every chart kind of a run folder at the sizes users have, to look at after a visual
# change:  scripts/render-charts.sh RUNFOLDER OUTDIR [CLI]
# CLI defaults to build/app/vantrosk-cli. The population trees read the run's program folder.
set -euo pipefail
run=${1:?run folder}
out=${2:?output folder}
cli=${3:-build/app/vantrosk-cli}
mkdir -p "$out"
for size in 1920x1080 1366x768 800x600; do
  w=${size%x*} h=${size#*x}
  for kind in diseases cost-differences cumulative-cost-differences; do
    "$cli" chart --run "$run" --kind $kind --width "$w" --height "$h" --out "$out/$kind-$size.png"
  done
  "$cli" chart --run "$run" --kind row --grid Diff_Prev --row 2 --width "$w" --height "$h" --out "$out/row-$size.png"
  for type in "line filled" "line layered" blob superimposeBlob; do
    "$cli" chart --run "$run" --kind diseases --graph-type "$type" --legend name+weight --width "$w" --height "$h" \
      --out "$out/diseases-${type// /-}-$size.png"
  done
  for range in 0 1 2 3 4 5; do
    "$cli" chart --run "$run" --kind population --range $range --width "$w" --height "$h" \
      --out "$out/population-$range-$size.png"
  done
done
