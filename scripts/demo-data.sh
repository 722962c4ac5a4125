#!/usr/bin/env bash
# demo-data.sh BUILD_DIR: registers the demo dictionaries of a build in a
# fresh demo data folder, BUILD_DIR/demo-data, through kelmo-dict register,
# as a user would after installing them. Prints the folder.
set -euo pipefail
build=$(cd "$1" && pwd)
tool="$build/tools/kelmo-dict/kelmo-dict"
demo="$build/demo"
data="$build/demo-data"
rm -rf "$data"
mkdir -p "$data"
"$tool" register "Demo English-Japanese (PDIC 5)" "$demo/demo-pdic5.dic" --data-dir "$data" >/dev/null
"$tool" register "Demo English-Japanese (KDIC)" "$demo/demo-kdic.pdb" \
  --index-encoding japanese --term-encoding japanese --data-dir "$data" >/dev/null
"$tool" register "Demo Western (PDIC 4)" "$demo/demo-western-pdic4.dic" \
  --index-encoding western --term-encoding western --data-dir "$data" >/dev/null
"$tool" select 0 --data-dir "$data" >/dev/null
echo "$data"
