#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Keeps the layers of src/ standing: every #include "folder/file" points down the house.

Usage: tests/layers.py [path/to/src]

A folder is the directory of a file under src/ (src/terminal/terminal.cpp is in "terminal"). Each
folder may include only the folders listed for it below, all of which come before it in the
list, so the arrows run one way. Fails naming every include that points elsewhere, every folder
the list does not know, and every circle of folders that include each other.
"""

import re
import sys
from pathlib import Path

# From the bottom up: a folder, and the folders beneath it that it may include.
PHASE_GROUND = ["base", "devices", "console", "game"]
HOUSE = [
    ("loaded", []),  # a library loaded by name at run time: dlopen, dlsym
    ("base", []),  # plain types shared by the devices and the console; no OS
    ("devices", ["base"]),  # the device interfaces and the devices with no OS in them
    ("console", ["base", "devices"]),  # the text screen, keys, sound, printer and time
    ("render", ["base", "loaded"]),  # the cell buffer as pixels (the PNG writer may load libpng)
    ("game", ["base", "devices", "console"]),  # the state every phase shares
    ("puzzle", PHASE_GROUND),
    ("numberlist", PHASE_GROUND + ["puzzle"]),
    ("play", PHASE_GROUND + ["puzzle", "numberlist"]),
    ("output", PHASE_GROUND + ["puzzle", "numberlist", "play"]),
    ("shell", PHASE_GROUND + ["puzzle", "numberlist", "play", "output"]),  # the running order
    # The front ends, each a room of its own over the core; none includes another.
    ("posix", ["base", "devices", "loaded"]),  # the clock, the wake-up pipe, the printer file, the signals
    ("alsa", ["base", "devices", "loaded"]),  # the sound through ALSA, libasound loaded at the first tune
    ("terminal", ["base", "devices", "render", "posix"]),  # the terminal over terminfo
    ("sdl", ["base", "devices", "render", "posix"]),  # the window and the sound over SDL2
    ("web", PHASE_GROUND + ["puzzle", "numberlist", "render", "shell", "posix"]),  # the browser's devices and the page's main
    ("app", None),  # main, its options and the choice of front end: may include every folder below
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def includes(src):
    """Yields (file, line number, including folder, included folder) for each include of a folder."""
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        folder = path.parent.relative_to(src).as_posix()
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and "/" in match.group(1):
                target = match.group(1).rsplit("/", 1)[0]
                if target != folder:
                    yield path.relative_to(src.parent).as_posix(), number, folder, target


def circles(graph):
    """Every circle of the folder graph, each once, as a list of folders."""
    found, seen = [], set()
    order = {name: i for i, name in enumerate(sorted(graph))}

    def walk(start, node, path):
        for nxt in sorted(graph.get(node, ())):
            if nxt == start:
                cycle = path[:]
                key = frozenset(cycle)
                if key not in seen:
                    seen.add(key)
                    found.append(cycle)
            elif nxt not in path and order.get(nxt, -1) > order[start]:
                walk(start, nxt, path + [nxt])

    for start in sorted(graph):
        walk(start, start, [start])
    return found


def check(src):
    """The faults of the house under src, one line each."""
    allowed = {name: below for name, below in HOUSE}
    place = {name: i for i, (name, _) in enumerate(HOUSE)}
    faults, graph, unknown = [], {}, set()
    for file, number, folder, target in includes(src):
        graph.setdefault(folder, set()).add(target)
        graph.setdefault(target, set())
        for name in (folder, target):
            if name not in allowed and name not in unknown:
                unknown.add(name)
                faults.append(f'src/{name}/: a folder that is not in the house')
        if folder not in allowed or target not in allowed:
            continue
        below = allowed[folder]
        if below is None and place[target] < place[folder]:
            continue
        if below is not None and target in below:
            continue
        way = "which is above it" if place[target] > place[folder] else "which it does not stand on"
        faults.append(f'{file}:{number}: {folder} includes "{target}/", {way}')
    for cycle in circles(graph):
        faults.append("a circle of includes: " + " -> ".join(cycle + [cycle[0]]))
    return faults


def main():
    src = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "src"
    faults = check(src)
    for fault in faults:
        print(fault)
    if faults:
        print(f"layers: {len(faults)} fault(s) in the includes of {src}", file=sys.stderr)
        return 1
    print(f"layers: every include of {src} points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
