#!/usr/bin/env bash
# bench-dialogs.sh [ROUNDS]: from the menu command to each settings dialog's
# first painted frame, under Xvfb, release build: the Font dialog on a fake
# desktop of 320 font families and on this desktop's own, the Add dialog
# (after the open-file dialog, answered by script), Option and About. Medians
# of ROUNDS openings each (default 50). Dialogs open nothing to look up, so
# there is no other program to set beside them here.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-50}"
cmake --preset release >/dev/null
cmake --build --preset release -j 8 --target kelmo_dialog_timing >/dev/null
build=build/release
work=$build/dialog-bench
rm -rf "$work" && mkdir -p "$work"
results=$(QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/tools/timing/kelmo_dialog_timing" "$PWD/$work" "$rounds" 2>/dev/null)
median() { sort -g | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; print m}'; }
for name in font_fake font_desktop add option about; do
  values=$(awk -v key="${name}_ms" '$1 == key {print $2}' <<<"$results")
  case $name in
    font_fake) label="Font, 320 families (fake)" ;;
    font_desktop) label="Font, this desktop's $(fc-list : family | sort -u | wc -l) families" ;;
    add) label="Add dictionary" ;;
    option) label="Option" ;;
    about) label="About" ;;
  esac
  printf '%-36s median %s ms, max %s ms (%d openings)\n' "$label:" "$(median <<<"$values")" \
    "$(sort -g <<<"$values" | tail -1)" "$(wc -l <<<"$values")"
done
