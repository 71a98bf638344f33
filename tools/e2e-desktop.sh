#!/bin/sh
# End-to-end run of the desktop game under a virtual X server: starts the real program in its
# window, plays it with xdotool as a player would (mouse clicks on the layout's buttons, a held
# movement key), saves F12 screenshots of the launch gift, the main menu, the shop and a battle,
# and checks that the battle shows and that its map scrolled while the key was held.
#
#   tools/e2e-desktop.sh PATH/TO/vantorel [PICTURE_FOLDER]
#
# Pictures go to PICTURE_FOLDER (default: a temporary folder, removed afterwards).
# Needs xvfb-run, xdotool and python3 (tools/install-deps.sh installs them). Exits 0 when every
# check passed, 1 when one failed, 77 when the tools are missing.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 PATH/TO/vantorel [PICTURE_FOLDER]" >&2
    exit 2
fi
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

for tool in xvfb-run xdotool python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "e2e: $tool is missing; skipped" >&2
        exit 77
    fi
done

# Outside the virtual server: start one and run this script again inside it.
if [ -z "${VANTOREL_E2E_INSIDE:-}" ]; then
    VANTOREL_E2E_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-e2e-XXXXXX")
pictures=${2:-$work/pictures}
mkdir -p "$pictures"
pictures=$(cd "$pictures" && pwd)
profile=$work/profile
log=$work/vantorel.log
pid=""

finish() {
    status=$?
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    if [ "$status" -ne 0 ] && [ -f "$log" ]; then
        echo "e2e: the game's log:" >&2
        cat "$log" >&2
    fi
    rm -rf "$work"
    exit "$status"
}
trap finish EXIT

fail() {
    echo "e2e: FAILED: $*" >&2
    exit 1
}

# Window coordinates of a node's middle (or of a point X Y in it), worked out from the layout
# file as the game places it.
at() {
    python3 "$here/e2e_layout.py" "$(dirname "$program")/content" "$@"
}

click() {
    # shellcheck disable=SC2046
    set -- $(at "$@")
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 0.6
}

# F12 saves a screenshot into the profile folder; it is moved to the pictures as NAME.png.
shot() {
    before=$(ls "$profile"/vantorel-*.png 2>/dev/null | wc -l)
    xdotool key F12
    tries=0
    while [ "$(ls "$profile"/vantorel-*.png 2>/dev/null | wc -l)" -le "$before" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 50 ] || fail "no screenshot for $1"
        sleep 0.1
    done
    newest=$(ls -t "$profile"/vantorel-*.png | head -1)
    mv "$newest" "$pictures/$1.png"
    echo "e2e: saved $pictures/$1.png"
}

check() {
    python3 "$here/e2e_check.py" "$@" || fail "check '$1' on $2"
}

SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$program" --windowed --profile "$profile" --seed 7 \
    >"$log" 2>&1 &
pid=$!

window=$(timeout 30 xdotool search --sync --name '^Vantorel$' | head -1) || true
[ -n "$window" ] || fail "no window titled Vantorel appeared"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 2  # the launch gift grows in

shot gift-dialog
click GiftLayer.csb btn_close_big
shot main-menu
click MainLayer.csb btn_shop
shot shop
click ShopLayer.csb btn_close
click MainLayer.csb btn_game_1
sleep 1
# The match opens with a choice of three props; the first reel stands at (75, 85) in its panel.
click GameLayer.csb panel_prop 75 85
shot battle-start
check battle "$pictures/battle-start.png"

# Held for a second, D walks the archer east and the map scrolls left under it.
xdotool keydown d
sleep 1
xdotool keyup d
sleep 0.3
shot battle
check scrolled "$pictures/battle-start.png" "$pictures/battle.png"

# Pictures only (VANTOREL_E2E_SUMMARY=1, about ten minutes): the archer stands until the match
# ends, by the clock or by a death whose resurrection offer is then declined, and the summary
# is saved. The test run leaves this out.
if [ -n "${VANTOREL_E2E_SUMMARY:-}" ]; then
    sleep 605
    # Declines the resurrection offer if one is up; over the summary this point is bare panel.
    click GiftLayer.csb btn_close_big
    sleep 1.5
    shot summary
fi

kill -TERM "$pid"
wait "$pid" || fail "the game did not exit cleanly after SIGTERM"
pid=""
echo "e2e: passed"
