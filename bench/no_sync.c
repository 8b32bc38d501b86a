// SPDX-License-Identifier: MIT
// Preloaded into the game by answer-latency.py --without-syncs: the syncs return at once, so that
// what the disk costs an answer can be seen beside the same build.
int fsync(int fd) {
    (void)fd;
    return 0;
}
int fdatasync(int fd) {
    (void)fd;
    return 0;
}
