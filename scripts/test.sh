#!/usr/bin/env bash
# Installs what is missing, builds with the dev preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake --preset dev
cmake --build --preset dev -j "$(nproc)"
ctest --preset dev
