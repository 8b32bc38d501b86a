// SPDX-License-Identifier: MIT
// A shared library loaded by name at run time (dlopen), so that the game builds and runs without
// it, and its functions found by name (dlsym).
//
// The pattern for each library: its source file includes the library's own header wherever it
// is installed (`__has_include`), declares each function it uses itself all the same, in
// `extern "C"` with the header's names, and gives the pointers it keeps the declarations' own
// types (`decltype(&snd_pcm_open)`). Where the header is there, a declaration of ours that
// differs from the real one does not compile; where it is not, ours are all there is, with the
// few types and constants they need beside them in the header's names. Constants the code uses
// are checked against the header's with static_assert. NUMCROSS_WITHOUT_HEADERS builds a file as
// if no header were installed (the test of the declarations does).
#pragma once

#include <initializer_list>
#include <string>

namespace numcross {

class LoadedLibrary {
public:
    // How long a library stays loaded: for the rest of the run (no dlclose), or while this
    // object lives, for a library used once (its pages are given back when it is done).
    enum class Kept { forTheRun, whileUsed };

    // Loads the first of the file names that loads; none: `failure` says why, as dlerror has it.
    explicit LoadedLibrary(std::initializer_list<const char*> names, Kept kept = Kept::forTheRun);
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    const std::string& name() const { return name_; }  // the file name that loaded, or the first tried
    const std::string& failure() const { return failure_; }

    // Finds the function `symbol` and sets `function` to it; false when the library lacks it,
    // and `failure` then names it.
    template <typename Function>
    bool find(const char* symbol, Function*& function) {
        function = reinterpret_cast<Function*>(address(symbol));
        return function != nullptr;
    }

private:
    void* address(const char* symbol);
    void* handle_ = nullptr;
    Kept kept_;
    std::string name_;
    std::string failure_;
};

// Finds a function by the name it is declared with, into the member of that name:
// NUMCROSS_FIND(library, table, snd_pcm_open) sets table.snd_pcm_open.
#define NUMCROSS_FIND(library, table, function) (library).find(#function, (table).function)

}  // namespace numcross
