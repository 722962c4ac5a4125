#!/usr/bin/env bash
# grab-quick.sh [OUT_DIR]: under Xvfb, starts kelmo on the demo dictionaries
# and the Zentor test viewer with "dog" selected, clicks the icon on kelmo's
# navigation bar with the pointer and writes icon.png (the navigation bar
# with the icon, at 2x) and bubble.png (kelmo's device screen showing the
# quick-check bubble, beside the viewer's, which stays the window in front).
# Uses the dev build (made when missing); OUT_DIR defaults to build/grabs.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mkdir -p "${1:-build/grabs}" && cd "${1:-build/grabs}" && pwd)
build=$(pwd)/build/dev
for program in src/app/kelmo tests/viewers/zentor-viewer tools/grab/kelmo_screen_shot tools/kelmo-dict/kelmo-dict; do
  if [ ! -x "$build/$program" ]; then
    cmake --preset dev >/dev/null
    cmake --build --preset dev -j 8 --target kelmo zentor-viewer kelmo_screen_shot kelmo-dict demo_dictionaries
    break
  fi
done
data=$(scripts/demo-data.sh "$build")

# Runs on the virtual display: the two programs side by side, each its own
# desktop window, on a station of their own.
inside=$(cat <<'INSIDE'
set -euo pipefail
out=$1 data=$2 build=$3
export XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
pids=()
# Each program tidies its station files as it ends: wait for that first.
trap 'kill "${pids[@]}" 2>/dev/null || true; wait "${pids[@]}" 2>/dev/null || true; rm -rf "$XDG_RUNTIME_DIR"' EXIT
window_of() { xdotool search --sync --onlyvisible --pid "$1" | head -n 1; }

"$build/src/app/kelmo" --data-dir "$data" --scale 2 & pids+=($!)
xdotool windowmove "$(window_of "${pids[0]}")" 0 0
"$build/tests/viewers/zentor-viewer" "A dog barks at the cat." 2 5 & pids+=($!)
xdotool windowmove "$(window_of "${pids[1]}")" 500 0
sleep 1
# Device pixels are shown 2 x 2: the bar is the top 52 rows, the icon's
# middle is at (135 + 8, 6 + 8) device pixels.
"$build/tools/grab/kelmo_screen_shot" "$out/icon.png" 0 0 480 52
xdotool mousemove --sync 286 28 click 1
sleep 1
"$build/tools/grab/kelmo_screen_shot" "$out/bubble.png" 0 0 980 640
INSIDE
)
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1000x660x24" bash -c "$inside" grab-quick "$out" "$data" "$build"
echo "Wrote $out/icon.png and $out/bubble.png"
