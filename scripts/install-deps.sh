#!/usr/bin/env bash
# Installs the Debian packages Vantrosk builds and tests with. Idempotent: when every
# package is already installed it does nothing (no apt-get update, no network).
#   install-deps.sh          build libraries only
#   install-deps.sh --test   also the real peers the tests use (LibreOffice, openpyxl, Xvfb)
#   install-deps.sh --fuzz   also clang and its libFuzzer and sanitizer run-times (scripts/fuzz.sh)
set -euo pipefail

build_pkgs=(cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-svg-dev libminizip-dev zlib1g-dev libpugixml-dev libcli11-dev nlohmann-json3-dev libssl-dev
  libgtest-dev libbenchmark-dev python3 pandoc groff)
test_pkgs=(xvfb xauth x11-apps imagemagick fonts-dejavu-core
  libreoffice-calc python3-uno python3-openpyxl lintian python3-pandas)

fuzz_pkgs=(clang libclang-rt-14-dev)

pkgs=("${build_pkgs[@]}")
[[ "${1:-}" == "--test" ]] && pkgs+=("${test_pkgs[@]}")
[[ "${1:-}" == "--fuzz" ]] && pkgs+=("${fuzz_pkgs[@]}")

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}" >&2
SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
