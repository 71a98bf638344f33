#!/bin/sh
# Installs the Debian packages the project builds, tests and runs with; does nothing when all are present.
set -eu

PACKAGES="cmake g++ clang make pkg-config libgtest-dev libgmock-dev libbenchmark-dev rapidjson-dev libpugixml-dev
zlib1g-dev libzstd-dev libzip-dev libpng-dev libfreetype-dev tiled
libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-liberation2 fonts-wqy-microhei fontconfig lame
xvfb xdotool x11-utils python3 valgrind appstream desktop-file-utils openjdk-17-jdk-headless
clang-14 libclang-rt-14-dev
libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
g++-aarch64-linux-gnu qemu-user libc6-dev:arm64 libpugixml-dev:arm64 zlib1g-dev:arm64 libzstd-dev:arm64
libzip-dev:arm64 libpng-dev:arm64 libfreetype-dev:arm64"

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
# The ARM64 libraries of make arm64 are the distribution's own, of a second architecture.
case $missing in
*:arm64*)
  dpkg --print-foreign-architectures | grep -qx arm64 || $SUDO dpkg --add-architecture arm64 ;;
esac
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
