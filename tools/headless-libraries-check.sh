#!/bin/sh
# A headless run maps no SDL library (the window is a module the program loads only for a
# window), and a run in a window (SDL's dummy driver) does load it. Prints the number of
# shared libraries each run mapped.
# Usage: headless-libraries-check.sh VANTOREL_BINARY WORK_FOLDER
set -eu
vantorel=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
export VANTOREL_PROFILE_DIR="$work/profile"

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# The dynamic linker names every library it starts, the program's own and dlopen'ed ones.
LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/headless" "$vantorel" --headless --frames 1 \
    >"$work/headless.out" 2>"$work/headless.err" || fail "headless run: $(cat "$work/headless.err")"
headless=$(cat "$work/headless".* | grep -c 'calling init:')
if cat "$work/headless".* | grep 'calling init:' | grep -i 'sdl'; then
    fail "the headless run mapped SDL"
fi

# (Under the sanitizers the leak check is off for the window: SDL's system libraries leave
# state allocated at exit, as tools/install-check.sh says.)
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    env -u WAYLAND_DISPLAY DISPLAY=:99 LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/window" "$vantorel" --frames 2 \
    >"$work/window.out" 2>"$work/window.err" || fail "window run: $(cat "$work/window.err")"
window=$(cat "$work/window".* | grep -c 'calling init:')
cat "$work/window".* | grep 'calling init:' | grep -q 'vantorel-desktop\.so' ||
    fail "the window run did not load the desktop module"
cat "$work/window".* | grep 'calling init:' | grep -q 'libSDL2' || fail "the window run did not load SDL"
echo "headless: $headless libraries, no SDL; window: $window libraries"
