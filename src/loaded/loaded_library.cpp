// SPDX-License-Identifier: MIT
#include "loaded/loaded_library.h"

#include <dlfcn.h>

namespace numcross {

// Tries each file name in turn with dlopen and stops at the first that loads; address then looks
// functions up through that handle, which the destructor closes only for Kept::whileUsed.
LoadedLibrary::LoadedLibrary(std::initializer_list<const char*> names, Kept kept) : kept_(kept) {
    for (const char* name : names) {
        if (name_.empty()) name_ = name;
        handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle_ != nullptr) {
            name_ = name;
            failure_.clear();
            return;
        }
        // Only the first error is kept, matching name_, which stays the first name tried when none
        // loads.
        if (failure_.empty()) {
            const char* error = dlerror();
            failure_ = error != nullptr ? error : name;
        }
    }
}

LoadedLibrary::~LoadedLibrary() {
    if (handle_ != nullptr && kept_ == Kept::whileUsed) dlclose(handle_);
}

void* LoadedLibrary::address(const char* symbol) {
    if (handle_ == nullptr) return nullptr;
    void* found = dlsym(handle_, symbol);
    if (found == nullptr) failure_ = name_ + " lacks " + symbol;
    return found;
}

}  // namespace numcross
