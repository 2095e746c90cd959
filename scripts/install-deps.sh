#!/usr/bin/env bash
# Installs, on Debian 12, every package that building, running and testing
# Snapkeel needs. Safe to run again: when everything is present it returns at once.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libgl-dev libglx-dev libegl-dev
  libxkbcommon-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # playback engine
  libmpv-dev
  # faces
  libopencv-objdetect-dev libopencv-imgproc-dev libopencv-imgcodecs-dev libopencv-core-dev opencv-data
  # speech
  libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us pocketsphinx-testdata
  # media tools
  ffmpeg yt-dlp
  # the checked core build: sanitizers and fuzzing with clang
  clang-14 libclang-rt-14-dev llvm-14
  # tests and tools
  xvfb xauth espeak-ng sox python3 procps
  # look and fonts
  fontconfig breeze-icon-theme
  fonts-inter fonts-league-spartan fonts-bebas-neue fonts-liberation2 fonts-urw-base35
  fonts-texgyre fonts-comfortaa fonts-quicksand fonts-courier-prime fonts-dejavu-core
  # emoji in titles, the fallback fontconfig finds for any face
  fonts-noto-color-emoji
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
