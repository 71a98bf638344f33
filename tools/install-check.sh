#!/bin/sh
# Installs the built game into a temporary prefix, stripped as make install does, and checks
# what a package would hold: the stripped program, its content under share/vantorel, the
# desktop entry (whose StartupWMClass is the window's class), the icons, valid AppStream
# metainfo and the man page (without the internal --worker); then starts the installed game
# headless from there and lets the bot play a match, runs it from a distribution's games/
# layout, and a copy of the program alone, which must stop with one line naming where it
# looked.
#
#   tools/install-check.sh BUILD_FOLDER WORK_FOLDER
set -eu

[ $# -eq 2 ] || { echo "usage: $0 BUILD_FOLDER WORK_FOLDER" >&2; exit 2; }
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
id=org.vantorel.Vantorel

fail() {
    echo "install-check: FAILED: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    fail "cmake --install"
}

for file in bin/vantorel share/vantorel/ui/MainLayer.csb share/applications/$id.desktop \
    share/metainfo/$id.metainfo.xml share/man/man6/vantorel.6 \
    share/icons/hicolor/48x48/apps/$id.png share/icons/hicolor/256x256/apps/$id.png; do
    [ -s "$prefix/$file" ] || fail "$file was not installed"
done
grep -q '^\.SH OPTIONS' "$prefix/share/man/man6/vantorel.6" || fail "the man page has no options"
grep -q 'fullscreen' "$prefix/share/man/man6/vantorel.6" || fail "the man page lacks --fullscreen"
! grep -q 'worker' "$prefix/share/man/man6/vantorel.6" || fail "the man page shows the internal --worker"
if command -v file >/dev/null 2>&1; then
    file -L "$prefix/bin/vantorel" | grep -q ', stripped' || fail "bin/vantorel is not stripped: $(file -L "$prefix/bin/vantorel")"
fi
# The window's class (DesktopOptions::windowClass) is what a dock matches the entry by.
grep -qx "StartupWMClass=$id" "$prefix/share/applications/$id.desktop" ||
    fail "the desktop entry's StartupWMClass is not $id"
if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 || {
        cat "$work/appstream.log" >&2
        fail "the metainfo does not validate"
    }
fi
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "the desktop entry does not validate"
fi

# The installed game, with nothing pointing it at the build's content.
env -u VANTOREL_CONTENT_DIR VANTOREL_PROFILE_DIR="$work/profile" \
    "$prefix/bin/vantorel" --headless --frames 120 >"$work/run.out" 2>"$work/run.err" ||
    { cat "$work/run.err" >&2; fail "the installed game did not run"; }
[ ! -s "$work/run.err" ] || { cat "$work/run.err" >&2; fail "the installed game wrote to stderr"; }
env -u VANTOREL_CONTENT_DIR VANTOREL_PROFILE_DIR="$work/profile" \
    "$prefix/bin/vantorel" --headless --autoplay --matches 1 --seed 1 >"$work/match.out" 2>"$work/match.err" ||
    { cat "$work/match.err" >&2; fail "the installed game did not play a match"; }
grep -q '^match 1 .* score ' "$work/match.out" || { cat "$work/match.out" >&2; fail "no match line"; }

# Where a distribution puts games: the program in games/, its content in share/games/vantorel.
mkdir -p "$work/distro/games" "$work/distro/share/games"
cp "$prefix/bin/vantorel" "$work/distro/games/vantorel"
cp -r "$prefix/share/vantorel" "$work/distro/share/games/vantorel"
env -u VANTOREL_CONTENT_DIR VANTOREL_PROFILE_DIR="$work/profile" \
    "$work/distro/games/vantorel" --headless --frames 60 >"$work/distro.out" 2>"$work/distro.err" ||
    { cat "$work/distro.err" >&2; fail "the game in games/ did not find share/games/vantorel"; }

# In a window (SDL's dummy one) with whatever sound the machine has: the log keeps to warnings
# and errors, and neither SDL nor ALSA adds lines of its own. (Under the sanitizers the leak
# check is off here: SDL 2.26 leaves libdbus's global state allocated at exit on purpose.)
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" env -u VANTOREL_CONTENT_DIR -u SDL_AUDIODRIVER -u WAYLAND_DISPLAY DISPLAY=:99 SDL_VIDEODRIVER=dummy \
    VANTOREL_PROFILE_DIR="$work/profile" "$prefix/bin/vantorel" --frames 30 \
    >"$work/window.out" 2>"$work/window.err" ||
    { cat "$work/window.err" >&2; fail "the installed game did not run in a window"; }
if grep -Ev '^([WE]/|vantorel: )' "$work/window.err" >&2; then
    fail "lines other than warnings and errors in a window"
fi

# Under a virtual X server, where there is one: a dock finds the entry by the window's class.
if command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 &&
    command -v xprop >/dev/null 2>&1; then
    env -u VANTOREL_CONTENT_DIR -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY \
        VANTOREL_PROFILE_DIR="$work/profile" xvfb-run -a sh -c '
            "$1" --windowed --frames 180 >/dev/null 2>&1 &
            window=$(timeout 20 xdotool search --sync --name "^Vantorel\$" | head -1)
            [ -n "$window" ] && xprop -id "$window" WM_CLASS
            wait' - "$prefix/bin/vantorel" >"$work/wmclass.out" 2>&1 || true
    grep -q "WM_CLASS(STRING) = \"$id\", \"$id\"" "$work/wmclass.out" ||
        { cat "$work/wmclass.out" >&2; fail "the window's class is not $id"; }
fi

# A copy of the program alone, headless and (as far as the line goes) in a window.
mkdir -p "$work/alone"
cp "$prefix/bin/vantorel" "$work/alone/vantorel"
for display in "" ":99"; do
    status=0
    env -u VANTOREL_CONTENT_DIR -u WAYLAND_DISPLAY DISPLAY="$display" \
        VANTOREL_PROFILE_DIR="$work/profile" "$work/alone/vantorel" --frames 10 \
        >"$work/alone.out" 2>"$work/alone.err" || status=$?
    [ "$status" -eq 1 ] || fail "the copy alone (DISPLAY='$display') exited with $status, not 1"
    [ "$(wc -l <"$work/alone.err")" -eq 1 ] || { cat "$work/alone.err" >&2; fail "not one line"; }
    grep -q "no game content in $work/alone/content or $work/share/vantorel" "$work/alone.err" ||
        { cat "$work/alone.err" >&2; fail "the line does not say where it looked"; }
done
echo "install-check: passed"
