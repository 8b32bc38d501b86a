# SPDX-License-Identifier: MIT
# The POSIX services of the front ends: the clock, and natively the wake-up pipe, the font file, the printer
# file, the standard error capture, the signals that end the game and the safe replacement of a
# file (screenshots). The page has the clock only.
add_library(numcross_posix STATIC src/posix/clock.cpp)
if(NOT EMSCRIPTEN)
  target_sources(numcross_posix PRIVATE
    src/posix/file_replace.cpp src/posix/font_file.cpp src/posix/kept_files.cpp src/posix/printer_file.cpp src/posix/signals.cpp src/posix/stderr_capture.cpp
    src/posix/wakeup.cpp)
endif()
target_link_libraries(numcross_posix PUBLIC numcross_core)
