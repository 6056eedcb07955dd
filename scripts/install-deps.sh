#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev lld
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libdeflate-dev libfreetype-dev libvorbis-dev
  libsdl2-dev libgl-dev libgl1-mesa-dri libglu1-mesa-dev mesa-utils
  libcurl4-openssl-dev libssl-dev openssl ca-certificates
  libjpeg-dev libpng-dev
  glslang-dev glslang-tools spirv-cross libspirv-cross-c-shared-dev
  xvfb xauth xdotool fonts-dejavu-core fonts-nanum
  python3 clang-format
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
