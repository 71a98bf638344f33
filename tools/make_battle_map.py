#!/usr/bin/env python3
"""Writes the battlefield's tiled map, assets/content/map/map.tmx.

The map is 39 x 39 tiles of 72 points. Its one tile layer draws the obstacles from the tiles of
"zhangai.png" (0 stone block, 1 wooden crate, 2 bush, 3 water, 4 brick wall); its object group
"zhangai" has one rectangle per obstacle, exactly over that obstacle's tiles, which is what the
game blocks. Rows count from the top, as in the file. The player starts at (50, 50) points, the
lower-left corner, so that corner is kept open.

Run from the repository root after changing the layout:  python3 tools/make_battle_map.py
It prints how much of the spawn area stays free of the obstacles' grown rectangles.
"""

import os
import sys

COLUMNS = ROWS = 39
TILE = 72
STONE, CRATE, BUSH, WATER, BRICK = range(5)

# (column, row, width, height, tile), rows from the top. The layout is balanced around the
# central pond, each quarter a little different, and the player's corner (bottom left) bare.
OBSTACLES = [
    # Central pond, rounded by three rectangles.
    (18, 17, 3, 1, WATER),
    (17, 18, 5, 3, WATER),
    (18, 21, 3, 1, WATER),
    # The plaza around it: four walls with gaps in the middle and open corners.
    (14, 12, 4, 1, BRICK),
    (21, 12, 4, 1, BRICK),
    (14, 26, 4, 1, BRICK),
    (21, 26, 4, 1, BRICK),
    (12, 14, 1, 4, BRICK),
    (12, 21, 1, 4, BRICK),
    (26, 14, 1, 4, BRICK),
    (26, 21, 1, 4, BRICK),
    # Long walls halfway to each edge, making lanes along the border.
    (17, 5, 5, 1, BRICK),
    (17, 33, 5, 1, BRICK),
    (5, 17, 1, 5, BRICK),
    (33, 17, 1, 5, BRICK),
    # Crate stacks, one in each quarter, with a loose crate beside each.
    (6, 6, 2, 2, CRATE),
    (8, 7, 1, 1, CRATE),
    (31, 6, 2, 2, CRATE),
    (30, 8, 1, 1, CRATE),
    (30, 30, 2, 2, CRATE),
    (32, 29, 1, 1, CRATE),
    (9, 29, 2, 2, CRATE),
    (8, 31, 1, 1, CRATE),
    # A small pond in the top-right quarter.
    (25, 2, 3, 2, WATER),
    # Stone blocks at the plaza's diagonals.
    (9, 10, 2, 1, STONE),
    (28, 10, 2, 1, STONE),
    (28, 28, 2, 1, STONE),
    (9, 28, 1, 1, STONE),
    # Bushes for cover.
    (3, 3, 1, 1, BUSH),
    (12, 3, 1, 1, BUSH),
    (35, 3, 1, 1, BUSH),
    (2, 11, 1, 1, BUSH),
    (36, 12, 1, 1, BUSH),
    (19, 9, 1, 1, BUSH),
    (9, 19, 1, 1, BUSH),
    (29, 19, 1, 1, BUSH),
    (19, 29, 1, 1, BUSH),
    (36, 26, 1, 1, BUSH),
    (2, 27, 1, 1, BUSH),
    (24, 35, 1, 1, BUSH),
    (14, 36, 1, 1, BUSH),
    (35, 35, 1, 1, BUSH),
]

GROWN_BY = 25  # archers keep this far from an obstacle's edge
SPAWN_MIN, SPAWN_MAX = 50, 2758


def check(obstacles):
    tiles = [[0] * COLUMNS for _ in range(ROWS)]
    for column, row, width, height, tile in obstacles:
        if column < 0 or row < 0 or column + width > COLUMNS or row + height > ROWS:
            sys.exit(f"obstacle at ({column}, {row}) leaves the map")
        for r in range(row, row + height):
            for c in range(column, column + width):
                if tiles[r][c]:
                    sys.exit(f"obstacles overlap at ({c}, {r})")
                tiles[r][c] = tile + 1  # gid: the tileset starts at 1
    return tiles


def grown_rects(obstacles):
    """The grown rectangles in y-up points, as the game sees them."""
    height_points = ROWS * TILE
    for column, row, width, height, _ in obstacles:
        x = column * TILE
        y = height_points - row * TILE - height * TILE
        yield (x - GROWN_BY, y - GROWN_BY, x + width * TILE + GROWN_BY,
               y + height * TILE + GROWN_BY)


def free_fraction(obstacles, step=4):
    rects = list(grown_rects(obstacles))
    free = total = 0
    for x in range(SPAWN_MIN, SPAWN_MAX, step):
        for y in range(SPAWN_MIN, SPAWN_MAX, step):
            total += 1
            if not any(a <= x <= c and b <= y <= d for a, b, c, d in rects):
                free += 1
    return free / total


def tmx(tiles, obstacles):
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" '
        f'renderorder="right-down" width="{COLUMNS}" height="{ROWS}" tilewidth="{TILE}" '
        f'tileheight="{TILE}" infinite="0" nextlayerid="3" '
        f'nextobjectid="{len(obstacles) + 1}">',
        f' <tileset firstgid="1" name="zhangai" tilewidth="{TILE}" tileheight="{TILE}" '
        f'tilecount="5" columns="5">',
        f'  <image source="zhangai.png" width="{5 * TILE}" height="{TILE}"/>',
        ' </tileset>',
        f' <layer id="1" name="obstacles" width="{COLUMNS}" height="{ROWS}">',
        '  <data encoding="csv">',
    ]
    for r, row in enumerate(tiles):
        text = ",".join(str(gid) for gid in row)
        lines.append(text + ("," if r + 1 < ROWS else ""))
    lines += ['  </data>', ' </layer>', ' <objectgroup id="2" name="zhangai">']
    names = ["stone", "crate", "bush", "water", "wall"]
    for i, (column, row, width, height, tile) in enumerate(obstacles, start=1):
        lines.append(
            f'  <object id="{i}" type="{names[tile]}" x="{column * TILE}" y="{row * TILE}" '
            f'width="{width * TILE}" height="{height * TILE}"/>')
    lines += [' </objectgroup>', '</map>', '']
    return "\n".join(lines)


def main():
    tiles = check(OBSTACLES)
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "assets", "content", "map", "map.tmx")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        f.write(tmx(tiles, OBSTACLES))
    print(f"{os.path.relpath(out)}: {len(OBSTACLES)} obstacles, "
          f"{free_fraction(OBSTACLES):.3f} of the spawn area free")


if __name__ == "__main__":
    main()
