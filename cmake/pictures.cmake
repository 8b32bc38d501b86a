# SPDX-License-Identifier: MIT
# Pictures written as PNG files: the screenshots and the icons. libpng is loaded by name at the
# first picture, as libasound is at the first tune: its header alone is needed to build.
# Defines: numcross_png (a picture's PNG bytes), numcross_write_icon (the tool that draws the icons
#          at build time) and the test e2e.screenshot, where libpng is found; nothing otherwise.
# Reads:   BUILD_TESTING.
# Needs:   libpng-dev (without it, no screenshots and no icons); libpng16-16 at run time.
find_package(PNG QUIET)
if(NOT PNG_FOUND)
  message(STATUS "libpng not found: no screenshots")
  return()
endif()
add_library(numcross_png STATIC src/render/png.cpp)
target_include_directories(numcross_png PRIVATE ${PNG_INCLUDE_DIRS})
target_compile_definitions(numcross_png PRIVATE ${PNG_DEFINITIONS})
target_link_libraries(numcross_png PUBLIC numcross_render PRIVATE numcross_loaded)
add_executable(numcross_write_icon src/render/write_icon.cpp)
target_compile_definitions(numcross_write_icon PRIVATE NUMCROSS_ICON_PNG=1)
target_link_libraries(numcross_write_icon PRIVATE numcross_png numcross_posix)
if(BUILD_TESTING)
  add_test(NAME e2e.screenshot COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/screenshot.sh $<TARGET_FILE:numcross>)
  set_tests_properties(e2e.screenshot PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)
endif()
