#!/usr/bin/env bash
# Configures, builds and tests the core, the tool and their tests without the
# GUI (the "core" preset), and fails if the configure finds Qt anywhere: the
# core must build and test on a machine with no Qt installed.
set -euo pipefail
cd "$(dirname "$0")/.."
rm -rf build/core
# The preset disables find_package(Qt6), so a REQUIRED one fails here.
cmake --preset core
if grep -E '^Qt6[A-Za-z]*_DIR:' build/core/CMakeCache.txt | grep -v -- '-NOTFOUND$'; then
    echo "core-alone: the core's configure found Qt" >&2
    exit 1
fi
cmake --build --preset core -j "$(nproc)"
ctest --preset core
