# SPDX-License-Identifier: MIT
# The game over the device interfaces, from the shared plain types up to the running order, and
# the renderer that turns its cell buffer into pixels: no code of an OS, so the native build, the
# web page, the tests and the benchmarks all build on it. Included by CMakeLists.txt for both.
# Defines: numcross_core and numcross_render (with its property NUMCROSS_FONT_GZIP).
# Reads:   EMSCRIPTEN.
# Needs:   zlib1g-dev natively, for gzipped fonts (without it the renderer reads plain PSF only);
#          libz.so.1 at run time, loaded at the first gzipped font.
add_library(numcross_core STATIC
  src/base/cp437.cpp src/base/end_request.cpp src/base/quoted.cpp src/base/reasons.cpp src/base/screen.cpp src/base/time_of_day.cpp
  src/devices/escape_folder.cpp src/devices/headless.cpp src/devices/keeper.cpp src/devices/page_keys.cpp
  src/devices/replay.cpp src/devices/solved.cpp src/devices/square_wave.cpp
  src/console/console.cpp src/console/events.cpp src/console/random.cpp src/console/text.cpp
  src/console/text_screen.cpp src/console/tune.cpp
  src/game/kept.cpp src/game/message_line.cpp
  src/puzzle/board.cpp src/puzzle/daily.cpp src/puzzle/extract.cpp src/puzzle/starter.cpp
  src/numberlist/panel.cpp src/numberlist/slots.cpp
  src/play/command_loop.cpp src/play/list_cursor.cpp src/play/pick.cpp src/play/place.cpp src/play/pointer.cpp
  src/output/printout.cpp src/output/solution.cpp
  src/shell/program.cpp src/shell/resume.cpp)
target_include_directories(numcross_core PUBLIC ${CMAKE_SOURCE_DIR}/src)

# The cell buffer as an RGBA picture: the font, the palette, the blink, the icon. The font file is read
# gzipped where zlib is there; the page is handed its font unpacked.
add_library(numcross_render STATIC
  src/render/blink.cpp src/render/font.cpp src/render/icon.cpp src/render/picture.cpp src/render/renderer.cpp)
target_link_libraries(numcross_render PUBLIC numcross_core)
if(NOT EMSCRIPTEN)
  find_package(ZLIB QUIET)
endif()
# NUMCROSS_FONT_GZIP on the target says to the files of the front ends whether it reads gzip.
# zlib is loaded by name at the first packed font (numcross_loaded): its header alone is needed.
if(ZLIB_FOUND)
  target_include_directories(numcross_render PRIVATE ${ZLIB_INCLUDE_DIRS})
  target_link_libraries(numcross_render PRIVATE numcross_loaded)
  set_target_properties(numcross_render PROPERTIES NUMCROSS_FONT_GZIP ON)
else()
  target_compile_definitions(numcross_render PRIVATE NUMCROSS_FONT_GZIP=0)
  set_target_properties(numcross_render PROPERTIES NUMCROSS_FONT_GZIP OFF)
endif()
