#!/usr/bin/env bash
# grab-dialogs.sh [OUT_DIR]: starts the real kelmo under Xvfb with the demo
# dictionaries registered and drives it through its menus with xdotool, as a
# person taps, writing PNG grabs of the device window: the Font dialog
# (font.png) and one of its face boxes dropped down (font-faces.png), the Add
# dialog after a file was chosen in the open-file dialog (add.png), the
# Option dialog (option.png) and the same with the icon's box cleared
# (option-off.png), and the About box (about.png). Every dialog is left with
# CANCEL, or OK for About, so Setting.dat keeps what demo-data.sh wrote.
# Uses the dev build (made when missing); OUT_DIR defaults to build/grabs.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--inside-display" ]; then
  out=$(mkdir -p "${1:-build/grabs}" && cd "${1:-build/grabs}" && pwd)
  data=$(scripts/grab-prepare.sh)
  exec xvfb-run -a -s "-screen 0 800x700x24" "$0" --inside-display "$out" "$data"
fi

out="$2"
data="$3"
demo=$(cd build/dev/demo && pwd)
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR  # the grabs show the device screen at 2x, as they always have

build/dev/src/app/kelmo --data-dir "$data" --scale 2 2>/dev/null &
kelmo=$!
trap 'kill $kelmo 2>/dev/null || true' EXIT

device=$(xdotool search --sync --onlyvisible --name '^Kelmo$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$device")"
wx=$X wy=$Y ww=$WIDTH wh=$HEIGHT
scale=$((ww / 240))

settle() { sleep "${1:-0.8}"; }
# A tap at device pixel (x, y) of the 240 x 320 screen.
tap() { xdotool mousemove $((wx + $1 * scale)) $((wy + $2 * scale)) click 1; settle "${3:-0.8}"; }
shot() {
  QT_SCALE_FACTOR=1 build/dev/tools/grab/kelmo_screen_shot "$out/$1" "$wx" "$wy" "$ww" "$wh"
  echo "wrote $out/$1"
}
# The menu bar's buttons, left to right, in the bottom 26 rows.
button_x() { case "$1" in FILE) echo 30 ;; DICT) echo 90 ;; TOOL) echo 150 ;; HELP) echo 210 ;; esac; }
# Taps a menu-bar button, then item ITEM (0 first) of the popup it opens:
# the newest visible window other than the device window.
choose() {
  tap "$(button_x "$1")" 307
  local popup
  popup=$(xdotool search --onlyvisible --name '' | grep -v -x -e "$device" | tail -1)
  eval "$(xdotool getwindowgeometry --shell "$popup")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + (22 * $2 + 11) * scale)) click 1
  settle 1
}
cancel() { xdotool key Escape; settle; }

choose TOOL 0
shot font.png
tap 157 72 1          # the index font's face box
shot font-faces.png
xdotool key Escape    # closes the list, then the dialog
settle 0.5
cancel

choose DICT 0         # Add: the open-file dialog first
xdotool type --delay 20 "$demo/demo-western-pdic4.dic"
xdotool key Return
settle 1.2
shot add.png
cancel

choose TOOL 1
shot option.png
tap 10 37             # NAVIGATIN BAR ICON
shot option-off.png
cancel

choose HELP 0
shot about.png
tap 223 13            # the navigation bar's "ok"
