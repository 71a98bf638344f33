#!/bin/sh
# The desktop drawn by the phone's renderer: starts the program with --renderer gles in a
# virtual X server (Mesa draws OpenGL ES 2 in software), saves an F12 screenshot of the main
# menu under the launch gift, and checks that it is the menu and not a blank window.
#
#   tools/gles-desktop-check.sh PATH/TO/vantorel
#
# Exits 0 when it drew, 1 when not, 77 when the tools are missing.
set -eu

program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run xdotool python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "gles desktop: $tool is missing; skipped" >&2
        exit 77
    fi
done
if [ -z "${VANTOREL_GLES_INSIDE:-}" ]; then
    VANTOREL_GLES_INSIDE=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-gles-XXXXXX")
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
SDL_AUDIODRIVER=dummy "$program" --renderer gles --windowed --profile "$work" >"$work/log" 2>&1 &
pid=$!

# Polled, not slept: a busy machine takes its time to open the window and draw.
wait_for() {
    tries=0
    until eval "$1"; do
        tries=$((tries + 1))
        if [ $tries -gt 300 ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "gles desktop: gave up waiting for: $2" >&2
            cat "$work/log" >&2
            exit 1
        fi
        sleep 0.1
    done
}
wait_for 'xdotool search --onlyvisible --name "^Vantorel$" >/dev/null 2>&1' "the window"
window=$(xdotool search --onlyvisible --name "^Vantorel$" | head -1)
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 1  # the launch gift grows for half a second
xdotool key F12
wait_for 'ls "$work"/vantorel-*.png >/dev/null 2>&1' "the screenshot"
shot=$(ls "$work"/vantorel-*.png | head -1)
xdotool key ctrl+q
wait "$pid" || { echo "gles desktop: the program failed" >&2; cat "$work/log" >&2; exit 1; }
pid=

python3 - "$shot" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat = 8, b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, color = struct.unpack(">IIBB", body[:10])
        channels = 4 if color == 6 else 3
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
raw = zlib.decompress(idat)
stride = width * channels
colours, prev = set(), bytearray(stride)
for y in range(height):
    kind, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        left = row[i - channels] if i >= channels else 0
        up, corner = prev[i], prev[i - channels] if i >= channels else 0
        if kind == 1: row[i] = (row[i] + left) & 255
        elif kind == 2: row[i] = (row[i] + up) & 255
        elif kind == 3: row[i] = (row[i] + (left + up) // 2) & 255
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
    prev = row
    if y % 7 == 0:
        for x in range(0, width, 7):
            colours.add(bytes(row[x * channels:x * channels + 3]))
if len(colours) < 200:
    sys.exit(f"gles desktop: the screenshot has only {len(colours)} colours: not the menu")
print(f"gles desktop: {width}x{height} screenshot with {len(colours)} colours")
PY
echo "gles desktop: drew the main menu with OpenGL ES 2"
