#!/usr/bin/env bash
# grab-scale.sh [OUT_DIR]: starts the real kelmo at its default scale under
# Xvfb on a 1920 x 1080 and on a 3840 x 2160 screen, looks up a word, and
# writes the device window as scale-1080.png and scale-2160.png; prints each
# window's size. Uses the dev build (made when missing); OUT_DIR defaults to
# build/grabs.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--inside-display" ]; then
  out=$(mkdir -p "${1:-build/grabs}" && cd "${1:-build/grabs}" && pwd)
  data=$(scripts/grab-prepare.sh)
  for screen in 1920x1080 3840x2160; do
    xvfb-run -a -s "-screen 0 ${screen}x24" "$0" --inside-display "$out" "$data" "$screen"
  done
  exit 0
fi

out="$2"
data="$3"
screen="$4"
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR  # the default scale, as a user with no setting of their own sees it

build/dev/src/app/kelmo --data-dir "$data" 2>/dev/null &
kelmo=$!
trap 'kill $kelmo 2>/dev/null || true' EXIT

device=$(xdotool search --sync --onlyvisible --name '^Kelmo$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$device")"
xdotool mousemove $((X + WIDTH / 8)) $((Y + HEIGHT * 38 / 320)) click 1 type apple
xdotool key Return
sleep 1
build/dev/tools/grab/kelmo_screen_shot "$out/scale-${screen#*x}.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
echo "screen $screen: device window ${WIDTH}x${HEIGHT} (scale $((WIDTH / 240)))"
