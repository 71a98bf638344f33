#!/usr/bin/env python3
"""Checks screenshots of the desktop game for tools/e2e-desktop.sh.

    e2e_check.py battle SHOT        the battle screen shows: the orange backdrop beyond the
                                    field's lower-left corner, the field's lower edge on screen
    e2e_check.py scrolled FIRST SECOND
                                    the field's left edge moved left between the two shots
                                    (the archer walked east)
"""
import struct
import sys
import zlib

ORANGE = (255, 140, 0)
# Right of the shoot button and below the ranking board: only the field and the backdrop.
EDGE_COLUMN = 940
EDGE_FROM = 170
# Just above the field's lower edge, below the prop choice and above the joystick.
EDGE_ROW = 312


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, chunks, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or color not in (2, 6) or interlace:
                raise SystemExit(f"{path}: unexpected PNG layout")
            channels = 4 if color == 6 else 3
        elif kind == b"IDAT":
            chunks += body
        pos += 12 + length
    raw = zlib.decompress(chunks)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return width, height, lambda x, y: tuple(rows[y][x * channels:x * channels + 3])


def orange(c):
    return all(abs(a - b) <= 4 for a, b in zip(c, ORANGE))


def field_edge(pixel, height):
    """The first row, going down the edge column, from which the backdrop shows."""
    for y in range(EDGE_FROM, height - 6):
        if all(orange(pixel(EDGE_COLUMN, y + k)) for k in range(6)):
            return y
    return None


def left_edge(pixel, width):
    """The first column, going right along the edge row, where the backdrop gives way."""
    for x in range(0, width - 6):
        if not any(orange(pixel(x + k, EDGE_ROW)) for k in range(6)):
            return x
    return None


def main():
    mode = sys.argv[1]
    if mode == "battle":
        width, height, pixel = read_png(sys.argv[2])
        if (width, height) != (960, 540):
            raise SystemExit(f"the screenshot is {width}x{height}, not the 960x540 window")
        for x, y in ((300, 360), (200, 150), (250, 520)):
            if not orange(pixel(x, y)):
                raise SystemExit(f"no backdrop at ({x}, {y}): {pixel(x, y)}")
        bottom, left = field_edge(pixel, height), left_edge(pixel, width)
        if bottom is None or not 250 <= bottom <= 400 or left is None or not 380 <= left <= 460:
            raise SystemExit(f"the field is not where a match starts: edges {left}, {bottom}")
        print(f"e2e: battle shows, field edges at x={left}, y={bottom}")
    elif mode == "scrolled":
        width, _, first = read_png(sys.argv[2])
        _, _, second = read_png(sys.argv[3])
        before, after = left_edge(first, width), left_edge(second, width)
        if before is None or after is None or after > before - 20:
            raise SystemExit(f"the map did not scroll: left edge {before} then {after}")
        print(f"e2e: the map scrolled {before - after} pixels")
    else:
        raise SystemExit(f"unknown check {mode}")


main()
