// SPDX-License-Identifier: MIT
// Preloaded into the game by a test: once the file that NUMCROSS_FAIL_ALLOCATION names exists,
// the next allocation fails once, as it would when memory runs out (or, with
// NUMCROSS_FAILURE=runtime_error, throws what no part of the game expects).
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

bool failed = false;

void* allocate(std::size_t size) {
    static const char* trigger = std::getenv("NUMCROSS_FAIL_ALLOCATION");
    if (!failed && trigger != nullptr && access(trigger, F_OK) == 0) {
        failed = true;
        const char* kind = std::getenv("NUMCROSS_FAILURE");
        if (kind != nullptr && std::strcmp(kind, "runtime_error") == 0)
            throw std::runtime_error("a failure on purpose");
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

}  // namespace

#include "replaced_new.h"
