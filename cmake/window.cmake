# SPDX-License-Identifier: MIT
# The window front end over SDL2: the window, drawn by the renderer in a font that zlib unpacks,
# and SDL2's sound, in a module of the game's own (numcross-sdl.so) that the game loads only when
# the window opens or a tune falls back on SDL's audio. Beside it the sound through ALSA, loaded at
# the first tune without any build dependency, and the pictures written as PNG files (libpng): the
# screenshots and the icon. Without SDL2 the game has its terminal and tunes through ALSA alone;
# without libpng, no screenshots.
find_package(SDL2 CONFIG QUIET)
find_package(PNG QUIET)
set(NUMCROSS_PICTURES ${PNG_FOUND})
if(SDL2_FOUND AND ZLIB_FOUND)
  set(NUMCROSS_SDL ON)
  set(NUMCROSS_SOUND "ALSA, SDL2 ${SDL2_VERSION}")  # what --version says: SDL2 as built against
else()
  set(NUMCROSS_SDL OFF)
  set(NUMCROSS_SOUND "ALSA")
endif()
message(STATUS "window and sound: ${NUMCROSS_SOUND}")

if(NUMCROSS_PICTURES)
  add_library(numcross_png STATIC src/render/png.cpp)
  target_link_libraries(numcross_png PUBLIC numcross_render PRIVATE PNG::PNG)
  add_executable(numcross_write_icon src/render/write_icon.cpp)
  target_link_libraries(numcross_write_icon PRIVATE numcross_png numcross_posix)
  if(BUILD_TESTING)
    add_test(NAME e2e.screenshot COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/screenshot.sh $<TARGET_FILE:numcross>)
    set_tests_properties(e2e.screenshot PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)
  endif()
else()
  message(STATUS "libpng not found: no screenshots")
endif()

# The thread that both tones play on (src/devices/, but native only: the page sounds its own way);
# position independent, as the module links it too.
add_library(numcross_tone_player STATIC src/devices/tone_player.cpp)
set_target_properties(numcross_tone_player PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(numcross_tone_player PUBLIC numcross_core)

add_library(numcross_alsa STATIC src/alsa/alsa_tone.cpp)
target_link_libraries(numcross_alsa PUBLIC numcross_tone_player PRIVATE numcross_loaded)

if(NUMCROSS_SDL)
  # The rest of the program reaches it through src/sdl/front_end.h alone: the window and the
  # sound (numcross_sdl_devices, which the tests link as they are) in the module, and the loader
  # in the program. The module is linked with its own copy of the game's code, position
  # independent for it, and exports its entry alone (cmake/sdl_module.map): nothing of it is bound
  # to the program's symbols or they to its. The wake-up pipe and the pending end, the program's
  # state that it needs, come as functions handed to the entry; no symbol is left for the program
  # to give.
  set_target_properties(numcross_core numcross_render numcross_posix PROPERTIES POSITION_INDEPENDENT_CODE ON)
  add_library(numcross_sdl_devices STATIC src/sdl/sdl_audio.cpp src/sdl/window.cpp)
  set_target_properties(numcross_sdl_devices PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(numcross_sdl_devices PUBLIC numcross_tone_player numcross_render numcross_posix SDL2::SDL2)
  add_library(numcross_sdl MODULE src/sdl/front_end.cpp)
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

if(NUMCROSS_UNIT_TESTS AND (NUMCROSS_PICTURES OR NUMCROSS_SDL))
  add_executable(numcross_window_tests)
  numcross_gtest(numcross_window_tests)
  if(NUMCROSS_PICTURES)
    target_sources(numcross_window_tests PRIVATE tests/window/render_test.cpp)
    target_link_libraries(numcross_window_tests PRIVATE numcross_png numcross_posix PNG::PNG)
  endif()
  if(NUMCROSS_SDL)
    target_sources(numcross_window_tests PRIVATE tests/window/sdl_tone_test.cpp tests/window/window_test.cpp)
    target_link_libraries(numcross_window_tests PRIVATE numcross_sdl_devices)
  endif()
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

# On the desktop: an entry that starts the window, the metainfo of software centres, and the
# icon, drawn by the game's own renderer in the console-data font when the font is there.
if(NUMCROSS_SDL)
  install(FILES data/numcross.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES data/example.numcross.Numcross.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  set(NUMCROSS_ICON_FONT /usr/share/consolefonts/default8x16.psf.gz)
  if(EXISTS ${NUMCROSS_ICON_FONT})
    set(icon ${CMAKE_CURRENT_BINARY_DIR}/icon)
    # Whole dots only: 72 and twice that for screens of double density, and the cells without
    # their ninth column at 64 and 128, the sizes software centres take.
    set(icon_sizes 64 72 128 144)
    set(icon_files)
    foreach(size ${icon_sizes})
      list(APPEND icon_files ${icon}/numcross-${size}.png)
    endforeach()
    add_custom_command(OUTPUT ${icon_files}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${icon}
      COMMAND numcross_write_icon ${icon}/numcross-64.png 64
      COMMAND numcross_write_icon ${icon}/numcross-72.png 72
      COMMAND numcross_write_icon ${icon}/numcross-128.png 128
      COMMAND numcross_write_icon ${icon}/numcross-144.png 144
      DEPENDS numcross_write_icon
      COMMENT "Drawing the icon")
    add_custom_target(numcross_icon ALL DEPENDS ${icon_files})
    foreach(place "64;64x64" "72;72x72" "128;128x128" "144;72x72@2")
      list(GET place 0 size)
      list(GET place 1 folder)
      install(FILES ${icon}/numcross-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${folder}/apps
              RENAME numcross.png)
    endforeach()
    message(STATUS "icon: on")
  else()
    message(STATUS "icon: off (no ${NUMCROSS_ICON_FONT}: install console-data)")
  endif()
  if(BUILD_TESTING)
    find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
    if(DESKTOP_FILE_VALIDATE)
      add_test(NAME desktop.entry COMMAND ${DESKTOP_FILE_VALIDATE} ${CMAKE_SOURCE_DIR}/data/numcross.desktop)
      set_tests_properties(desktop.entry PROPERTIES FAIL_REGULAR_EXPRESSION ".")  # warnings too
    endif()
    find_program(APPSTREAMCLI appstreamcli)
    if(APPSTREAMCLI)
      add_test(NAME desktop.metainfo
        COMMAND ${APPSTREAMCLI} validate --no-net ${CMAKE_SOURCE_DIR}/data/example.numcross.Numcross.metainfo.xml)
    endif()
  endif()
endif()
