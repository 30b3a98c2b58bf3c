#!/usr/bin/env bash
# Saves a picture of every window and page of `vantrosk` under a virtual display, at the screen
# sizes users have: 1366x768, 1920x1080, and 1366x768 logical at QT_SCALE_FACTOR=2.
#   tools/screenshots/screenshots.sh [BUILD_DIR] [OUT_DIR]
# Defaults: build/ and build/screenshots/. Each size gets its own folder of PNGs; the default
# NO2 run is made in a scratch copy of program/.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
out="${2:-$build/screenshots}"
gui="$build/app/vantrosk"
[[ -x "$gui" ]] || { echo "no $gui: build first (cmake --build $build)" >&2; exit 2; }
command -v xvfb-run > /dev/null || { echo "xvfb-run missing: bash scripts/install-deps.sh --test" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shoot() {  # name screen scale
  local name="$1" screen="$2" scale="$3"
  rm -rf "$work/program" "$out/$name"
  cp -r program "$work/program"
  mkdir -p "$out/$name"
  QT_SCALE_FACTOR="$scale" timeout 600 xvfb-run -a -s "-screen 0 ${screen}x24" \
    "$gui" --base "$work/program" --screenshots "$out/$name"
  echo "$out/$name: $(ls "$out/$name" | wc -l) pictures"
}

shoot 1366x768 1366x768 1
shoot 1920x1080 1920x1080 1
shoot scale2-1366x768 2732x1536 2
