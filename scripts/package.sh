#!/usr/bin/env bash
# Builds the Debian package with cpack, then checks it as a user would get
# it: unpacked with dpkg -x (not installed), both programs run from there,
# the AppStream data validated, the dependencies listed.
#
# usage: scripts/package.sh   (the package is left in build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target kelmo kelmo-dict kelmo_dict_manual demo_dictionaries >/dev/null
(cd build/release && rm -f kelmo_*.deb && cpack -G DEB >/dev/null)
package=$(ls build/release/kelmo_*.deb)
echo "package: $package"
echo "depends: $(dpkg-deb -f "$package" Depends)"
dpkg-deb -f "$package" Depends | grep -q libqt6 || { echo "no Qt dependency"; exit 1; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$package" "$root"
for file in usr/bin/kelmo usr/bin/kelmo-dict usr/share/applications/kelmo.desktop \
    usr/share/metainfo/org.kelmo.Kelmo.metainfo.xml usr/share/icons/hicolor/scalable/apps/kelmo.svg \
    usr/share/icons/hicolor/256x256/apps/kelmo.png usr/share/man/man1/kelmo.1 usr/share/man/man1/kelmo-dict.1 \
    usr/share/bash-completion/completions/kelmo-dict; do
    [ -e "$root/$file" ] || { echo "missing from the package: $file"; exit 1; }
done
appstreamcli validate --no-net "$root/usr/share/metainfo/org.kelmo.Kelmo.metainfo.xml"

# kelmo-dict from the package, on a demo dictionary.
tool=$root/usr/bin/kelmo-dict
"$tool" info build/release/demo/demo-pdic4.dic | grep -q '^format: PDIC 4$'
[ "$("$tool" lookup build/release/demo/demo-pdic4.dic apple | head -n 1)" = apple ]
echo "kelmo-dict from the package: looked up 'apple'"

# kelmo from the package: it must start and keep running until stopped.
"$root/usr/bin/kelmo" --help | grep -q '^usage: kelmo'
data=$(mktemp -d)
status=0
xvfb-run -a timeout 5 "$root/usr/bin/kelmo" --data-dir "$data" || status=$?
rm -rf "$data"
[ $status -eq 124 ] || { echo "kelmo from the package stopped with status $status"; exit 1; }
echo "kelmo from the package: ran until stopped"
echo "package PASSED"
