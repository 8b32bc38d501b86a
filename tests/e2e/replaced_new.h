// SPDX-License-Identifier: MIT
// The global operators new and delete of a library that a test preloads into the game: each goes
// through `allocate(size)`, which the library defines before it includes this, and `free`.
#pragma once

#include <cstdlib>
#include <new>

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
