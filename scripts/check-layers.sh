#!/usr/bin/env bash
# check-layers.sh [ROOT] [--libraries BUILD_DIR]: reads every include line
# of ROOT/src and ROOT/tools (default: this repository) and fails, naming the
# file and line, where a file includes a header of a layer its own may not
# use. With --libraries it also reads, with nm, the static libraries built
# in BUILD_DIR that the table names, and fails, naming the symbol, where a
# library needs a symbol that only a library it may not use defines (a call
# up the layers, which links only because the program links both). The
# layers, which folder belongs to which, and the libraries are
# scripts/layers.txt under ROOT.
set -euo pipefail
root=$(dirname "$0")/.. build=
if [ $# -gt 0 ] && [ "$1" != --libraries ]; then
    root=$1
    shift
fi
if [ $# -gt 0 ]; then
    [ "$1" = --libraries ] && [ $# -eq 2 ] || { echo "usage: check-layers.sh [ROOT] [--libraries BUILD_DIR]" >&2; exit 2; }
    build=$2
fi
root=$(cd "$root" && pwd)
exec python3 - "$root" "$build" <<'PYTHON'
import fnmatch, os, re, subprocess, sys

root, build = sys.argv[1], sys.argv[2]
table_path = os.path.join(root, "scripts", "layers.txt")
uses, places, libraries = {}, [], {}
for number, line in enumerate(open(table_path, encoding="utf-8"), 1):
    line = line.split("#", 1)[0].strip()
    if not line:
        continue
    if line.startswith("layer "):
        name, _, below = line[len("layer "):].partition(":")
        uses[name.strip()] = set(below.split())
        continue
    if line.startswith("library "):
        name, _, below = line[len("library "):].partition(":")
        libraries[name.strip()] = set(below.split())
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
if not build:
    sys.exit(0)

for library, below in libraries.items():
    for other in below - libraries.keys():
        sys.exit(f"{table_path}: library {library} uses the unknown library {other}")
# Each library the build made: the symbols its objects define (weak ones
# too, which any user may carry itself) and those they need.
found = {}
for folder, _, files in os.walk(build):
    for file in files:
        name = file[3:-2] if file.startswith("lib") and file.endswith(".a") else None
        if name in libraries and name not in found:
            found[name] = os.path.join(folder, file)
if not found:
    sys.exit(f"check-layers: no library of scripts/layers.txt is built in {build}")

def symbols(path, *options):
    listing = subprocess.run(["nm", "-P", "-g", *options, path], check=True, capture_output=True, text=True).stdout
    return {line.split()[0] for line in listing.splitlines() if line and not line.endswith(":") and len(line.split()) >= 2}

defined = {name: symbols(path, "--defined-only") for name, path in found.items()}
needed = {name: symbols(path, "--undefined-only") for name, path in found.items()}

def demangle(symbol):
    result = subprocess.run(["c++filt", symbol], capture_output=True, text=True)
    return result.stdout.strip() or symbol

calls_up = 0
for name in sorted(found):
    allowed = {name} | libraries[name]
    for symbol in sorted(needed[name]):
        if any(symbol in defined[other] for other in allowed if other in defined):
            continue
        owners = sorted(other for other in found if other not in allowed and symbol in defined[other])
        if owners:
            print(f"{name} needs {demangle(symbol)}, which only {', '.join(owners)} defines: "
                  f"a library {name} may not use (it may use: {', '.join(sorted(libraries[name])) or 'nothing'})")
            calls_up += 1
if calls_up:
    print(f"check-layers: {calls_up} symbol(s) needed from libraries above")
    sys.exit(1)
print(f"check-layers: {len(found)} libraries need no symbol of a library above them")
PYTHON
