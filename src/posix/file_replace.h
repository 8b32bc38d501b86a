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

// Puts the bytes where the path names. A regular file (or a new one), found through any symbolic
// links, is replaced whole: the bytes go to a temporary file beside it with its mode, are synced,
// and only then renamed over it, so a failure leaves it as it was. Anything else (a device, a
// FIFO, a link to a descriptor) is written straight into, never removed. A reader that has gone
// is an error here, not a SIGPIPE.
void replaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace numcross
