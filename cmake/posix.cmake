# SPDX-License-Identifier: MIT
# The POSIX services of the front ends: the clock, and natively the wake-up pipe, the font file, the printer
# file, the standard error capture, the signals that end the game and the safe replacement of a
# file (screenshots). The page has the clock only.
# Defines: numcross_posix and natively numcross_loaded (the libraries loaded by name at run time,
#          ALSA, cairo, libpng and zlib: found with dlopen and dlsym, their functions
#          typed from their headers where those are installed).
# Reads:   EMSCRIPTEN; natively the target numcross_render (the font file's reader).
# Needs:   no package beyond the C library.
if(NOT EMSCRIPTEN)
  add_library(numcross_loaded STATIC src/loaded/loaded_library.cpp)
  set_target_properties(numcross_loaded PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(numcross_loaded PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(numcross_loaded PRIVATE ${CMAKE_DL_LIBS})
endif()

add_library(numcross_posix STATIC src/posix/clock.cpp src/posix/font_file.cpp)  # the font: the page's icon tool's too
if(NOT EMSCRIPTEN)
  target_sources(numcross_posix PRIVATE
    src/posix/file_replace.cpp src/posix/kept_files.cpp src/posix/printer_file.cpp src/posix/printout_sheet.cpp
    src/posix/sheet_pdf.cpp src/posix/signals.cpp src/posix/stderr_capture.cpp src/posix/wakeup.cpp)
endif()
target_link_libraries(numcross_posix PUBLIC numcross_core)
if(NOT EMSCRIPTEN)
  # The font file hands its bytes to the renderer's font.
  target_link_libraries(numcross_posix PRIVATE numcross_loaded numcross_render)
endif()
