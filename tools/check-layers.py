#!/usr/bin/env python3
"""Reads every #include of the sources and fails on one that goes against tools/layers.txt.

Usage: check-layers.py [ROOT]   (ROOT defaults to the repository this script lives in)

Compiles nothing. An include is looked up the way the build finds it: beside the including
file, then from the repository root, then from game/ (where the game's folders are included
from). Each broken rule is printed as FILE:LINE: what was included and the rule it breaks.
"""

import os
import re
import sys

SOURCE_FOLDERS = ["engine", "game", "assets/generator", "bench", "fuzz", "tests"]
SEARCH_ROOTS = ["", "game"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


class TableError(Exception):
    pass


class Table:
    def __init__(self, path, name):
        self.path = path
        self.name = name
        self.uses = {}  # unit -> names it uses directly (units or @groups)
        self.lines = {}  # unit -> its line in the table
        self.groups = {}  # @name -> names
        self.exceptions = {}  # file -> targets (units or files)
        self.systems = []  # (header prefixes, units allowed)
        self._read()
        self.closure = {unit: self._reach(unit) for unit in self.uses}

    def _read(self):
        with open(self.path, encoding="utf-8") as table:
            for number, raw in enumerate(table, 1):
                line = raw.split("#", 1)[0].strip()
                if not line:
                    continue
                left, sep, right = line.partition(":")
                if not sep:
                    raise TableError(f"{self.name}:{number}: expected 'NAME: NAMES'")
                left, names = left.strip(), right.split()
                words = left.split()
                if words[0] == "except" and len(words) == 2:
                    self.exceptions.setdefault(words[1], []).extend(names)
                elif words[0] == "system" and len(words) > 1:
                    self.systems.append((words[1:], names))
                elif len(words) == 1 and left.startswith("@"):
                    self.groups[left] = names
                elif len(words) == 1:
                    if left in self.uses:
                        raise TableError(f"{self.name}:{number}: {left} has a line already")
                    self.uses[left] = names
                    self.lines[left] = number
                else:
                    raise TableError(f"{self.name}:{number}: cannot read '{line}'")
        for name in [n for names in self.uses.values() for n in names] + [
            n for names in self.groups.values() for n in names
        ]:
            if name not in self.uses and name not in self.groups:
                raise TableError(f"{self.name}: '{name}' is used but has no line of its own")

    def _expand(self, name):
        if name in self.groups:
            return [unit for member in self.groups[name] for unit in self._expand(member)]
        return [name]

    def _reach(self, unit):
        seen, todo = set(), [unit]
        while todo:
            current = todo.pop()
            for name in self.uses.get(current, []):
                for target in self._expand(name):
                    if target not in seen:
                        seen.add(target)
                        todo.append(target)
        seen.discard(unit)
        return seen

    def unit_of(self, path):
        """The longest entry that holds path (a file's own line or its closest folder)."""
        best = None
        for unit in self.uses:
            if path == unit or path.startswith(unit + "/"):
                if best is None or len(unit) > len(best):
                    best = unit
        return best


def resolve(root, including, name):
    """The repository-relative path an include names, or None for an outside header."""
    candidates = [os.path.join(os.path.dirname(including), name)]
    candidates += [os.path.join(base, name) for base in SEARCH_ROOTS]
    for candidate in candidates:
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    return None


def sources(root):
    for folder in SOURCE_FOLDERS:
        for directory, subfolders, files in os.walk(os.path.join(root, folder)):
            subfolders.sort()
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(directory, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/")


def system_rule(table, header):
    for prefixes, allowed in table.systems:
        for prefix in prefixes:
            if header.startswith(prefix) if prefix.endswith("/") else header == prefix:
                return prefixes, allowed
    return None


def check(root, table):
    problems = []
    used = set()
    for path in sources(root):
        unit = table.unit_of(path)
        if unit is None:
            problems.append(f"{path}:1: no line of {table.name} holds this file's folder")
            continue
        allowed = table.closure[unit]
        excepted = [
            (holder, target)
            for holder, targets in table.exceptions.items()
            if path == holder or path.startswith(holder + "/")
            for target in targets
        ]
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                kind, name = match.groups()
                where = f"{path}:{number}"
                target = resolve(root, path, name) if kind == '"' else None
                if target is None:
                    rule = system_rule(table, name)
                    if rule and not any(unit == a or unit.startswith(a + "/") for a in rule[1]):
                        problems.append(
                            f"{where}: includes <{name}>, but only {' '.join(rule[1])} may "
                            f"include {' '.join(rule[0])}"
                        )
                    continue
                target_unit = table.unit_of(target)
                if target_unit in (None, unit) or target_unit in allowed:
                    continue
                granted = [(h, t) for h, t in excepted if t in (target, target_unit)]
                if granted:
                    used.update(granted)
                    continue
                uses = " ".join(table.uses[unit]) or "nothing"
                problems.append(
                    f'{where}: includes "{name}" ({target_unit}), but {unit} may use only itself '
                    f"and {uses} (and what those use), {table.name}:{table.lines[unit]}"
                )
    # An exception nothing needs any more would let the next such include in unnoticed.
    for holder, targets in table.exceptions.items():
        for target in targets:
            if (holder, target) not in used:
                problems.append(
                    f"{table.name}: 'except {holder}: {target}' is no longer needed; remove it"
                )
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(__file__))
    root = os.path.abspath(root)
    table_path = os.path.join(root, "tools", "layers.txt")
    try:
        table = Table(table_path, "tools/layers.txt")
    except (OSError, TableError) as error:
        print(f"check-layers: {error}", file=sys.stderr)
        return 2
    problems = check(root, table)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"check-layers: {len(problems)} problem(s) against tools/layers.txt", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
