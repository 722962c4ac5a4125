#!/usr/bin/env bash
# Installs what is missing, builds the release preset, registers the demo
# dictionaries in a demo data folder (with kelmo-dict register) and starts the
# window program on them. Without a display it says so and looks a word up
# in the demo dictionary with kelmo-dict instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
data=$(scripts/demo-data.sh build/release)
word="${1:-apple}"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting kelmo with the demo dictionaries in $data."
  echo "Type a word (try \"$word\") and press Enter; FILE > EXIT ends it."
  exec build/release/src/app/kelmo --data-dir "$data"
fi
echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset), so kelmo cannot open its window."
echo "Looking \"$word\" up in the demo dictionary with kelmo-dict instead:"
build/release/tools/kelmo-dict/kelmo-dict lookup build/release/demo/demo-pdic5.dic "$word"
