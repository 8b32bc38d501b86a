// SPDX-License-Identifier: MIT
// Loads numcross-sdl.so, the window and the SDL2 sound, when the program first needs them. Part
// of the program, not of the module: nothing here links SDL2.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/end_request.h"
#include "config.h"
#include "posix/wakeup.h"
#include "sdl/sdl_module.h"

namespace numcross {

namespace {

constexpr const char* moduleName = "numcross-sdl.so";

// The folder of the running program, with its slash; empty when /proc cannot say.
std::string programFolder() {
    std::vector<char> path(4096);
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return {};
    std::string program(path.data(), static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1);
}

// Where the module may be, in the order it is looked for: beside the program, as in a build
// folder, then where it is installed, found from the program's own folder (NUMCROSS_SDL_MODULE_PATH
// is that path, relative to the folder of installed programs).
std::vector<std::string> places() {
    const char* asked = std::getenv("NUMCROSS_SDL_MODULE");
    if (asked != nullptr && *asked != '\0') return {asked};
    std::string folder = programFolder();
    if (folder.empty()) return {};
    return {folder + moduleName, folder + NUMCROSS_SDL_MODULE_PATH};
}

const SdlFrontEnd* load(std::string& failure) {
    std::vector<std::string> candidates = places();
    for (const std::string& path : candidates) {
        if (access(path.c_str(), F_OK) != 0 && candidates.size() > 1) continue;
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);  // kept loaded to the end
        if (module == nullptr) {
            const char* why = dlerror();
            failure = "cannot load SDL2 (" + std::string(why ? why : path) + ")";
            return nullptr;
        }
        using Entry = decltype(&numcross_sdl_front_end);
        auto entry = reinterpret_cast<Entry>(dlsym(module, "numcross_sdl_front_end"));
        static constexpr SdlHost host{&wakeup::fd, &wakeup::drain, &endRequested};
        const SdlFrontEnd* frontEnd = entry ? entry(NUMCROSS_VERSION, &host) : nullptr;
        if (frontEnd == nullptr) failure = "cannot load SDL2 (" + path + " is not of numcross " NUMCROSS_VERSION ")";
        return frontEnd;
    }
    failure = std::string("cannot load SDL2 (") + moduleName + " is not installed beside numcross)";
    return nullptr;
}

}  // namespace

const SdlFrontEnd& loadSdl() {
    static std::string failure;
    static const SdlFrontEnd* const loaded = load(failure);  // once, whichever thread asks first
    if (loaded == nullptr) throw SdlUnavailable(failure);
    return *loaded;
}

}  // namespace numcross
