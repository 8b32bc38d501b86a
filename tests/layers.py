#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Keeps the layers of src/ standing: every #include "folder/file" points down the house, and
every #include <header> is one its folder may see.

Usage: tests/layers.py [path/to/src]

A folder is the directory of a file under src/ (src/terminal/terminal.cpp is in "terminal"). Each
folder may include only the folders listed for it below, all of which come before it in the
list, so the arrows run one way. Every folder may include the C++ standard library; any other
<header> (the system's, a library's) only where HEADERS lets it. Fails naming every include that
points elsewhere, every folder the list does not know, and every circle of folders that include
each other.
"""

import re
import sys
from fnmatch import fnmatch
from pathlib import Path

# From the bottom up: a folder, and the folders beneath it that it may include.
PHASE_GROUND = ["base", "devices", "console", "game"]
HOUSE = [
    ("loaded", []),  # a library loaded by name at run time: dlopen, dlsym
    ("base", []),  # plain types shared by the devices and the console; no OS
    ("devices", ["base"]),  # the device interfaces and the devices with no OS in them
    ("console", ["base", "devices"]),  # the text screen, keys, sound, printer and time
    ("render", ["base"]),  # the cell buffer as pixels
    ("game", ["base", "devices", "console"]),  # the state every phase shares
    ("puzzle", PHASE_GROUND),
    ("numberlist", PHASE_GROUND + ["puzzle"]),
    ("play", PHASE_GROUND + ["puzzle", "numberlist"]),
    ("output", PHASE_GROUND + ["puzzle", "numberlist", "play"]),
    ("shell", PHASE_GROUND + ["puzzle", "numberlist", "play", "output"]),  # the running order
    # The front ends, each a room of its own over the core; none includes another.
    ("posix", ["base", "devices", "render", "loaded"]),  # the clock, the wake-up pipe, the font and printer files, the signals
    ("alsa", ["base", "devices", "loaded"]),  # the sound through ALSA, libasound loaded at the first tune
    ("terminal", ["base", "devices", "render", "posix"]),  # the terminal over its compiled terminfo entry, read by the game
    ("sdl", ["base", "devices", "render", "posix"]),  # the window and the sound over SDL2
    ("web", PHASE_GROUND + ["puzzle", "numberlist", "render", "shell", "posix"]),  # the browser's devices and the page's main
    ("app", None),  # main, its options and the choice of front end: may include every folder below
]

# The C++20 standard library, with the C library in its C++ form: what every folder may include.
# But <iostream>: its eight standard streams are built at every start of the program, and their
# locale holds some 450 kB of the C++ library resident in every front end, the window's too;
# the few lines the game says go through <cstdio>.
STANDARD = set("""
    algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
    condition_variable coroutine deque exception execution filesystem format forward_list fstream
    functional future initializer_list iomanip ios iosfwd istream iterator latch limits
    list locale map memory memory_resource mutex new numbers numeric optional ostream queue random
    ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream
    stack stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
    type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
    version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
    cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())

# The system's own interfaces: POSIX and the Linux and C library headers of the same kind.
POSIX = ["unistd.h", "fcntl.h", "poll.h", "signal.h", "termios.h", "dirent.h", "pwd.h", "limits.h",
         "langinfo.h", "pthread.h", "dlfcn.h", "time.h", "sys/*.h"]

# Beyond the standard library, the headers that each folder may include; a pattern is matched
# as a file name pattern. A folder that is not here sees the standard library only: the core
# (base up to shell) has no OS and no library in it.
HEADERS = {
    # The renderer's one library: zlib, to unpack a gzipped font (not in the page's build, whose
    # font comes unpacked). Its file reading is posix's.
    "render": ["zlib.h"],
    # The clock, the wake-up pipe, the font file, the printer file and its sheets, the signals
    # (and the sanitizer's hook that a signal's exit runs), the kept puzzles' folder.
    "posix": POSIX + ["sanitizer/common_interface_defs.h"] + [
        "cairo/*.h",  # cairo is loaded by name; its headers, where installed, check our declarations
    ],
    "loaded": ["dlfcn.h"],  # the one place that opens a library by name
    "alsa": ["alsa/*.h"],  # libasound is loaded by name; its headers, where installed, check ours
    "terminal": POSIX,
    "sdl": POSIX + ["SDL.h", "SDL_*.h", "X11/*.h"],
    "web": ["emscripten.h", "emscripten/*.h"],
    "app": POSIX + ["getopt.h", "sysexits.h"],
}

# Files that are a library or a program of their own beside their folder's, each with what it
# may see beyond its folder's rows: (its folders, its headers).
FILES = {
    # The tone player's thread, in the native build only (numcross_tone_player): it keeps the
    # process's signals away from its thread.
    "devices/tone_player.cpp": ([], ["pthread.h"]),
    # PNG encoding (numcross_png): libpng loaded by name, its header checking our declarations.
    "render/png.cpp": (["loaded"], ["png.h"]),
    # The font's reader: zlib loaded by name at the first packed font.
    "render/font.cpp": (["loaded"], []),
    # The icon's writer, a program of the build that reads the font file.
    "render/write_icon.cpp": (["posix"], []),
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>")


def sources(src):
    """Yields (path, its name under src, its folder) for each C++ file under src."""
    for path in sorted(src.rglob("*")):
        if path.suffix in (".h", ".cpp") and path.is_file():
            yield path, path.relative_to(src).as_posix(), path.parent.relative_to(src).as_posix()


def includes(src):
    """Yields (file, line number, including folder, included folder) for each include of a folder."""
    for path, _, folder in sources(src):
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and "/" in match.group(1):
                target = match.group(1).rsplit("/", 1)[0]
                if target != folder:
                    yield path.relative_to(src.parent).as_posix(), number, folder, target


def header_faults(src):
    """A line for each <header> that its file's folder may not include."""
    faults = []
    for path, name, folder in sources(src):
        allowed = HEADERS.get(folder, []) + FILES.get(name, ([], []))[1]
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = SYSTEM_INCLUDE.match(line)
            if not match:
                continue
            header = match.group(1)
            if header in STANDARD or any(fnmatch(header, pattern) for pattern in allowed):
                continue
            faults.append(f"src/{name}:{number}: {folder} includes <{header}>, which it may not see")
    return faults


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
        own = FILES.get(file.split("/", 1)[1], ([], []))[0]
        if target in own:
            continue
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
    return faults + header_faults(src)


def main():
    src = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "src"
    faults = check(src)
    for fault in faults:
        print(fault)
    if faults:
        print(f"layers: {len(faults)} fault(s) in the includes of {src}", file=sys.stderr)
        return 1
    print(f"layers: every include of {src} points down and sees only what it may")
    return 0


if __name__ == "__main__":
    sys.exit(main())
