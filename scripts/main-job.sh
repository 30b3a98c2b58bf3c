#!/usr/bin/env bash
# Installs what the program needs, builds it and runs the main job on the shipped data.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target vantrosk-cli

./build/app/vantrosk-cli areas --base program
