#!/usr/bin/env bash
# Installs what is missing, builds the release preset and looks a word up in
# the demo dictionary the build makes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
build/release/tools/kelmo-dict/kelmo-dict lookup build/release/demo/demo-pdic5.dic "${1:-apple}"
