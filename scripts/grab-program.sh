#!/usr/bin/env bash
# grab-program.sh [OUT_DIR] [WORD]: writes PNG grabs of the window program
# under Xvfb, with the demo dictionaries registered: after start-up
# (startup.png), after a search for WORD with its entry selected
# (search.png), the DICT popup dropped down (dict-menu.png) and opened at
# the screen's right edge (dict-menu-right-edge.png), the HELP drop-down
# (help-menu.png), the result view's hold menu at its bottom right
# (hold-menu.png), the Delete question (delete-question.png) and the
# desktop with the file dialog of Add (open-file.png).
# Uses the dev build (made when missing); OUT_DIR defaults to docs/grabs,
# where the grabs are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mkdir -p "${1:-docs/grabs}" && cd "${1:-docs/grabs}" && pwd)
word="${2:-apple}"
if [ ! -x build/dev/tools/grab/kelmo_grab ]; then
  cmake --preset dev >/dev/null
  cmake --build --preset dev -j 8 --target kelmo_grab kelmo-dict demo_dictionaries
fi
data=$(scripts/demo-data.sh build/dev)
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 xvfb-run -a -s "-screen 0 640x480x24" \
  build/dev/tools/grab/kelmo_grab "$data" "$out" "$word"
