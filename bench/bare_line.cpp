// SPDX-License-Identifier: MIT
// The floor of a C++ program's start: one line printed through iostream, with the shared C++
// library, and nothing else; spawn_times measures the game's start beside it.
#include <iostream>

int main() {
    std::cout << "numcross 1.0.0\n";
    return 0;
}
