#!/usr/bin/env bash
# Installs every Debian 12 package the player, its demo station, its tests and
# its benchmarks need. Idempotent: asks apt only for what is missing, and runs
# apt-get update at most once.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git
  qt6-base-dev qt6-svg-dev qt6-image-formats-plugins qt6-webengine-dev libgl-dev
  libgstreamer1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-pulseaudio gstreamer1.0-alsa
  libcurl4-gnutls-dev libssh2-1-dev ca-certificates libpugixml-dev
  libcpp-httplib-dev libgtest-dev libgmock-dev
  fonts-dejavu-core dbus xdg-utils
  playerctl desktop-file-utils appstream dpkg-dev file lintian
  qt6-wayland weston libwayland-dev
  clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  apt=(apt-get)
elif command -v sudo >/dev/null 2>&1; then
  apt=(sudo apt-get)
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run this script as root (or install sudo) to install them." >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${apt[@]}" update -q
"${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
