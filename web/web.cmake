# The game in a web page: the core, the renderer and the browser's devices compiled to WebAssembly
# with the emscripten that Debian ships (none of its ports), and the page around them.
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

# The game throws to end the program, and a wait must be able to sleep inside any phase.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_library(numcross_core STATIC ${CORE_SOURCES})
target_include_directories(numcross_core PUBLIC src)

# The renderer without the picture files a window writes; the page's font comes unpacked.
add_library(numcross_page_render STATIC src/render/blink.cpp src/render/font.cpp src/render/picture.cpp
                                        src/render/renderer.cpp)
target_include_directories(numcross_page_render PUBLIC src)
target_compile_definitions(numcross_page_render PRIVATE NUMCROSS_FONT_GZIP=0)

add_library(numcross_options STATIC src/app/options.cpp)
target_include_directories(numcross_options PUBLIC src)

# The browser's devices and the clock, the only ones of the platform that a page has.
add_executable(numcross_web src/app/web_main.cpp src/platform/browser.cpp src/platform/clock.cpp)
target_link_libraries(numcross_web PRIVATE numcross_options numcross_page_render numcross_core)
set_target_properties(numcross_web PROPERTIES OUTPUT_NAME numcross SUFFIX .js RUNTIME_OUTPUT_DIRECTORY
                                              ${NUMCROSS_SITE})
target_link_options(numcross_web PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=[__asyncjs__pageWait] -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE -sEXPORT_NAME=createNumcross -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=[] -sINCOMING_MODULE_JS_API=[print,printErr,locateFile])

# The page, the font and the font's licence beside the program.
set(PAGE_FILES index.html page.js numcross.css)
set(PAGE_OUTPUTS)
foreach(file ${PAGE_FILES})
  add_custom_command(OUTPUT ${NUMCROSS_SITE}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${file} ${NUMCROSS_SITE}/${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${file})
  list(APPEND PAGE_OUTPUTS ${NUMCROSS_SITE}/${file})
endforeach()
add_custom_command(OUTPUT ${NUMCROSS_SITE}/default8x16.psf
  COMMAND sh -c "gzip -dc \"$1\" > \"$2\"" sh ${NUMCROSS_CONSOLE_FONT} ${NUMCROSS_SITE}/default8x16.psf
  DEPENDS ${NUMCROSS_CONSOLE_FONT} VERBATIM)
add_custom_command(OUTPUT ${NUMCROSS_SITE}/default8x16.psf.copyright
  COMMAND ${CMAKE_COMMAND} -E copy ${NUMCROSS_FONT_LICENCE} ${NUMCROSS_SITE}/default8x16.psf.copyright
  DEPENDS ${NUMCROSS_FONT_LICENCE})
add_custom_command(OUTPUT ${NUMCROSS_SITE}/GPL-2
  COMMAND ${CMAKE_COMMAND} -E copy ${NUMCROSS_GPL2} ${NUMCROSS_SITE}/GPL-2
  DEPENDS ${NUMCROSS_GPL2})
add_custom_target(numcross_page ALL DEPENDS ${PAGE_OUTPUTS} ${NUMCROSS_SITE}/default8x16.psf
                                            ${NUMCROSS_SITE}/default8x16.psf.copyright ${NUMCROSS_SITE}/GPL-2)
