#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The layers test's own cases: a small tree of src/ with one include each, and what it says."""

import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import layers  # noqa: E402


class Includes(unittest.TestCase):
    # (file, its include, a part of the one fault expected, or None for none)
    CASES = [
        ("console/console.cpp", "<curses.h>", "console includes <curses.h>"),
        ("console/console.cpp", "<dlfcn.h>", "console includes <dlfcn.h>"),
        ("render/font.cpp", "<fcntl.h>", "render includes <fcntl.h>"),
        ("render/font.cpp", "<zlib.h>", None),
        ("render/icon.cpp", "<png.h>", "render includes <png.h>"),  # libpng is the PNG writer's alone
        ("render/png.cpp", "<png.h>", None),
        ("devices/headless.cpp", "<pthread.h>", "devices includes <pthread.h>"),
        ("devices/tone_player.cpp", "<pthread.h>", None),
        ("posix/printer_file.cpp", "<sys/file.h>", None),
        ("sdl/window.cpp", "<SDL_syswm.h>", None),
        ("terminal/terminal.cpp", "<SDL.h>", "terminal includes <SDL.h>"),
        ("web/browser.cpp", "<emscripten/emscripten.h>", None),
        ("play/pick.cpp", "<vector>", None),
        ("play/pick.cpp", "<cstdio>", None),
        ("play/pick.cpp", "<stdio.h>", "play includes <stdio.h>"),  # the C++ form is the one
        ("play/pick.cpp", '"shell/program.h"', 'play includes "shell/", which is above it'),
        ("render/write_icon.cpp", '"posix/font_file.h"', None),
        ("render/renderer.cpp", '"posix/font_file.h"', 'render includes "posix/", which is above it'),
        ("terminal/terminal.cpp", '"sdl/window.h"', 'terminal includes "sdl/", which is above it'),
    ]

    def test_each_include(self):
        for file, include, fault in self.CASES:
            with self.subTest(file=file, include=include), tempfile.TemporaryDirectory() as folder:
                src = Path(folder) / "src"
                path = src / file
                path.parent.mkdir(parents=True)
                path.write_text(f"#include {include}\n", encoding="utf-8")
                faults = layers.check(src)
                if fault is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertIn(fault, faults[0])
                    self.assertTrue(faults[0].startswith(f"src/{file}:1: "), faults[0])

    def test_unknown_folder_and_circle(self):
        with tempfile.TemporaryDirectory() as folder:
            src = Path(folder) / "src"
            for file, include in [("extra/a.cpp", '"base/b.h"'), ("base/b.h", '"devices/c.h"'),
                                  ("devices/c.h", '"base/b.h"')]:
                (src / file).parent.mkdir(parents=True, exist_ok=True)
                (src / file).write_text(f"#include {include}\n", encoding="utf-8")
            faults = layers.check(src)
            self.assertIn("src/extra/: a folder that is not in the house", faults)
            self.assertIn("a circle of includes: base -> devices -> base", faults)


if __name__ == "__main__":
    unittest.main()
