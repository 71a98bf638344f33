#!/bin/sh
# Proves that the build with VANTOREL_DESKTOP, VANTOREL_TESTS, VANTOREL_BENCH and VANTOREL_JNI off
# needs none of SDL, GoogleTest, Google Benchmark, pkg-config or a JDK: in a private mount
# namespace (root and unshare(1) needed) /usr is overlaid and every file of those packages
# taken out of the view, then the configure and the build run there, and the headless program
# plays a match. The machine itself is left as it was.
#
#   tools/no-desktop-build-check.sh BUILD_FOLDER CONTENT_FOLDER
set -eu
[ $# -eq 2 ] || { echo "usage: $0 BUILD_FOLDER CONTENT_FOLDER" >&2; exit 2; }
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "$1")
content=$(realpath "$2")

if [ -z "${VANTOREL_IN_SCRATCH:-}" ]; then
    [ "$(id -u)" -eq 0 ] || { echo "needs root for a mount namespace" >&2; exit 77; }
    exec env VANTOREL_IN_SCRATCH=1 unshare -m --propagation private "$0" "$@"
fi

hidden="libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-2.0-0
libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libgtest-dev libgmock-dev googletest
libbenchmark-dev libbenchmark1debian pkg-config pkgconf pkgconf-bin openjdk-17-jdk-headless
openjdk-17-jre-headless"
scratch=$(mktemp -d)
mkdir -p "$scratch/upper" "$scratch/work"
mount -t overlay overlay -o "lowerdir=/usr,upperdir=$scratch/upper,workdir=$scratch/work" /usr
for package in $hidden; do
    dpkg -L "$package" 2>/dev/null | while read -r path; do
        case $path in /usr/*) [ -d "$path" ] && [ ! -L "$path" ] || rm -f "$path" ;; esac
    done
done
rm -rf /usr/include/SDL2 /usr/include/gtest /usr/include/gmock /usr/include/benchmark /usr/lib/jvm
for gone in /usr/include/SDL2/SDL.h /usr/include/gtest/gtest.h /usr/include/benchmark/benchmark.h \
    /usr/bin/pkg-config /usr/bin/javac; do
    [ ! -e "$gone" ] || { echo "FAILED: $gone is still there" >&2; exit 1; }
done
ls /usr/lib/x86_64-linux-gnu/ | grep -i -E '^lib(sdl2|gtest|gmock|benchmark)' && {
    echo "FAILED: libraries still there" >&2
    exit 1
}
echo "hidden: SDL2 (and its image, mixer, ttf), GoogleTest, Google Benchmark, pkg-config, the JDK"

rm -rf "$build"
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOREL_DESKTOP=OFF \
    -DVANTOREL_TESTS=OFF -DVANTOREL_BENCH=OFF -DVANTOREL_JNI=OFF >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log" >&2; echo "FAILED: configure" >&2; exit 1; }
cmake --build "$build" -j "${JOBS:-8}" >"$build.build.log" 2>&1 ||
    { tail -30 "$build.build.log" >&2; echo "FAILED: build" >&2; exit 1; }
ls "$build"/libvantorel_engine.a "$build"/libvantorel_game.a "$build"/vantorel >/dev/null
VANTOREL_CONTENT_DIR="$content" VANTOREL_PROFILE_DIR="$scratch/profile" \
    "$build/vantorel" --headless --autoplay --matches 1 --seed 5
echo "no-desktop build: passed"
