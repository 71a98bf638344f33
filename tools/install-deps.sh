#!/bin/sh
# Installs the Debian packages the project builds, tests and runs with; does nothing when all are present.
set -eu

PACKAGES="cmake g++ clang make pkg-config libgtest-dev libgmock-dev libbenchmark-dev rapidjson-dev libpugixml-dev
zlib1g-dev libzstd-dev tiled
libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-liberation2 fonts-wqy-microhei fontconfig lame
xvfb xdotool x11-utils python3 valgrind appstream desktop-file-utils openjdk-17-jdk-headless stress-ng
clang-14 libclang-rt-14-dev"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing missing packages:$missing"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  SUDO="sudo"
else
  echo "Please run as root: apt-get update && apt-get install -y$missing" >&2
  exit 1
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
