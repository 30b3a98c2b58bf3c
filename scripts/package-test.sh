#!/usr/bin/env bash
# Builds the Debian package from build/ (made by scripts/test.sh), checks it with lintian, installs
# it with apt, runs the installed programs as an ordinary user with an empty home folder, and
# removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --test

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target package
deb=$(ls -t build/vantrosk_*.deb | head -1)
echo "Package: $deb"

lintian --fail-on error --suppress-tags-from-file /dev/null "$deb"

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "./$deb" >/dev/null
cleanup() { DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq vantrosk >/dev/null || true; }
trap cleanup EXIT

home=$(mktemp -d)
chown nobody "$home"
as_user() { runuser -u nobody -- env -i PATH=/usr/bin:/bin HOME="$home" "$@"; }

as_user vantrosk-cli run --pollutant no2
test -d "$home/.local/share/vantrosk/program/Output/England" || { echo "no working copy made" >&2; exit 1; }
# Drawing goes through the installed drawing library.
run=$(ls -d "$home"/.local/share/vantrosk/program/Output/England/*/ | head -1)
as_user vantrosk-cli chart --run "$run" --kind diseases --out "$home/chart.png"
test -s "$home/chart.png" || { echo "no chart drawn" >&2; exit 1; }
if command -v vantrosk >/dev/null; then
  as_user QT_QPA_PLATFORM=offscreen vantrosk --check
fi
rm -rf "$home"
echo "package test: installed, ran and removed"
