#!/usr/bin/env bash
# Builds the Debian package with cpack, then checks it as a user would get
# it: lintian with no error or warning, unpacked with dpkg -x (not installed),
# both programs run from there, the desktop entry and the AppStream data
# validated, the dependencies listed.
#
# usage: scripts/package.sh   (the package is left in build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target kelmo kelmo-dict kelmo_dict_manual kelmo_manual debian_changelog demo_dictionaries >/dev/null
(cd build/release && rm -f kelmo_*.deb && cpack -G DEB >/dev/null)
package=$(ls build/release/kelmo_*.deb)
echo "package: $package"
echo "depends: $(dpkg-deb -f "$package" Depends)"
dpkg-deb -f "$package" Depends | grep -q libqt6 || { echo "no Qt dependency"; exit 1; }
# The tool takes zlib's and the C library's security updates with the system.
dpkg-deb -f "$package" Depends | grep -q zlib1g || { echo "kelmo-dict does not use the shared zlib"; exit 1; }

# Debian's own checks: any error or warning fails; informational tags are
# shown (and explained in the package notes of docs/architecture.md).
lintian --fail-on error,warning --display-info "$package"
echo "lintian: no errors, no warnings"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$package" "$root"
for file in usr/bin/kelmo usr/bin/kelmo-dict usr/share/applications/org.kelmo.kelmo.desktop \
    usr/share/metainfo/org.kelmo.kelmo.metainfo.xml usr/share/icons/hicolor/scalable/apps/kelmo.svg \
    usr/share/icons/hicolor/256x256/apps/kelmo.png usr/share/man/man1/kelmo.1.gz usr/share/man/man1/kelmo-dict.1.gz \
    usr/share/bash-completion/completions/kelmo-dict usr/share/doc/kelmo/copyright usr/share/doc/kelmo/changelog.gz; do
    [ -e "$root/$file" ] || { echo "missing from the package: $file"; exit 1; }
done
appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/org.kelmo.kelmo.metainfo.xml"
desktop-file-validate "$root/usr/share/applications/org.kelmo.kelmo.desktop"
# The manual pages as man shows them: without a warning from groff.
for page in kelmo kelmo-dict; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$page.1: $warnings"; exit 1; }
done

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
