# SPDX-License-Identifier: MIT
# The window front end over SDL2: the window, drawn by the renderer in the console font, and SDL2's
# sound, in a module of the game's own (numcross-sdl.so) that the game loads only when the window
# opens or a tune falls back on SDL's audio. Without SDL2 the game has its terminal and tunes
# through ALSA alone.
# Defines: where SDL2 is found and the renderer reads gzipped fonts, numcross_sdl_devices (the
#          window and the sound, which the tests link as they are), the module numcross_sdl, the
#          program's loader of it numcross_sdl_loader, and their tests; the variables NUMCROSS_SDL
#          (ON or OFF, for config.h) and NUMCROSS_SOUND (what --version says of the sound).
# Reads:   NUMCROSS_GENERATED (config.h's folder), NUMCROSS_UNIT_TESTS and BUILD_TESTING; the
#          targets numcross_render (its property NUMCROSS_FONT_GZIP), numcross_tone_player and
#          numcross_posix.
# Needs:   libsdl2-dev, and zlib1g-dev for the renderer's gzip.
find_package(SDL2 CONFIG QUIET)
get_target_property(font_gzip numcross_render NUMCROSS_FONT_GZIP)
if(SDL2_FOUND AND font_gzip)
  set(NUMCROSS_SDL ON)
  set(NUMCROSS_SOUND "ALSA, SDL2 ${SDL2_VERSION}")  # what --version says: SDL2 as built against
else()
  set(NUMCROSS_SDL OFF)
  set(NUMCROSS_SOUND "ALSA")
endif()
message(STATUS "window and sound: ${NUMCROSS_SOUND}")

if(NUMCROSS_SDL)
  # The rest of the program reaches it through src/sdl/sdl_module.h alone: the window and the
  # sound (numcross_sdl_devices, which the tests link as they are) in the module, and the loader
  # in the program. The module is linked with its own copy of the game's code, position
  # independent for it, and exports its entry alone (cmake/sdl_module.map): nothing of it is bound
  # to the program's symbols or they to its. The wake-up pipe and the pending end, the program's
  # state that it needs, come as functions handed to the entry; no symbol is left for the program
  # to give.
  set_target_properties(numcross_core numcross_render numcross_posix PROPERTIES POSITION_INDEPENDENT_CODE ON)
  add_library(numcross_sdl_devices STATIC src/sdl/sdl_audio.cpp src/sdl/window.cpp src/sdl/x11.cpp
              src/sdl/opening_watch.cpp)
  set_target_properties(numcross_sdl_devices PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(numcross_sdl_devices PUBLIC numcross_tone_player numcross_render numcross_posix SDL2::SDL2)
  add_library(numcross_sdl MODULE src/sdl/sdl_module.cpp)
  target_include_directories(numcross_sdl PRIVATE ${NUMCROSS_GENERATED})
  target_link_libraries(numcross_sdl PRIVATE numcross_sdl_devices)
  target_link_options(numcross_sdl PRIVATE "LINKER:--version-script=${CMAKE_SOURCE_DIR}/cmake/sdl_module.map"
                      "LINKER:--no-undefined")
  set_target_properties(numcross_sdl PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/sdl_module.map)
  # Beside the program in the build folder; installed in a folder of the game's own, which the
  # program finds from its own folder.
  set_target_properties(numcross_sdl PROPERTIES PREFIX "" OUTPUT_NAME numcross-sdl
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  install(TARGETS numcross_sdl LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/numcross)
  file(RELATIVE_PATH NUMCROSS_SDL_MODULE_PATH ${CMAKE_INSTALL_FULL_BINDIR}
       ${CMAKE_INSTALL_FULL_LIBDIR}/numcross/numcross-sdl.so)
  add_library(numcross_sdl_loader STATIC src/sdl/load.cpp)
  target_include_directories(numcross_sdl_loader PRIVATE ${NUMCROSS_GENERATED})
  target_compile_definitions(numcross_sdl_loader PRIVATE NUMCROSS_SDL_MODULE_PATH="${NUMCROSS_SDL_MODULE_PATH}")
  target_link_libraries(numcross_sdl_loader PUBLIC numcross_render PRIVATE numcross_posix ${CMAKE_DL_LIBS})
endif()

if(NUMCROSS_UNIT_TESTS AND NUMCROSS_SDL)
  add_executable(numcross_window_tests tests/sdl/sdl_tone_test.cpp tests/sdl/window_test.cpp)
  numcross_gtest(numcross_window_tests)
  target_link_libraries(numcross_window_tests PRIVATE numcross_sdl_devices)
endif()

if(BUILD_TESTING AND NUMCROSS_SDL)
  add_test(NAME e2e.sound COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/sound.sh $<TARGET_FILE:numcross>)
  set_tests_properties(e2e.sound PROPERTIES TIMEOUT 90)
  # The libraries of the sound and the window loaded when needed, and their absence.
  add_test(NAME e2e.libraries COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/libraries.sh $<TARGET_FILE:numcross>)
  set_tests_properties(e2e.libraries PROPERTIES TIMEOUT 90)
  # The window under Xvfb, read back from the X screen; skipped without the X tools.
  add_test(NAME e2e.window
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/window.sh $<TARGET_FILE:numcross>
            ${CMAKE_SOURCE_DIR}/tests/fixtures/printout-12.34.56.78.prn)
  set_tests_properties(e2e.window PROPERTIES TIMEOUT 90 SKIP_RETURN_CODE 77
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/e2e/lsan.supp:print_suppressions=0")
  # No display to open a window on, and an X server that goes away under the game.
  add_test(NAME e2e.display COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/display.sh $<TARGET_FILE:numcross>)
  set_tests_properties(e2e.display PROPERTIES TIMEOUT 90 SKIP_RETURN_CODE 77
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/e2e/lsan.supp:print_suppressions=0")
  # A whole game in the window, read back from the cells the game writes for tests.
  add_test(NAME e2e.whole_game.window
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/e2e/whole_game.py --window $<TARGET_FILE:numcross> 14:15:16.17 2)
  set_tests_properties(e2e.whole_game.window PROPERTIES TIMEOUT 300 COST 135 SKIP_RETURN_CODE 77
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/e2e/lsan.supp:print_suppressions=0")
  # The same game played by clicks of xdotool and the A and D keys.
  add_test(NAME e2e.whole_game.window.clicks
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/e2e/whole_game.py --window --clicks $<TARGET_FILE:numcross> 14:15:16.17 1)
  set_tests_properties(e2e.whole_game.window.clicks PROPERTIES TIMEOUT 300 COST 150 SKIP_RETURN_CODE 77
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/e2e/lsan.supp:print_suppressions=0")
endif()

