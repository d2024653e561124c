#!/usr/bin/env bash
# Installs every Debian package Tavix needs to build, test and run. Safe to run again:
# when everything is present it does nothing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config clang libclang-rt-14-dev lld
  iproute2 util-linux
  qt6-base-dev libgl-dev
  libturbojpeg0-dev libasound2-dev alsa-utils
  libburn-dev libisofs-dev libisoburn-dev genisoimage xorriso
  libavcodec-dev libavformat-dev libavutil-dev ffmpeg
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation
  xvfb xdotool libxcb1-dev x11-xkb-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
