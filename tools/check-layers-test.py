#!/usr/bin/env python3
"""The include check passes on the tree as it is and fails, naming the file and line, on each
kind of forbidden include planted in a scratch copy.

Usage: check-layers-test.py SOURCE_ROOT SCRATCH_FOLDER
"""

import os
import shutil
import subprocess
import sys

FOLDERS = ["engine", "game", "assets/generator", "bench", "fuzz", "tests"]

# (what is planted, file, text appended to it, what the report must name)
PLANTS = [
    ("the game reaches a test helper", "game/battle/GameMap.cpp",
     '#include "tests/support/AllocationCounter.h"\n', "(tests/support), but game/battle may use"),
    ("an engine core folder reaches a backend", "engine/scene/Node.cpp",
     '#include "engine/backends/headless/HeadlessRunner.h"\n', "(engine/backends/headless)"),
    ("the engine reaches the game", "engine/ui/Widget.cpp",
     '#include "battle/GameMap.h"\n', "(game/battle), but engine/ui may use"),
    ("SDL outside its backend", "engine/render/Texture.cpp",
     "#include <SDL2/SDL.h>\n", "includes <SDL2/SDL.h>, but only engine/backends/sdl"),
    ("a lower game folder reaches a higher one", "game/screens/JoyStick.cpp",
     '#include "runs/MatchReport.h"\n', "(game/runs), but game/screens may use"),
    ("a sibling reaches a sibling", "game/desktop/QuitPrompt.cpp",
     '#include "replay/ReplayFile.h"\n', "(game/replay), but game/desktop may use"),
    ("a game folder reaches the SDL backend", "game/app/MainScene.cpp",
     '#include "engine/backends/sdl/SdlWindow.h"\n', "(engine/backends/sdl), but game/app"),
    ("a header reaches up", "engine/base/Vec2.h",
     '#include "engine/scene/Node.h"\n', "(engine/scene), but engine/base may use only itself"),
]


def copy_tree(source, scratch):
    if os.path.exists(scratch):
        shutil.rmtree(scratch)
    # Only the sources: the check reads nothing else.
    for folder in FOLDERS:
        for directory, _, files in os.walk(os.path.join(source, folder)):
            target = os.path.join(scratch, os.path.relpath(directory, source))
            for name in files:
                if name.endswith((".cpp", ".h")):
                    os.makedirs(target, exist_ok=True)
                    shutil.copy(os.path.join(directory, name), os.path.join(target, name))
    os.makedirs(os.path.join(scratch, "tools"))
    for name in ("check-layers.py", "layers.txt"):
        shutil.copy(os.path.join(source, "tools", name), os.path.join(scratch, "tools", name))


def run_check(scratch):
    script = os.path.join(scratch, "tools", "check-layers.py")
    result = subprocess.run([sys.executable, script, scratch], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def line_count(path):
    with open(path, encoding="utf-8") as text:
        return sum(1 for _ in text)


def main():
    source, scratch = sys.argv[1], sys.argv[2]
    copy_tree(source, scratch)
    failures = []

    code, report = run_check(scratch)
    if code != 0 or report:
        failures.append(f"the real tree does not pass (exit {code}):\n{report}")

    for what, relative, text, expected in PLANTS:
        path = os.path.join(scratch, relative)
        with open(path, encoding="utf-8") as original:
            kept = original.read()
        line = line_count(path) + 1
        with open(path, "a", encoding="utf-8") as planted:
            planted.write(text)
        code, report = run_check(scratch)
        with open(path, "w", encoding="utf-8") as restored:
            restored.write(kept)
        named = [row for row in report.splitlines() if row.startswith(f"{relative}:{line}: ")]
        if code != 1 or len(named) != 1 or expected not in named[0]:
            failures.append(f"{what} ({relative}:{line}): exit {code}, report:\n{report}")

    # A folder no line of the table holds is refused, so a new folder cannot skip the rules.
    os.makedirs(os.path.join(scratch, "game", "lobby"))
    with open(os.path.join(scratch, "game", "lobby", "Lobby.cpp"), "w", encoding="utf-8") as new:
        new.write('#include "battle/GameMap.h"\n')
    code, report = run_check(scratch)
    if code != 1 or "game/lobby/Lobby.cpp:1: no line of tools/layers.txt" not in report:
        failures.append(f"a folder without a line passed (exit {code}):\n{report}")
    shutil.rmtree(os.path.join(scratch, "game", "lobby"))

    # An exception whose include is gone is refused too: the table must say what the code does.
    scene = os.path.join(scratch, "engine", "scene", "Scene.cpp")
    with open(scene, encoding="utf-8") as original:
        kept = original.read()
    with open(scene, "w", encoding="utf-8") as edited:
        edited.write(kept.replace('#include "engine/app/Director.h"', ""))
    code, report = run_check(scratch)
    if code != 1 or "'except engine/scene/Scene.cpp: engine/app' is no longer needed" not in report:
        failures.append(f"a stale exception passed (exit {code}):\n{report}")

    shutil.rmtree(scratch)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
