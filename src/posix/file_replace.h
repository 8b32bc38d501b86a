// SPDX-License-Identifier: MIT
// A whole file written so that a failure never removes or damages what was named.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace numcross {

struct FileWriteError : std::runtime_error {
    using std::runtime_error::runtime_error;  // the reason alone, without the path
};

// How a path is taken: as a user names a file to write (followed through its symbolic links, and
// written into where it leads to a device), or as a name in a folder of the program's own, which
// is replaced itself, whatever it is, and never leads anywhere else.
enum class PathTaken { followed, asItsOwnName };

// Puts the bytes where the path names. Followed, a regular file (or a new one), found through any
// symbolic links, is replaced whole: the bytes go to a temporary file beside it with its mode, are synced,
// and only then renamed over it, so a failure leaves it as it was. Anything else (a device, a
// FIFO, a link to a descriptor) is written straight into, never removed. A reader that has gone
// is an error here, not a SIGPIPE. As its own name, the path becomes a new regular file in the same
// way, by a rename over the name itself: a link is replaced, not followed (what it led to is left
// alone), and a device is never written into.
void replaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes,
                         PathTaken taken = PathTaken::followed);

}  // namespace numcross
