// Preloaded into the game by a test: the process is killed at the rename that
// NUMCROSS_CRASH_AT_RENAME counts to (1 the first), as a crash or a power cut would stop it
// after a file is written and before it takes its name.
#include <dlfcn.h>
#include <signal.h>

#include <cstdlib>

extern "C" int rename(const char* from, const char* to) {
    static int calls = 0;
    const char* at = std::getenv("NUMCROSS_CRASH_AT_RENAME");
    if (at != nullptr && ++calls == std::atoi(at)) raise(SIGKILL);
    using Rename = int (*)(const char*, const char*);
    static Rename real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}
