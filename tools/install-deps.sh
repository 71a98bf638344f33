#!/bin/sh
# Installs the Debian packages the project needs; does nothing when all are present.
#
#   tools/install-deps.sh            everything: building, running and testing (make test)
#   tools/install-deps.sh --runtime  only what building and running the game needs (make install)
set -eu

# Compiling the game and generating its content: the compiler and CMake, the libraries, the
# fonts the pictures' words are drawn in, the MP3 encoder and Python for the man page.
RUNTIME="cmake g++ make pkg-config rapidjson-dev libpugixml-dev zlib1g-dev libzstd-dev
libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-liberation2 fonts-wqy-microhei fontconfig lame
python3"
# The tests, benchmarks, sanitizer and fuzz builds, the phone library's JVM host and its OpenGL
# ES renderer's comparison (EGL and Mesa's software drivers), the desktop end-to-end run, the
# package checks and the busy-machine run of the suite (stress-ng).
TESTS="clang libgtest-dev libgmock-dev libbenchmark-dev tiled
xvfb xdotool x11-utils valgrind appstream desktop-file-utils openjdk-17-jdk-headless stress-ng
clang-14 libclang-rt-14-dev
libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri"

case "${1:-}" in
  "") PACKAGES="$RUNTIME $TESTS" ;;
  --runtime) PACKAGES=$RUNTIME ;;
  *)
    echo "usage: $0 [--runtime]" >&2
    exit 2
    ;;
esac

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
