#!/usr/bin/env bash
# Installs the Debian packages Kelmo needs to build, test and benchmark,
# skipping those already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev libicu-dev zlib1g-dev
  qt6-base-dev libxcb1-dev xvfb xauth fonts-dejavu-core fonts-ipafont-gothic
  xdotool x11-utils dbus-daemon openbox xclip
  edict dict-gcide dict-freedict-eng-jpn
  hyperfine sdcv goldendict
  appstream desktop-file-utils lintian man-db dpkg-dev dictzip
  libpcre2-dev libedit-dev
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
