#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The terminal's character set is the player's locale's, though the locale is loaded only when a
system's reason is first given: the notice of a terminal too small writes its "×" in UTF-8 where
the locale's name says UTF-8 (installed or not) or where a locale named without a character set
loads as UTF-8, and as "x" where the locale is C or another set. A game's failure then gives the
system's reason in the language and encoding of the player's locale, both loaded late.

Usage: character_sets.py path/to/numcross
"""
import errno
import os
import shutil
import subprocess
import sys
import tempfile

from pty_game import PtyGame

UNSET = {"LC_ALL": "", "LC_CTYPE": "", "LC_MESSAGES": "", "LANG": ""}
TIMES = b"\xc3\x97"  # the notice's "80 × 25" in UTF-8


def too_small_notice(binary, env, state):
    """The game's output on a terminal of 30 x 10, ended with F9, and its exit status."""
    game = PtyGame(binary, 30, 10, ["--seed-time", "12:34:56.78", "--printer", "/dev/null"],
                   env={**UNSET, "XDG_STATE_HOME": state, **env})
    try:
        game.wait_for(b"orlarger")
        status, _ = game.finish()
    except BaseException:
        game.kill()
        raise
    return game.output, status


def reason_in(locale_folder, name, error):
    """errno's reason as the C library gives it in that locale (a locale of the folder's)."""
    return subprocess.run(
        [sys.executable, "-c", "import locale, os, sys; locale.setlocale(locale.LC_ALL, ''); "
         f"sys.stdout.buffer.write(os.strerror({error}).encode(locale.getpreferredencoding()))"],
        env={**os.environ, **UNSET, "LOCPATH": locale_folder, "LANG": name}, capture_output=True, check=True).stdout


def main():
    binary = os.path.realpath(sys.argv[1])
    failures = []
    work = tempfile.mkdtemp()
    try:
        state = os.path.join(work, "state")
        cases = [
            ({"LANG": "C.UTF-8"}, True),
            ({"LANG": "qq_QQ.UTF-8"}, True),  # not installed: the name says it all
            ({"LC_ALL": "qq_QQ.utf8", "LANG": "C"}, True),
            ({"LANG": "C"}, False),
            ({"LANG": "qq_QQ"}, False),  # no character set named, none installed: the C locale's
            ({"LC_CTYPE": "C", "LANG": "C.UTF-8"}, False),
            ({"LANG": "de_DE.ISO-8859-1"}, False),
        ]
        # A locale named without its character set, made here in UTF-8: only loading it tells.
        made = subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", os.path.join(work, "de_DE.UTF-8")],
                              capture_output=True).returncode == 0
        if made:
            os.symlink("de_DE.UTF-8", os.path.join(work, "qq_QQ"))
            cases.append(({"LOCPATH": work, "LANG": "qq_QQ"}, True))
        else:
            print("skipping the locale named without its character set: localedef cannot make de_DE.UTF-8")
        for env, utf8 in cases:
            output, status = too_small_notice(binary, env, state)
            if status != 0:
                failures.append(f"with {env}: F9 ended the game with status {status}")
            if (TIMES in output) != utf8 or (not utf8 and any(byte >= 0x80 for byte in output)):
                failures.append(f"with {env}: the notice is {'not ' if utf8 else ''}in UTF-8")

        # A printer that is a program running: F5 cannot open it, "Text file busy", which in German
        # has umlauts.
        reason = reason_in(work, "de_DE.UTF-8", errno.ETXTBSY) if made else b""
        if made and reason != os.strerror(errno.ETXTBSY).encode():
            printer = os.path.join(work, "printer")
            shutil.copy(shutil.which("sleep"), printer)
            running = subprocess.Popen([printer, "120"])
            game = PtyGame(binary, 80, 25, ["--seed-time", "12:34:56.78", "--printer", printer, "--mute"],
                           env={**UNSET, "XDG_STATE_HOME": state, "LOCPATH": work, "LANG": "de_DE.UTF-8"})
            try:
                game.wait_for(b"CURSORSN=PICK#")
                game.key(b"\x1b[15~")  # F5
                game.wait_for(b"Hitanykey")
                game.key(b"x")
                while game.read(timeout=30.0):
                    pass
                _, wait_status = os.waitpid(game.pid, 0)
            except BaseException:
                game.kill()
                raise
            finally:
                running.kill()
                running.wait()
            said = f"numcross: the printer {printer}: ".encode() + reason
            if said not in game.output:
                failures.append(f"the printer's failure is not said as {said!r}: {game.output[-300:]!r}")
            if os.waitstatus_to_exitcode(wait_status) != 1:
                failures.append(f"the printer's failure ended the game with {os.waitstatus_to_exitcode(wait_status)}")
        else:
            print("skipping the reason in German: no de_DE.UTF-8, or the C library's translations are not installed")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"the terminal's character set follows the locale in {len(cases)} cases")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
