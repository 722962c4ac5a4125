#!/usr/bin/env bash
# check-layers.sh [ROOT]: reads every include line of ROOT/src and ROOT/tools
# (default: this repository) and fails, naming the file and line, where a
# file includes a header of a layer its own may not use. The layers and
# which folder belongs to which are scripts/layers.txt under ROOT.
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
exec python3 - "$root" <<'PYTHON'
import fnmatch, os, re, sys

root = sys.argv[1]
table_path = os.path.join(root, "scripts", "layers.txt")
uses, places = {}, []
for number, line in enumerate(open(table_path, encoding="utf-8"), 1):
    line = line.split("#", 1)[0].strip()
    if not line:
        continue
    if line.startswith("layer "):
        name, _, below = line[len("layer "):].partition(":")
        uses[name.strip()] = set(below.split())
        continue
    fields = line.split()
    if len(fields) != 2:
        sys.exit(f"{table_path}:{number}: expected a path and a layer")
    places.append((fields[0].rstrip("/"), fields[1]))
for path, layer in places:
    if layer not in uses:
        sys.exit(f"{table_path}: {path} has the unknown layer {layer}")
for layer, below in uses.items():
    for other in below - uses.keys():
        sys.exit(f"{table_path}: layer {layer} uses the unknown layer {other}")
# Longest path first, so a file pattern beats its folder.
places.sort(key=lambda place: len(place[0]), reverse=True)

def layer_of(relative):
    for path, layer in places:
        if relative == path or relative.startswith(path + "/") or fnmatch.fnmatchcase(relative, path):
            return layer
    return None

# Quoted names are looked up beside the including file first, then below
# src/ and tools/ (the include folders the build gives).
def resolve(including, name):
    for folder in (os.path.dirname(including), "src", "tools"):
        candidate = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None

include = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')
sources = []
for top in ("src", "tools"):
    for folder, _, files in os.walk(os.path.join(root, top)):
        for file in files:
            if file.endswith((".h", ".hpp", ".cpp", ".cc", ".c")):
                sources.append(os.path.relpath(os.path.join(folder, file), root))

failures = 0
for source in sorted(sources):
    own = layer_of(source)
    if own is None:
        print(f"{source}: has no layer in scripts/layers.txt")
        failures += 1
        continue
    with open(os.path.join(root, source), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = include.match(line)
            if not match:
                continue
            header = resolve(source, match.group(1))
            if header is None or not header.startswith(("src/", "tools/")):
                continue
            theirs = layer_of(header)
            if theirs is None or theirs == own or theirs in uses[own]:
                continue
            allowed = ", ".join(sorted(uses[own])) or "nothing below it"
            print(f"{source}:{number}: includes {header} of the layer {theirs}, "
                  f"which the layer {own} may not use (it may use: {allowed})")
            failures += 1

if failures:
    print(f"check-layers: {failures} include(s) across the layers")
    sys.exit(1)
print(f"check-layers: {len(sources)} files keep to their layers")
PYTHON
