#!/usr/bin/env bash
# grab-icons.sh [OUT_DIR]: the desktop icons of data/icons on a dark and a
# light panel, at 16 to 64 pixels and the 16-pixel one enlarged:
# icons-dark-panel.png and icons-light-panel.png. Uses the dev build (made
# when missing); OUT_DIR defaults to docs/grabs, where the grabs are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mkdir -p "${1:-docs/grabs}" && cd "${1:-docs/grabs}" && pwd)
program=build/dev/tools/grab/kelmo_icon_panels
if [ ! -x "$program" ]; then
  cmake --preset dev >/dev/null
  cmake --build --preset dev -j 6 --target kelmo_icon_panels
fi
QT_QPA_PLATFORM=offscreen "$program" data/icons "$out/icons-dark-panel.png" "$out/icons-light-panel.png"
echo "wrote $out/icons-dark-panel.png and $out/icons-light-panel.png"
