#!/usr/bin/env bash
# Installs what the program needs, builds it and runs the main job: the default NO2 cohort run
# on the shipped data, in a fresh working copy of the program folder (build/work/program), so
# that the tracked program/ folder is never written.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vantrosk-cli

work=build/work/program
rm -rf "$work"
mkdir -p "$(dirname "$work")"
cp -r program "$work"
./build/app/vantrosk-cli run --pollutant no2 --base "$work" "$@"
