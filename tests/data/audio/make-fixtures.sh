#!/bin/sh
# Rebuilds the audio test fixtures next to this script. Needs lame (Debian package "lame");
# the tone is computed here so the MP3 can be reproduced from nothing but this script.
#   tone.mp3      a quarter second of a 440 Hz sine, 22050 Hz mono, 32 kbit/s
#   not-audio.mp3 plain text with an audio name, for the "does not decode" path
set -eu
cd "$(dirname "$0")"

rate=22050
samples=$((rate / 4))
raw=$(mktemp)
trap 'rm -f "$raw"' EXIT

# 16-bit signed little-endian samples at half amplitude; C locale so %c writes raw bytes.
LC_ALL=C awk -v n="$samples" -v rate="$rate" 'BEGIN {
    pi = atan2(0, -1)
    for (i = 0; i < n; i++) {
        v = int(16383 * sin(2 * pi * 440 * i / rate))
        if (v < 0) v += 65536
        printf "%c%c", v % 256, int(v / 256)
    }
}' >"$raw"

# --noreplaygain and no tag keep the output byte-identical from run to run.
lame --quiet -r -s 22.05 --bitwidth 16 --signed --little-endian -m m -b 32 --noreplaygain \
    -t "$raw" tone.mp3

printf 'This is a text file with an .mp3 name; a decoder must refuse it.\n' >not-audio.mp3
