#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# deps/packages and debian/control's Build-Depends name the same packages: the game's group is the
# Build-Depends without a build profile, and build-essential, which Debian's builds have anyway;
# those only for the tests (<!nocheck>) are in the test group, as are the package's tools
# (debhelper, dpkg-dev). Prints what differs and exits 1, or exits 0.
#   check-control.py [SOURCE_FOLDER]
import re
import sys
from pathlib import Path

root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)

groups = {}
for line in (root / "deps/packages").read_text().splitlines():
    fields = line.split("#", 1)[0].split()
    if len(fields) >= 2:
        groups.setdefault(fields[0], set()).add(fields[1])

source = (root / "debian/control").read_text().split("\n\n", 1)[0]
field = re.search(r"^Build-Depends:((?:.*\n?)(?:[ \t].*\n?)*)", source, re.M)
if not field:
    sys.exit("check-control: debian/control has no Build-Depends")
plain, nocheck = set(), set()
for relation in field.group(1).split(","):
    relation = relation.strip()
    if not relation:
        continue
    name = re.match(r"[a-z0-9][a-z0-9+.-]*", relation).group(0)
    (nocheck if "<!nocheck>" in relation else plain).add(name)
plain.discard("debhelper-compat")  # debhelper, in the test group

problems = []
game, test = groups.get("game", set()), groups.get("test", set())
for name in sorted(plain - game):
    problems.append(f"{name}: in Build-Depends, not in deps/packages' game group")
for name in sorted(game - plain - {"build-essential"}):
    problems.append(f"{name}: in deps/packages' game group, not in Build-Depends")
for name in sorted(nocheck - test):
    problems.append(f"{name}: a Build-Depends of the tests (<!nocheck>), not in deps/packages' test group")
for name in sorted({"debhelper", "dpkg-dev"} - test):
    problems.append(f"{name}: the package's build needs it, and deps/packages' test group does not name it")
for problem in problems:
    print("check-control: " + problem, file=sys.stderr)
sys.exit(1 if problems else 0)
