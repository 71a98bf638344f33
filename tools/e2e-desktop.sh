#!/bin/sh
# End-to-end run of the desktop game under a virtual X server: starts the real program in its
# window and plays it with xdotool as a player would, from the keyboard: Escape declines the
# launch gift, the arrows and Enter go to the shop and back, Escape then Enter on the bare menu
# keeps playing (the quit prompt opens on "Keep playing"), the settings open from the menu's
# cog (effects volume down, picture stretched), a Rapid Fire match is started, a prop picked
# with 1, a held D walks the archer, one held Space fires several volleys, 4 offers a fresh prop
# choice that Escape closes without pausing, Escape pauses, the settings open from under the
# pause dialog and Enter resumes, another window takes the focus and the clock stands still,
# the window is resized and Ctrl+Q quits. Two more starts find the settings, the window's size
# and then fullscreen kept. F12 screenshots are saved on the way, and checked: the battle shows
# and its map scrolled while the key was held.
#
#   tools/e2e-desktop.sh PATH/TO/vantorel [PICTURE_FOLDER]
#
# Pictures go to PICTURE_FOLDER (default: a temporary folder, removed afterwards).
# Needs xvfb-run, xdotool, xmessage and python3 (tools/install-deps.sh installs them). Exits 0 when every
# check passed, 1 when one failed, 77 when the tools are missing.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 PATH/TO/vantorel [PICTURE_FOLDER]" >&2
    exit 2
fi
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

for tool in xvfb-run xdotool xmessage python3; do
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
# The desktop's settings go to a folder of this run's, never to the player's ~/.config.
XDG_CONFIG_HOME=$work/config
export XDG_CONFIG_HOME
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
}

# The game runs with --verbose: its desktop layer logs what the player sees as it changes
# ("D/desktop: screen MainLayer+ShopLayer focus btn_close", "clock 9:58", "volley 3"). The
# waits below poll that log for the state they need instead of sleeping a fixed time.
lines() {
    wc -l <"$log"
}

# wait_for FROM_LINE PATTERN [SECONDS]: a log line after FROM_LINE matching the extended
# regular expression PATTERN, within SECONDS (default 20).
wait_for() {
    from=$1 pattern=$2 limit=${3:-20}
    tries=0
    while ! tail -n "+$((from + 1))" "$log" | grep -Eq -- "$pattern"; do
        tries=$((tries + 1))
        [ "$tries" -lt $((limit * 10)) ] || fail "waited ${limit} s for '$pattern'"
        kill -0 "$pid" 2>/dev/null || fail "the game ended while waiting for '$pattern'"
        sleep 0.1
    done
}

# settle: the screen shown now has stood still for a quarter second of the game's own time
# ("D/desktop: settled"), so a dialog has finished growing in, however slow the machine.
settle() {
    since=$(grep -n 'D/desktop: screen ' "$log" | tail -1 | cut -d: -f1)
    wait_for "${since:-0}" 'D/desktop: settled$' 10
}

# The last screen line: what is shown and where the focus is.
screen_now() {
    grep -E 'D/desktop: screen ' "$log" | tail -1 | sed 's/.*D\/desktop: //'
}

# A key, then the state it leads to.
key_then() {
    from=$(lines)
    xdotool key "$1"
    wait_for "$from" "$2"
}

# F12 saves a screenshot into the profile folder; it is moved to the pictures as NAME.png.
shot() {
    from=$(lines)
    xdotool key F12
    wait_for "$from" 'screenshot saved: '
    saved=$(tail -n "+$((from + 1))" "$log" | grep -E 'screenshot saved: ' | tail -1 |
        sed 's/.*screenshot saved: //')
    mv "$saved" "$pictures/$1.png"
    echo "e2e: saved $pictures/$1.png"
}

check() {
    python3 "$here/e2e_check.py" "$@" || fail "check '$1' on $2"
}

# Under the sanitizers, no leak check for the windowed runs: SDL 2.26 leaves libdbus's global
# state allocated at exit on purpose.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS

SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$program" --windowed --verbose --profile "$profile" \
    --seed 7 --record "$work/played.rec" >"$log" 2>&1 &
pid=$!

window=$(timeout 30 xdotool search --sync --name '^Vantorel$' | head -1) || true
[ -n "$window" ] || fail "no window titled Vantorel appeared"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

# The launch gift opens on its Claim button; Escape declines it (the desktop is the host).
wait_for 0 'screen MainLayer\+GiftLayer focus btn_lingqu$'
settle
shot gift-dialog
key_then Escape 'screen MainLayer focus btn_game_1$'
shot main-menu

# To the shop and back with the arrows, Enter and Escape.
key_then Right 'focus btn_help$'
key_then Up 'focus btn_shop$'
key_then Return 'screen MainLayer\+ShopLayer'
settle
shot shop
key_then Escape 'screen MainLayer focus btn_game_1$'

# The mouse still works: the help panel opens under it, and Escape closes it.
click MainLayer.csb btn_help
wait_for 0 'focus btn_help_back$'
settle
shot help
key_then Escape 'screen MainLayer focus btn_game_1$'

# Nothing open: Escape offers to quit, on "Keep playing": Escape then Enter does not quit.
key_then Escape 'quit-prompt focus btn_quit_no$'
shot quit-prompt
key_then Return 'screen MainLayer focus btn_game_1$'
# Escape again stays too.
key_then Escape 'quit-prompt focus btn_quit_no$'
key_then Escape 'screen MainLayer focus btn_game_1$'

# The settings, from the menu's cog by the keyboard: the effects volume a step down and the
# picture stretched; Escape closes them.
key_then Up 'focus btn_refush$'
key_then Right 'focus btn_desk_settings$'
key_then Return 'settings focus btn_settings_music_up$'
key_then Down 'focus btn_settings_effects_up$'
key_then Left 'focus btn_settings_effects_down$'
key_then Return 'settings music 100 effects 90 '
key_then Down 'focus btn_settings_fullscreen$'
key_then Down 'focus btn_settings_fill$'
key_then Return 'settings music 100 effects 90 fullscreen off picture stretch'
shot settings
key_then Escape 'screen MainLayer focus btn_game_1$'

# A Rapid Fire match (fire mode 2), opened with the keyboard.
key_then Down 'focus btn_game_2$'
key_then Return 'screen GameLayer props'
# The match opens with a choice of three props; 1 picks the first.
key_then 1 'screen GameLayer$'
shot battle-start
check battle "$pictures/battle-start.png"

# Held for a second of game time (two clock ticks), D walks the archer east and the map
# scrolls left under it.
xdotool keydown d
from=$(lines)
wait_for "$from" 'D/desktop: clock ' 10
from=$(lines)
wait_for "$from" 'D/desktop: clock ' 10
xdotool keyup d
from=$(lines)
wait_for "$from" 'clock' 3  # a step or more since the key went up
shot battle
check scrolled "$pictures/battle-start.png" "$pictures/battle.png"

# One held Space keeps Rapid Fire shooting: several volleys, not one.
volleys_before=$(grep -Ec 'D/desktop: volley ' "$log" || true)
xdotool keydown space
from=$(lines)
wait_for "$from" 'D/desktop: volley' 5
first=$(grep -E 'D/desktop: volley ' "$log" | tail -1 | sed 's/.*volley //')
wait_for "$from" "D/desktop: volley $((first + 3))$" 5
shot rapid-fire
xdotool keyup space
echo "e2e: $(($(grep -Ec 'D/desktop: volley ' "$log") - volleys_before)) volleys from one held Space"

# 4 offers a fresh prop choice, which leaves the match running; Escape closes that dialog
# and does not pause the match beneath it, which runs on.
key_then 4 'screen GameLayer\+GiftLayer focus btn_lingqu$'
key_then Escape 'screen GameLayer$'
from=$(lines)
wait_for "$from" 'D/desktop: clock ' 5
if tail -n "+$((from + 1))" "$log" | grep -Eq 'screen GameLayer paused'; then
    fail "Escape on the fresh prop dialog paused the match"
fi

# Escape pauses on Continue; the settings open from under the pause dialog (effects down
# another step), close with Escape back to Continue, and Enter resumes.
key_then Escape 'screen GameLayer paused focus btn_pause_continue$'
settle
shot pause
key_then Down 'focus btn_pause_replay$'
key_then Down 'focus btn_pause_main$'
key_then Down 'focus btn_desk_settings$'
key_then Return 'paused settings focus btn_settings_music_up$'
key_then Down 'focus btn_settings_effects_up$'
key_then Left 'focus btn_settings_effects_down$'
key_then Return 'settings music 100 effects 80 '
key_then Escape 'screen GameLayer paused focus btn_pause_continue$'
key_then Return 'screen GameLayer$'

# Another window takes the focus: the match stands still until the game's window is back.
from=$(lines)
xmessage -geometry +0+0 "elsewhere" &
other=$!
other_window=$(timeout 10 xdotool search --sync --name "^xmessage$" | head -1) || true
[ -n "$other_window" ] || fail "no other window appeared"
xdotool windowfocus --sync "$other_window" 2>/dev/null || xdotool windowfocus "$other_window"
wait_for "$from" 'in the background after' 10
away=$(lines)
clock_away=$(grep -E 'D/desktop: clock ' "$log" | tail -1 | sed 's/.*clock //')
sleep 2.5  # time enough for the clock to show two more seconds, were it running
if tail -n "+$((away + 1))" "$log" | grep -Eq 'D/desktop: (clock|volley)'; then
    fail "the match ran on without the focus"
fi
from=$(lines)
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
wait_for "$from" 'in the foreground at' 10
kill "$other" 2>/dev/null || true
wait "$other" 2>/dev/null || true
# The clock goes on, unless the archer has been killed meanwhile (the match's to decide, and
# likelier the slower the machine runs this script): then the resurrection offer holds it.
offer='screen GameLayer\+GiftLayer paused'
if ! screen_now | grep -Eq "^$offer"; then
    wait_for "$from" "D/desktop: clock |$offer" 5
fi
if screen_now | grep -Eq "^$offer"; then
    echo "e2e: the clock stood at $clock_away while away; the archer was killed, the offer holds it"
else
    clock_back=$(grep -E 'D/desktop: clock ' "$log" | tail -1 | sed 's/.*clock //')
    echo "e2e: the clock stood at $clock_away while away and went on at $clock_back"
fi

# The long run (VANTOREL_E2E_SUMMARY=1, up to ten minutes more): the archer walks right until it
# dies, and the resurrection offer that opens under the held arrow keeps its focus on Claim,
# which Space then presses; then the match runs until it ends, by the clock or by a death whose
# offer is declined, and the summary is saved. The test run leaves this out: how soon the
# archer dies is the match's to decide.
if [ -n "${VANTOREL_E2E_SUMMARY:-}" ]; then
    # Walking right into the rivals until the archer dies: the resurrection offer opens on
    # Claim while the arrow is still held, the arrow's key repeats move nothing, and Space
    # (meant as a shot) claims it: the match goes on.
    from=$(lines)
    xdotool keydown Right
    wait_for "$from" 'screen GameLayer\+GiftLayer|screen GameLayer over' 620
    if screen_now | grep -q GiftLayer; then
        sleep 1  # the held arrow repeats meanwhile
        screen_now | grep -q 'focus btn_lingqu$' || fail "the held arrow moved the focus: $(screen_now)"
        xdotool keyup Right
        key_then space 'screen GameLayer$'
        echo "e2e: the offer kept Claim under a held arrow and Space resurrected the archer"
    fi
    xdotool keyup Right
    from=$(lines)
    wait_for "$from" 'screen GameLayer\+GiftLayer|screen GameLayer over' 620
    if screen_now | grep -q GiftLayer; then
        key_then Escape 'screen GameLayer over'
    fi
    settle
    shot summary
fi

# A size of the player's own, then Ctrl+Q quits from anywhere.
xdotool windowsize --sync "$window" 1100 620 2>/dev/null || xdotool windowsize "$window" 1100 620
xdotool key ctrl+q
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the game exited with $status after Ctrl+Q"

# start [ARGS]: the game again with this run's settings, until its window shows.
start() {
    : >"$log"
    SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$program" --windowed --verbose --profile "$profile" \
        "$@" >"$log" 2>&1 &
    pid=$!
    window=$(timeout 30 xdotool search --sync --name '^Vantorel$' | head -1) || true
    [ -n "$window" ] || fail "no window titled Vantorel appeared on a new start"
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}
quit_now() {
    xdotool key ctrl+q
    wait "$pid" || fail "the game did not quit cleanly"
    pid=""
}
size_of_window() {
    xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'
}

# The next start finds what the settings panel changed and the window's size, kept; F11
# makes it fullscreen, and the start after that opens fullscreen.
start
wait_for 0 'settings from .*desktop.json: music 100 effects 80 fullscreen off picture stretch'
wait_for 0 'window kept at 1100x620'
wait_for 0 'screen MainLayer\+GiftLayer'
[ "$(size_of_window)" = "1100x620" ] || fail "the window opened at $(size_of_window), not 1100x620"
echo "e2e: restarted with effects 80, the picture stretched and the window at $(size_of_window)"
key_then F11 'D/desktop: fullscreen on'
quit_now
start
wait_for 0 'settings from .*desktop.json: music 100 effects 80 fullscreen on picture stretch'
wait_for 0 'screen MainLayer\+GiftLayer'
echo "e2e: restarted fullscreen ($(grep -E 'I/render: ' "$log" | sed 's/.*I\/render: //'))"
quit_now

# Everything the keyboard did went through the game's touch and key input, the held keys'
# small moves included: the recording of the whole run replays headless, hash for hash.
"$program" --headless --replay "$work/played.rec" >"$work/replay.log" 2>&1 ||
    { cat "$work/replay.log" >&2; fail "the played run did not replay headless"; }
echo "e2e: $(tail -1 "$work/replay.log")"
# The bot in the window, with the desktop's controls and focus bound as for a player, plays
# exactly what a headless replay of its recording checks, state hash by state hash.
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$program" --autoplay --seed 5 --fire-mode 2 \
    --frames 300 --profile "$profile" --record "$work/window.rec" >"$work/autoplay.log" 2>&1 ||
    { cat "$work/autoplay.log" >&2; fail "autoplay in the window"; }
"$program" --headless --replay "$work/window.rec" >"$work/replay.log" 2>&1 ||
    { cat "$work/replay.log" >&2; fail "the window's recording did not replay headless"; }
echo "e2e: $(tail -1 "$work/replay.log")"
echo "e2e: passed"
