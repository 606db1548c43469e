#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and plays with, when any is missing.
# Quiet and quick when everything is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libvorbis-dev
  libpng-dev zlib1g-dev librapidxml-dev libtinyxml2-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libpango1.0-dev librsvg2-dev
  espeak-ng flite sox libsox-fmt-all
  fonts-noto-core fonts-noto-cjk
  openjdk-17-jdk-headless
  xvfb xauth libgl1-mesa-dri libegl-dev libgles-dev libegl-mesa0 xdotool openbox libasound2-dev
  desktop-file-utils appstream
  libsfml-dev hyperfine
  emscripten libstb-dev chromium
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
  [[ "$status" == ii* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then sudo_cmd=(sudo); else
    echo "setup: missing packages and no root rights; install them: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
