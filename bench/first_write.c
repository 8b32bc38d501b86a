// SPDX-License-Identifier: MIT
// Preloaded into a game by first-write.sh: the time from the program's start (this library's
// constructor, once every library is loaded) to the end of the first write of a whole screen
// (more than 1,000 bytes to standard output), in nanoseconds, appended to $FIRST_WRITE_TIMES.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static struct timespec started;
static int written;

__attribute__((constructor)) static void start(void) { clock_gettime(CLOCK_MONOTONIC, &started); }

ssize_t write(int fd, const void* bytes, size_t count) {
    static ssize_t (*real)(int, const void*, size_t);
    if (!real) real = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    ssize_t result = real(fd, bytes, count);
    const char* times = getenv("FIRST_WRITE_TIMES");
    if (fd == STDOUT_FILENO && count > 1000 && !written && times) {
        written = 1;
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        char line[32];
        int length = snprintf(line, sizeof line, "%lld\n",
                              (long long)(now.tv_sec - started.tv_sec) * 1000000000LL + (now.tv_nsec - started.tv_nsec));
        int out = open(times, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (out >= 0) {
            real(out, line, (size_t)length);
            close(out);
        }
    }
    return result;
}
