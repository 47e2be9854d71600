#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and run; with --tests first,
# also what the tests need (the desktop-file and AppStream validators).
# As root it installs only what is missing; otherwise it prints the one
# command that would. With everything present it does nothing at all.
set -euo pipefail

build_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libgl-dev libegl-dev
  libepoxy-dev libopenal-dev libvorbis-dev libfreetype-dev libfontconfig-dev
  zlib1g-dev libglm-dev googletest libgtest-dev libbenchmark-dev)
runtime_packages=(libgl1-mesa-dri libegl-mesa0 fonts-dejavu-core fonts-liberation2
  fonts-dseg fonts-bebas-neue)
test_packages=(desktop-file-utils appstream)

wanted=("${build_packages[@]}" "${runtime_packages[@]}")
if [ "${1:-}" = "--tests" ]; then
  shift
  wanted+=("${test_packages[@]}")
fi

is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for package in "${wanted[@]}" "$@"; do
  is_installed "$package" || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Some packages are missing. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
