# SPDX-License-Identifier: MIT
# The game in a web page: the core, the renderer and the browser's devices compiled to WebAssembly
# with the emscripten that Debian ships (none of its ports), and the page around them.
# Defines: numcross_web (the page's program), numcross_web_icon, numcross_page (the whole site).
# Reads:   NUMCROSS_SITE, NUMCROSS_CONSOLE_FONT, NUMCROSS_FONT_LICENCE, NUMCROSS_GPL2 (cache
#          entries, set below to Debian's places).
# Needs:   emscripten, node-acorn, nodejs and console-data.
set(NUMCROSS_CONSOLE_FONT /usr/share/consolefonts/default8x16.psf.gz CACHE FILEPATH
    "The code page 437 screen font of console-data, packed into the page at build time")
set(NUMCROSS_FONT_LICENCE /usr/share/doc/console-data/copyright CACHE FILEPATH "The font's copyright file")
set(NUMCROSS_GPL2 /usr/share/common-licenses/GPL-2 CACHE FILEPATH "The licence that the font's copyright file names")
# The site's files go to a folder of their own (make web: the build in build/web-tree/, the site in
# build-web/), so that the site folder holds nothing else to host.
set(NUMCROSS_SITE ${CMAKE_BINARY_DIR} CACHE PATH "Where the page's files are put")
if(NOT EXISTS ${NUMCROSS_CONSOLE_FONT})
  message(FATAL_ERROR "${NUMCROSS_CONSOLE_FONT} is missing: install the console-data package")
endif()

# The browser's devices and the page's main, on the core, the renderer and the clock.
add_executable(numcross_web src/web/web_main.cpp src/web/browser.cpp src/web/page_keeper.cpp)
target_link_libraries(numcross_web PRIVATE numcross_render numcross_posix numcross_core)
set_target_properties(numcross_web PROPERTIES OUTPUT_NAME numcross SUFFIX .js RUNTIME_OUTPUT_DIRECTORY
                                              ${NUMCROSS_SITE})
target_link_options(numcross_web PRIVATE
  --js-library ${CMAKE_SOURCE_DIR}/src/web/library.js
  -sASYNCIFY -sASYNCIFY_IMPORTS=[numcross_page_wait] -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE -sEXPORT_NAME=createNumcross -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=[] -sINCOMING_MODULE_JS_API=[print,printErr,locateFile])

set_property(TARGET numcross_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/web/library.js)

# The page and its behaviour (the tests bring their hook on it, test_hook.js, themselves), the
# game's licence, the font and the font's licence beside the program. The licences end in .txt,
# which every server gives as text.
set(PAGE_FILES index.html a11y.js audio.js canvas.js keys.js kept.js magnifier.js offline.js page.js numcross.css manifest.webmanifest)
set(PAGE_OUTPUTS)
foreach(file ${PAGE_FILES})
  add_custom_command(OUTPUT ${NUMCROSS_SITE}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/web/${file} ${NUMCROSS_SITE}/${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/src/web/${file})
  list(APPEND PAGE_OUTPUTS ${NUMCROSS_SITE}/${file})
endforeach()
add_custom_command(OUTPUT ${NUMCROSS_SITE}/default8x16.psf
  COMMAND sh -c "gzip -dc \"$1\" > \"$2\"" sh ${NUMCROSS_CONSOLE_FONT} ${NUMCROSS_SITE}/default8x16.psf
  DEPENDS ${NUMCROSS_CONSOLE_FONT} VERBATIM)
add_custom_command(OUTPUT ${NUMCROSS_SITE}/default8x16.psf.copyright.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${NUMCROSS_FONT_LICENCE} ${NUMCROSS_SITE}/default8x16.psf.copyright.txt
  DEPENDS ${NUMCROSS_FONT_LICENCE})
add_custom_command(OUTPUT ${NUMCROSS_SITE}/GPL-2.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${NUMCROSS_GPL2} ${NUMCROSS_SITE}/GPL-2.txt
  DEPENDS ${NUMCROSS_GPL2})
add_custom_command(OUTPUT ${NUMCROSS_SITE}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${NUMCROSS_SITE}/LICENSE.txt
  DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)

# The icons of an installed page, drawn by the game's own renderer: the icon tool of the native
# build (src/render/write_icon.cpp), built here without PNG and run under node, draws the dots;
# node makes the PNG.
find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
add_executable(numcross_web_icon src/render/write_icon.cpp)
target_link_libraries(numcross_web_icon PRIVATE numcross_render numcross_posix numcross_core)
set_target_properties(numcross_web_icon PROPERTIES SUFFIX .js)
target_link_options(numcross_web_icon PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
set(ICON_OUTPUTS)
foreach(size 192 512)
  add_custom_command(OUTPUT ${NUMCROSS_SITE}/icon-${size}.png
    COMMAND ${NODE_EXECUTABLE} $<TARGET_FILE:numcross_web_icon> --font ${NUMCROSS_SITE}/default8x16.psf
            ${CMAKE_CURRENT_BINARY_DIR}/icon-${size}.rgba ${size}
    COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/src/web/site_files.mjs png ${CMAKE_CURRENT_BINARY_DIR}/icon-${size}.rgba
            ${size} ${NUMCROSS_SITE}/icon-${size}.png
    DEPENDS numcross_web_icon ${NUMCROSS_SITE}/default8x16.psf ${CMAKE_SOURCE_DIR}/src/web/site_files.mjs
    COMMENT "Drawing the page's icon of ${size} x ${size}" VERBATIM)
  list(APPEND ICON_OUTPUTS ${NUMCROSS_SITE}/icon-${size}.png)
endforeach()

set(SITE_OUTPUTS ${PAGE_OUTPUTS} ${ICON_OUTPUTS} ${NUMCROSS_SITE}/default8x16.psf
                 ${NUMCROSS_SITE}/default8x16.psf.copyright.txt ${NUMCROSS_SITE}/GPL-2.txt ${NUMCROSS_SITE}/LICENSE.txt)
# The service worker last, its cache named by a hash of everything else in the site.
set(SITE_NAMES numcross.js numcross.wasm)
foreach(output ${SITE_OUTPUTS})
  get_filename_component(name ${output} NAME)
  list(APPEND SITE_NAMES ${name})
endforeach()
add_custom_command(OUTPUT ${NUMCROSS_SITE}/sw.js
  COMMAND ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/src/web/site_files.mjs worker ${NUMCROSS_SITE} ${CMAKE_SOURCE_DIR}/src/web/sw.js
          ${SITE_NAMES}
  DEPENDS ${SITE_OUTPUTS} numcross_web $<TARGET_FILE:numcross_web> ${CMAKE_SOURCE_DIR}/src/web/sw.js
          ${CMAKE_SOURCE_DIR}/src/web/site_files.mjs
  COMMENT "Naming the service worker's cache by the site's files" VERBATIM)
add_custom_target(numcross_page ALL DEPENDS ${SITE_OUTPUTS} ${NUMCROSS_SITE}/sw.js)
