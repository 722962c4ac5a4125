#!/usr/bin/env bash
# grab-prepare.sh: what the grab scripts that drive the real kelmo need. Builds
# kelmo, the screen shot tool and the demo dictionaries in the dev build when
# missing, registers the demo dictionaries in a fresh data folder and prints it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -x build/dev/src/app/kelmo ] || [ ! -x build/dev/tools/grab/kelmo_screen_shot ]; then
  cmake --preset dev >/dev/null
  cmake --build --preset dev -j 6 --target kelmo kelmo_screen_shot kelmo-dict demo_dictionaries >&2
fi
scripts/demo-data.sh build/dev
