// SPDX-License-Identifier: MIT
// --screenshot in a build without libpng: there is nothing to write the picture with.
#include <cstdio>

#include "app/screenshot.h"

namespace numcross {

int writeScreenshot(const Options&) {
    std::fputs("numcross: --screenshot: this numcross was built without the screen renderer (it needs libpng)\n",
               stderr);
    return 2;
}

}  // namespace numcross
