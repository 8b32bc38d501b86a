# SPDX-License-Identifier: MIT
# On the desktop: an entry that starts the window, the metainfo of software centres, and the icons,
# drawn by the game's own renderer in the console-data font: PNG files of 16 to 144 dots and a
# scalable SVG. Installed with the window alone, which the entry starts.
# Defines: the target numcross_icon (the icons, where the font is there) and the tests
#          desktop.entry and desktop.metainfo (where their validators are installed).
# Reads:   BUILD_TESTING; the targets numcross_sdl (the window) and numcross_write_icon.
# Needs:   console-data for the icons' font (without it, no icons); desktop-file-utils and
#          appstream for the tests.
if(NOT TARGET numcross_sdl)
  return()
endif()
install(FILES data/numcross.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/example.numcross.Numcross.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(NUMCROSS_ICON_FONT /usr/share/consolefonts/default8x16.psf.gz)
if(TARGET numcross_write_icon AND EXISTS ${NUMCROSS_ICON_FONT})
  set(icon ${CMAKE_CURRENT_BINARY_DIR}/icon)
  # Whole dots only: one to three cells at 16, 32 and 48 and one on a black square at 24; the
  # cells without their ninth column at 64 and 128, the sizes software centres take; 72 and
  # twice that for screens of double density; the cells of 64 as an SVG for any other.
  set(icon_places 16=16x16 24=24x24 32=32x32 48=48x48 64=64x64 72=72x72 128=128x128 144=72x72@2)
  set(icon_files ${icon}/numcross.svg)
  set(icon_commands COMMAND numcross_write_icon ${icon}/numcross.svg)
  foreach(place ${icon_places})
    string(REGEX REPLACE "=.*" "" size ${place})
    list(APPEND icon_files ${icon}/numcross-${size}.png)
    list(APPEND icon_commands COMMAND numcross_write_icon ${icon}/numcross-${size}.png ${size})
  endforeach()
  add_custom_command(OUTPUT ${icon_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon}
    ${icon_commands}
    DEPENDS numcross_write_icon
    COMMENT "Drawing the icons")
  add_custom_target(numcross_icon ALL DEPENDS ${icon_files})
  foreach(place ${icon_places})  # size=folder
    string(REGEX REPLACE "=.*" "" size ${place})
    string(REGEX REPLACE ".*=" "" folder ${place})
    install(FILES ${icon}/numcross-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${folder}/apps
            RENAME numcross.png)
  endforeach()
  install(FILES ${icon}/numcross.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  message(STATUS "icon: on")
else()
  message(STATUS "icon: off (no libpng, or no ${NUMCROSS_ICON_FONT}: install console-data)")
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
