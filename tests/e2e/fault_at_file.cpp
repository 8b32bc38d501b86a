// SPDX-License-Identifier: MIT
// Preloaded into the game by a test: once the file that NUMCROSS_FAULT_AT names exists, the next
// allocation says so on standard error and then faults, as a fault of the game's own would: it
// reads past the end of a heap block (which the sanitizers report) and then writes through a null
// pointer (which any build dies of); or, with NUMCROSS_FAULT=stack, runs out of stack.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

bool faulted = false;

// Deeper than any stack: the depth is a value the compiler cannot see, so the calls stay calls.
volatile long depthWanted = 1L << 40;
long deeper(long depth) {
    volatile char frame[256];
    frame[0] = static_cast<char>(depth);
    if (depth < depthWanted) return deeper(depth + 1) + frame[0];
    return frame[0];
}

[[noreturn]] void fault() {
    const char said[] = "fault_at_file: a fault on purpose\n";
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, said, sizeof said - 1);
    const char* kind = std::getenv("NUMCROSS_FAULT");
    if (kind != nullptr && std::strcmp(kind, "stack") == 0) deeper(0);
    volatile std::size_t past = 8;
    char* block = static_cast<char*>(std::calloc(past, 1));
    [[maybe_unused]] volatile char beyond = block[past];
    std::free(block);
    volatile std::uintptr_t nowhere = 0;  // a value the compiler cannot see
    *reinterpret_cast<volatile int*>(nowhere) = 1;
    std::abort();  // never reached
}

void* allocate(std::size_t size) {
    static const char* trigger = std::getenv("NUMCROSS_FAULT_AT");
    if (!faulted && trigger != nullptr && access(trigger, F_OK) == 0) {
        faulted = true;
        fault();
    }
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

}  // namespace

#include "replaced_new.h"
