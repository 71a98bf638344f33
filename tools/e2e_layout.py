#!/usr/bin/env python3
"""Prints the window position ("x y") of a node's middle in one of the game's layout files, as
the game places it in its 960 x 540 window: positions are in the parent's space from its
lower-left corner, the anchor is a fraction of the node's size (panels and layers 0, 0; the
rest 0.5, 0.5), and pictures take the size of their texture. Used by tools/e2e-desktop.sh.

    e2e_layout.py CONTENT_DIR LAYOUT_FILE NODE_NAME [X Y]

With X Y, the point (X, Y) of the node's own space instead of its middle (for what the game
adds to a layout node in code).
"""
import json
import os
import struct
import sys

DESIGN_HEIGHT = 540
# Where the game looks for a texture on an English device, in order.
SEARCH_PATHS = ["music", "img", "figure", "ui", "effect", "prop", "data", "img_en"]


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    return struct.unpack(">II", header[16:24])


def texture_size(content, name):
    for folder in SEARCH_PATHS + [""]:
        path = os.path.join(content, folder, name)
        if os.path.isfile(path):
            return png_size(path)
    raise SystemExit(f"e2e_layout: texture {name} not found")


def size_of(content, node):
    if "size" in node:
        w, h = node["size"]
    elif node.get("kind") == "layer":
        w, h = 960, DESIGN_HEIGHT
    elif "texture" in node or "normal" in node:
        w, h = texture_size(content, node.get("texture") or node.get("normal"))
    else:
        w, h = 0, 0
    scale = node.get("scale", 1)
    return w * scale, h * scale


def anchor_of(node):
    if "anchor" in node:
        return node["anchor"]
    return (0, 0) if node.get("kind") in ("layer", "panel", "scroll") else (0.5, 0.5)


def find(node, name, chain):
    chain = chain + [node]
    if node.get("name") == name:
        return chain
    for child in node.get("children", []):
        found = find(child, name, chain)
        if found:
            return found
    return None


def main():
    content, layout, name = sys.argv[1:4]
    with open(os.path.join(content, "ui", layout)) as f:
        root = json.load(f)
    chain = find(root, name, [])
    if not chain:
        raise SystemExit(f"e2e_layout: {name} is not in {layout}")
    x = y = 0.0
    w = h = 0.0
    for node in chain:
        w, h = size_of(content, node)
        ax, ay = anchor_of(node)
        px, py = node.get("position", (0, 0))
        x, y = x + px - ax * w, y + py - ay * h
    if len(sys.argv) >= 6:
        px, py = float(sys.argv[4]), float(sys.argv[5])
    else:
        px, py = w / 2, h / 2
    print(round(x + px), round(DESIGN_HEIGHT - (y + py)))


main()
