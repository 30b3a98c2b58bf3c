#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole test suite.
#   scripts/test.sh              normal build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --test

build=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [[ "${1:-}" == "--sanitize" ]]; then
  build=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DVANTROSK_SANITIZE=ON -DVANTROSK_BUILD_BENCH=OFF -DVANTROSK_BUILD_GUI=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

cmake -S . -B "$build" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$build"
if [[ "$build" == build ]] && ! ctest --test-dir "$build" -N -L gui | grep -q 'Total Tests: [1-9]'; then
  echo "The window tests are missing: Qt 6 Widgets was not found (qt6-base-dev)" >&2
  exit 1
fi
# The window tests run on Qt's offscreen platform (no display needed).
ctest --test-dir "$build" --output-on-failure -j2
