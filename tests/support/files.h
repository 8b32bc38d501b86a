// SPDX-License-Identifier: MIT
// Files for the tests that write real ones: a temporary folder of their own that goes with them
// (the one way a test makes one), a file read or written whole, and the printout of the example time.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace numcross::testing {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline const std::string& printoutAtExampleTime() {
    static const std::string bytes = readFile(std::string(NUMCROSS_FIXTURES) + "/printout-12.34.56.78.prn");
    return bytes;
}

struct TempDir {
    std::string path;
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "numcross-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

}  // namespace numcross::testing
