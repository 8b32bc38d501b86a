#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Where --screenshot writes: a file, new or old, replaced whole with its mode and through its
# links; a pipe written straight into. A write that fails (a device that takes nothing, a FIFO
# whose reader has gone, a full file system) leaves what was named as it was and says why in one
# line, status 1. And the fonts --font refuses, in one line with status 2. Every device, FIFO and
# file system here is made in the test's own folder; the full one is mounted in a private mount
# namespace that goes with the test.
source "$(dirname "$0")/lib.sh"
cd "$work"
unset DISPLAY WAYLAND_DISPLAY
skipped=()

shot() {  # destination [more options]: leaves status, out and err
    status=0
    timeout 20 "$binary" --screenshot "$@" --seed-time 12:34:56.78 </dev/null >out 2>err || status=$?
}
# The run failed with status 1 and said so in one line naming the destination and the reason.
failed_saying() {  # destination, reason
    test "$status" = 1 && test "$(wc -l <err)" = 1 && grep -qF "numcross: cannot write the screenshot $1: $2" err
}
said() { echo "status $status: $(head -c 300 err)"; }
no_temporary_files() { ! find "$work" -name '*.tmp' | grep -q .; }

# ---- What is written ----

umask 027
shot ref.png
expect "a new picture: status 0 ($(said))" test "$status" = 0
expect "it is a PNG" test "$(head -c 8 ref.png | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a
expect "a new file has the mode 0666 less the umask ($(stat -c %a ref.png))" test "$(stat -c %a ref.png)" = 640
umask 022

printf 'an old picture' >old.png
chmod 604 old.png
shot old.png
expect "an old picture is replaced ($(said))" cmp -s old.png ref.png
expect "and keeps its mode ($(stat -c %a old.png))" test "$(stat -c %a old.png)" = 604

mkdir pictures
printf 'an old picture' >pictures/target.png
ln -s pictures/target.png link.png
ln -s pictures/new.png dangling.png
shot link.png
expect "a link stays a link" test -L link.png
expect "and its target is the picture ($(said))" cmp -s pictures/target.png ref.png
shot dangling.png
expect "a link to no file yet stays a link" test -L dangling.png
expect "and its target is made ($(said))" cmp -s pictures/new.png ref.png

status=0
"$binary" --screenshot /dev/stdout --seed-time 12:34:56.78 </dev/null 2>err | cat >piped.png || status=$?
expect "to a pipe through /dev/stdout ($(said))" cmp -s piped.png ref.png
expect "no temporary file is left" no_temporary_files

# ---- What a failure leaves alone ----

if [ "$(id -u)" = 0 ]; then
    mknod full c 1 7  # the full device's numbers: every write fails with ENOSPC
    before=$(stat -c '%F %t,%T %a' full)
    shot full
    expect "a device that is full: one line, status 1 ($(said))" failed_saying full "No space left on device"
    expect "the device is still there, as it was" test "$(stat -c '%F %t,%T %a' full 2>&1)" = "$before"
else
    skipped+=("a device made with mknod needs root")
fi

mkfifo fifo
ln -s fifo fifo.png
shot fifo.png
expect "a FIFO that nobody reads: one line, status 1 ($(said))" failed_saying fifo.png "nothing reads from it"
# A reader with a pipe of one page takes the first bytes and goes: the rest meets a closed pipe.
python3 - fifo ready <<'READER' &
import fcntl, os, select, sys
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NONBLOCK)
fcntl.fcntl(fd, 1031, 4096)  # F_SETPIPE_SZ
open(sys.argv[2], "w").close()
select.select([fd], [], [], 20)
os.close(fd)
READER
reader=$!
for _ in $(seq 100); do [ -e ready ] && break; sleep 0.05; done
shot fifo.png
wait "$reader"
expect "a FIFO whose reader goes: one line, status 1, no SIGPIPE ($(said))" failed_saying fifo.png "its reader has gone"
expect "the link is still there" test -L fifo.png
expect "and the FIFO" test -p fifo

# A full file system of its own, in a mount namespace of its own: the old picture stays whole.
head -c 4000 /dev/urandom >old-picture  # smaller than the new one: rewritten in place, it would not fit
cat >full-disk.sh <<FULL
set -e
mkdir -p '$work/disk'
mount -t tmpfs -o size=64k tmpfs '$work/disk'
cp '$work/old-picture' '$work/disk/old.png'
head -c 1000000 /dev/zero >'$work/disk/filler' 2>/dev/null || true
status=0
timeout 20 '$binary' --screenshot '$work/disk/old.png' --seed-time 12:34:56.78 </dev/null >'$work/out' 2>'$work/err' || status=\$?
echo \$status >'$work/disk-status'
cmp -s '$work/disk/old.png' '$work/old-picture' && echo same >'$work/disk-old'
ls -A '$work/disk' >'$work/disk-files'
FULL
if unshare -rm true 2>/dev/null; then
    unshare -rm bash full-disk.sh
    status=$(cat disk-status)
    expect "a full disk: one line, status 1 ($(said))" failed_saying "$work/disk/old.png" "No space left on device"
    expect "the old picture is still there, unchanged" test "$(cat disk-old 2>/dev/null)" = same
    expect "and nothing else is left beside it ($(tr '\n' ' ' <disk-files))" \
        test "$(tr '\n' ' ' <disk-files)" = "filler old.png "
else
    skipped+=("unshare cannot make a private mount namespace here")
fi

shot "$work/no-such-folder/shot.png"
expect "a folder that is not there: one line, status 1 ($(said))" \
    failed_saying "$work/no-such-folder/shot.png" "cannot make a temporary file beside it: No such file or directory"
expect "no temporary file is left after the failures" no_temporary_files

# ---- Fonts that are refused ----

mkdir folder
for font in folder /dev/zero fifo; do
    shot refused.png --font "$font"
    expect "--font $font: status 2 ($(said))" test "$status" = 2
    expect "--font $font: one line naming it" test "$(wc -l <err)" = 1 -a -n "$(grep -F "$font" err)"
    expect "--font $font: no picture" test ! -e refused.png
done

if [ ${#skipped[@]} -gt 0 ]; then
    printf 'skipped: %s\n' "${skipped[@]}"
    [ "$failures" -gt 0 ] || exit 77
fi
finish
