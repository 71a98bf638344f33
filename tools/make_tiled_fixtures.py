#!/usr/bin/env python3
"""Writes the small Tiled maps of tests/data/tiled/, one for each thing the map reader draws.

Each map is written here in its plainest form and then re-saved by Tiled itself
(`tiled --export-map`), so what the tests read is the editor's own output. The pictures are
drawn here: every tile has a white mark in its top-left corner and a bar along its top edge,
so a flip or a turn shows.

Needs the Debian package `tiled`. Run from the repository root:  python3 tools/make_tiled_fixtures.py
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

OUT = os.path.join("tests", "data", "tiled")


def write_png(path, width, height, pixel):
    rows = b"".join(
        b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) +
                chunk(b"IEND", b""))


PALETTE = [(200, 60, 40), (60, 160, 70), (50, 90, 200), (210, 180, 40), (150, 70, 170),
           (40, 170, 170), (120, 120, 120), (230, 120, 30)]


def tile_pixel(index, x, y, w, h, background=None):
    """One tile's pixel: its colour, a white mark top left, a dark bar along the top."""
    if x < w // 3 and y < h // 4 + 2:
        return (255, 255, 255, 255)
    if y < 2:
        return (20, 20, 20, 255)
    if x >= w - 3 and y >= h - 3:
        return (250, 250, 250, 255)
    if background is not None and (x + y) % 5 == 0:
        return background
    r, g, b = PALETTE[index % len(PALETTE)]
    return (r, g, b, 255)


def tileset_png(path, columns, rows, w, h, margin=0, spacing=0, background=None, first=0):
    width = 2 * margin + columns * w + (columns - 1) * spacing
    height = 2 * margin + rows * h + (rows - 1) * spacing

    def pixel(x, y):
        gx, gy = x - margin, y - margin
        if gx < 0 or gy < 0 or gx >= width - 2 * margin or gy >= height - 2 * margin:
            return (255, 0, 255, 255)  # margins: never drawn
        cx, tx = divmod(gx, w + spacing)
        cy, ty = divmod(gy, h + spacing)
        if tx >= w or ty >= h:
            return (255, 0, 255, 255)  # spacing: never drawn
        return tile_pixel(first + cy * columns + cx, tx, ty, w, h, background)

    write_png(path, width, height, pixel)


def tsx_image(name, w, h, columns, count, source, px_w, px_h, extra="", inner=""):
    return (f'<tileset firstgid="{{first}}" name="{name}" tilewidth="{w}" tileheight="{h}" '
            f'tilecount="{count}" columns="{columns}" {extra}>{inner}'
            f'<image source="{source}" width="{px_w}" height="{px_h}"/></tileset>\n')


def tileset(first, text):
    return text.replace("{first}", str(first))


def csv_layer(lid, name, width, height, gids, extra=""):
    rows = [",".join(str(g) for g in gids[r * width:(r + 1) * width]) for r in range(height)]
    return (f'<layer id="{lid}" name="{name}" width="{width}" height="{height}" {extra}>'
            f'<data encoding="csv">\n' + ",\n".join(rows) + "\n</data></layer>\n")


def map_text(width, height, body, tile=16, order="right-down"):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<map version="1.8" orientation="orthogonal" renderorder="{order}" width="{width}" '
            f'height="{height}" tilewidth="{tile}" tileheight="{tile}" infinite="0" '
            'nextlayerid="20" nextobjectid="20">\n' + body + '</map>\n')


H, V, D = 0x80000000, 0x40000000, 0x20000000
SQUARE = tsx_image("square", 16, 16, 4, 8, "square.png", 64, 32)
TALL = tsx_image("tall", 16, 32, 4, 4, "tall.png", 64, 32)
TALL_B = tsx_image("tallb", 16, 32, 2, 2, "tallb.png", 32, 32)


def maps():
    out = {}
    # Every combination of the three flip bits, on square tiles and on tall ones.
    flips = [0, H, V, H | V, D, D | H, D | V, D | H | V]
    body = tileset(1, SQUARE) + tileset(9, TALL)
    body += csv_layer(1, "square", 8, 4, [1 | f for f in flips] + [0] * 8 + [2 | f for f in flips]
                      + [0] * 8)
    body += csv_layer(2, "tall", 8, 4, [0] * 8 + [10 | f for f in flips] + [0] * 16)
    out["flips.tmx"] = map_text(8, 4, body)

    # Margins and spacing, two tilesets in one layer, opacity, a hidden layer.
    margins = tsx_image("margins", 16, 16, 3, 6, "margins.png", 2 * 3 + 3 * 16 + 2,
                        2 * 3 + 2 * 16 + 1, 'spacing="1" margin="3"')
    body = tileset(1, SQUARE) + tileset(9, margins)
    body += csv_layer(1, "ground", 4, 3, [1, 2, 3, 4, 9, 10, 11, 12, 13, 14, 5, 6])
    body += csv_layer(2, "faded", 4, 3, [0, 14, 0, 13, 0, 0, 0, 0, 2, 0, 9, 0], 'opacity="0.5"')
    body += csv_layer(3, "hidden", 4, 3, [7] * 12, 'visible="0"')
    out["tilesets.tmx"] = map_text(4, 3, body)

    # A picture whose magenta means transparent, over a ground layer.
    keyed = tsx_image("keyed", 16, 16, 2, 2, "keyed.png", 32, 16).replace(
        'height="16"/>', 'height="16" trans="ff00ff"/>')
    body = tileset(1, SQUARE) + tileset(9, keyed)
    body += csv_layer(1, "ground", 3, 2, [3, 3, 4, 4, 3, 3])
    body += csv_layer(2, "keyed", 3, 2, [9, 10, 0, 10, 9, 9])
    out["trans.tmx"] = map_text(3, 2, body)

    # A tileset's drawing offset, on tall tiles that overlap their neighbours.
    shifted = TALL.replace('name="tall"', 'name="shifted"').replace(
        '>', '><tileoffset x="4" y="-6"/>', 1)
    body = tileset(1, SQUARE) + tileset(9, shifted)
    body += csv_layer(1, "ground", 4, 4, [1, 2, 3, 4] * 4)
    body += csv_layer(2, "shifted", 4, 4, [0, 0, 0, 0, 9, 0, 10, 0, 0, 11, 0, 12, 0, 0, 0, 0])
    out["offset.tmx"] = map_text(4, 4, body)

    # Tint colours, with and without alpha, and a layer's own offset.
    body = tileset(1, SQUARE)
    body += csv_layer(1, "plain", 4, 3, [1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4])
    body += csv_layer(2, "reddish", 4, 3, [0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
                      'tintcolor="#ff8040"')
    body += csv_layer(3, "half", 4, 3, [0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0],
                      'tintcolor="#40c0ff" opacity="0.5"')
    body += csv_layer(4, "moved", 4, 3, [0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0],
                      'offsetx="5" offsety="-3"')
    out["tint.tmx"] = map_text(4, 3, body)

    # Group layers: offsets, opacity, visibility and tint passed to what is inside, and the
    # obstacles inside a group.
    body = tileset(1, SQUARE)
    body += csv_layer(1, "ground", 4, 4, [1, 2, 3, 4] * 4)
    body += ('<group id="5" name="outer" offsetx="8" offsety="4" opacity="0.8" '
             'tintcolor="#c0ffc0">\n')
    body += csv_layer(2, "inside", 4, 4, [0, 5, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 7, 0, 0, 0],
                      'offsetx="-2" opacity="0.75"')
    body += '<group id="6" name="inner" offsety="8">\n'
    body += csv_layer(3, "deeper", 4, 4, [0, 0, 0, 8] + [0] * 12)
    body += ('<objectgroup id="7" name="zhangai" offsetx="2">'
             '<object id="1" x="16" y="16" width="32" height="16"/></objectgroup>\n')
    body += '</group>\n<group id="8" name="hidden" visible="0">\n'
    body += csv_layer(4, "unseen", 4, 4, [8] * 16)
    body += '</group>\n</group>\n'
    out["groups.tmx"] = map_text(4, 4, body)

    # Tall tiles of two tilesets in one layer overlap as the editor draws them, cell by cell,
    # in each render order.
    body = tileset(1, TALL) + tileset(5, TALL_B)
    gids = [1, 5, 2, 6, 5, 3, 6, 4, 2, 6, 1, 5, 6, 4, 5, 3]
    body += csv_layer(1, "tall", 4, 4, gids)
    for order in ("right-down", "right-up", "left-down", "left-up"):
        out[f"overlap-{order}.tmx"] = map_text(4, 4, body, order=order)

    # An image collection: a picture per tile, of different sizes.
    body = tileset(1, SQUARE)
    body += ('<tileset firstgid="9" name="pictures" tilewidth="24" tileheight="32" tilecount="2" '
             'columns="0"><grid orientation="orthogonal" width="1" height="1"/>'
             '<tile id="0"><image width="16" height="16" source="picture-a.png"/></tile>'
             '<tile id="3"><image width="24" height="32" source="picture-b.png"/></tile>'
             # Tiled keeps no transparent colour for a collection's pictures: magenta stays.
             '<tile id="5"><image width="16" height="16" source="picture-c.png"/></tile>'
             '</tileset>\n')
    body += csv_layer(1, "ground", 4, 3, [1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4])
    body += csv_layer(2, "pictures", 4, 3, [0, 9, 0, 14, 0, 0, 12, 0, 9 | H, 14 | D, 0, 12 | D | H])
    out["collection.tmx"] = map_text(4, 3, body)

    # Layers of their own size: Tiled counts every layer's rows from the map's top edge, and
    # cuts off what lies beyond the map.
    body = tileset(1, SQUARE)
    body += csv_layer(1, "ground", 5, 3, [1, 2, 3, 4, 5] * 3)
    body += csv_layer(2, "small", 4, 2, [6, 7, 0, 8, 0, 5, 6, 0])
    big = [0] * 35
    big[0], big[6], big[8], big[16], big[28], big[34] = 2, 3, 4, 7, 8, 1
    body += csv_layer(3, "big", 7, 5, big, 'opacity="0.5"')
    out["layer-sizes.tmx"] = map_text(5, 3, body)

    # Tints over soft edges: a tint on a group and on its layer, each with an opacity, and a
    # tint with alpha of its own.
    soft = tsx_image("soft", 16, 16, 4, 4, "soft.png", 64, 16)
    body = tileset(1, SQUARE) + tileset(9, soft)
    body += csv_layer(1, "ground", 4, 3, [1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4])
    body += '<group id="5" name="tinted" opacity="0.7" tintcolor="#c0ffc0">\n'
    body += csv_layer(2, "soft", 4, 3, [9, 10, 11, 12, 0, 0, 0, 0, 0, 0, 0, 0],
                      'opacity="0.6" tintcolor="#ff8040"')
    body += '</group>\n'
    body += csv_layer(3, "alpha", 4, 3, [0, 0, 0, 0, 12, 11, 10, 9, 0, 0, 0, 0],
                      'tintcolor="#80ff8040"')
    body += csv_layer(4, "plain", 4, 3, [0, 0, 0, 0, 0, 0, 0, 0, 9, 10, 11, 12],
                      'tintcolor="#40c0ff"')
    out["soft-tint.tmx"] = map_text(4, 3, body)

    # Objects, each in a group of its own so that Tiled's picture of that group shows where
    # Tiled puts it: a rectangle, tile objects (y is their bottom edge), rotated ones, every
    # shape, a hidden object and a hidden group.
    def group(gid, name, objects, extra=""):
        return f'<objectgroup id="{gid}" name="{name}" {extra}>{objects}</objectgroup>\n'
    body = tileset(1, SQUARE)
    body += csv_layer(1, "ground", 10, 8, [0] * 80)
    body += group(2, "rectangle", '<object id="1" x="16" y="16" width="24" height="16"/>')
    body += group(3, "tile", '<object id="2" gid="3" x="48" y="32" width="16" height="16"/>')
    body += group(4, "tile-large", '<object id="3" gid="6" x="80" y="48" width="32" height="24"/>')
    body += group(5, "rotated", '<object id="4" x="112" y="16" width="32" height="8" rotation="30"/>')
    body += group(6, "rotated-tile",
                  '<object id="5" gid="2" x="16" y="96" width="16" height="16" rotation="90"/>')
    body += group(7, "ellipse", '<object id="6" x="48" y="64" width="24" height="16"><ellipse/></object>')
    body += group(8, "polygon", '<object id="7" x="96" y="80"><polygon points="0,0 24,8 8,32 -8,16"/></object>')
    body += group(9, "polyline", '<object id="8" x="128" y="72"><polyline points="0,0 16,24 24,4"/></object>')
    body += group(10, "point", '<object id="9" x="64" y="112"><point/></object>')
    body += group(11, "hidden-object",
                  '<object id="10" x="120" y="104" width="16" height="16" visible="0"/>')
    body += group(12, "hidden-group", '<object id="11" x="136" y="104" width="16" height="16"/>',
                  'visible="0"')
    out["objects.tmx"] = map_text(10, 8, body)

    # Objects made from templates: a tile object whose tileset the template names, a rectangle
    # with a size of its own, and one that gives only a width (the editor keeps the template's
    # size then).
    body = tileset(1, SQUARE)
    body += csv_layer(1, "ground", 8, 6, [0] * 48)
    body += group(2, "template-tile", '<object id="1" template="rock.tx" x="16" y="48"/>')
    body += group(3, "template-box", '<object id="2" template="box.tx" x="48" y="16" width="40" height="24"/>')
    body += group(4, "template-width", '<object id="3" template="box.tx" x="16" y="64" width="8"/>')
    out["template.tmx"] = map_text(8, 6, body)

    # A battlefield whose obstacle group holds a template object, a tile object, a hidden
    # object and a polygon, on the game's own tiles (the test puts the content's zhangai.png
    # beside it).
    body = ('<tileset firstgid="1" name="zhangai" tilewidth="72" tileheight="72" tilecount="5" '
            'columns="5"><image source="zhangai.png" width="360" height="72"/></tileset>\n')
    body += csv_layer(1, "obstacles", 39, 39, [0] * (39 * 39))
    body += group(2, "zhangai",
                  '<object id="1" template="wall.tx" x="720" y="432"/>'
                  '<object id="2" gid="2" x="1440" y="1080" width="72" height="72"/>'
                  '<object id="3" x="2016" y="576" width="144" height="144" visible="0"/>'
                  '<object id="4" name="pond" x="1800" y="1800">'
                  '<polygon points="0,0 216,0 144,144"/></object>')
    out[os.path.join("battle", "map.tmx")] = map_text(39, 39, body, tile=72)
    return out


TEMPLATES = {
    "rock.tx": '<tileset firstgid="1" source="square.tsx"/>\n'
               ' <object name="rock" type="stone" gid="3" width="16" height="16">\n'
               '  <properties>\n   <property name="hard" type="bool" value="true"/>\n'
               '  </properties>\n </object>\n',
    "box.tx": '<object name="box" width="32" height="16"/>\n',
    os.path.join("battle", "wall.tx"): '<object name="wall" type="stone" width="216" height="72"/>\n',
}


def templates(env):
    """The .tx files, as Tiled writes them (it has no command that re-saves a template), and
    the .tsx the tile template names, re-saved by Tiled."""
    source = os.path.join(OUT, "square.tsx.plain")
    with open(source, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n' +
                SQUARE.replace(' firstgid="{first}"', ""))
    path = os.path.join(OUT, "square.tsx")
    result = subprocess.run(["tiled", "--export-tileset", "tsx", source, path], env=env,
                            capture_output=True, text=True)
    os.remove(source)
    if result.returncode != 0:
        sys.exit(f"tiled could not re-save square.tsx: {result.stderr.strip()}")
    for name, body in TEMPLATES.items():
        with open(os.path.join(OUT, name), "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<template>\n ' + body +
                    '</template>\n')


def pictures():
    tileset_png(os.path.join(OUT, "square.png"), 4, 2, 16, 16)
    tileset_png(os.path.join(OUT, "tall.png"), 4, 1, 16, 32, first=4)
    tileset_png(os.path.join(OUT, "tallb.png"), 2, 1, 16, 32, first=2)
    tileset_png(os.path.join(OUT, "margins.png"), 3, 2, 16, 16, margin=3, spacing=1, first=3)
    tileset_png(os.path.join(OUT, "keyed.png"), 2, 1, 16, 16, background=(255, 0, 255, 255),
                first=5)
    write_png(os.path.join(OUT, "picture-a.png"), 16, 16,
              lambda x, y: tile_pixel(6, x, y, 16, 16))
    write_png(os.path.join(OUT, "picture-b.png"), 24, 32,
              lambda x, y: tile_pixel(7, x, y, 24, 32))
    # Soft edges: alpha rising from 0 at the left of each tile to 255 at its right.
    shades = [(255, 255, 255), (200, 60, 40), (60, 160, 70), (50, 90, 200)]
    write_png(os.path.join(OUT, "soft.png"), 64, 16,
              lambda x, y: tuple(int(c * (y + 4) / 20) for c in shades[x // 16]) +
              ((x % 16) * 17,))
    write_png(os.path.join(OUT, "picture-c.png"), 16, 16,
              lambda x, y: tile_pixel(1, x, y, 16, 16, background=(255, 0, 255, 255)))


def main():
    os.makedirs(os.path.join(OUT, "battle"), exist_ok=True)
    pictures()
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    env.setdefault("XDG_RUNTIME_DIR", tempfile.mkdtemp())
    templates(env)
    for name, text in maps().items():
        path = os.path.join(OUT, name)
        source = path + ".plain"
        with open(source, "w") as f:
            f.write(text)
        # Re-saved by the editor: the file the tests read is Tiled's own.
        result = subprocess.run(["tiled", "--export-map", "tmx", source, path], env=env,
                                capture_output=True, text=True)
        os.remove(source)
        if result.returncode != 0 or not os.path.exists(path):
            sys.exit(f"tiled could not re-save {name}: {result.stderr.strip()}")
        print("wrote", path)


if __name__ == "__main__":
    main()
