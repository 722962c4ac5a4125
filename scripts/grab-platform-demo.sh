#!/usr/bin/env bash
# Builds platform-demo and writes a picture of its device screen under Xvfb.
#   scripts/grab-platform-demo.sh [OUTPUT.png]   (default build/platform-demo.png)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/platform-demo.png}"
cmake --preset dev >/dev/null
cmake --build --preset dev --target platform-demo >/dev/null
mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-screen 0 1280x1024x24" build/dev/src/platform/platform-demo --grab "$out"
echo "$out"
