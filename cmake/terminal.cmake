# SPDX-License-Identifier: MIT
# The terminal front end: its curses-free pieces (the key decoder, the text frame, the frame
# writer) as a library of their own, and the terminal over its terminfo entry on top of them.
# Defines: numcross_terminal_text, numcross_terminal, their unit tests (numcross_terminal_tests),
#          and the end-to-end tests of the real binary in tmux with their two preloaded helpers.
# Reads:   NUMCROSS_UNIT_TESTS, BUILD_TESTING, and NUMCROSS_SOUND (window.cmake's, for the test of
#          --version); the targets numcross_core, numcross_posix and numcross.
# Needs:   the system's compiled terminfo entries (ncurses-base); for the tests tmux, python3,
#          perl, and libncurses-dev and ncurses-term to compare the entries' reader with libtinfo.
add_library(numcross_terminal_text STATIC
  src/terminal/frame_writer.cpp src/terminal/key_decoder.cpp src/terminal/text_frame.cpp)
target_link_libraries(numcross_terminal_text PUBLIC numcross_core)

# The folders the system's ncurses looks for entries in, taken from it where it can tell.
execute_process(COMMAND infocmp -D OUTPUT_VARIABLE NUMCROSS_TERMINFO_FOLDERS OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE NUMCROSS_INFOCMP_STATUS ERROR_QUIET)
string(REPLACE "\n" ":" NUMCROSS_TERMINFO_FOLDERS "${NUMCROSS_TERMINFO_FOLDERS}")
if(NOT NUMCROSS_INFOCMP_STATUS EQUAL 0 OR NUMCROSS_TERMINFO_FOLDERS STREQUAL "")
  set(NUMCROSS_TERMINFO_FOLDERS "/etc/terminfo:/lib/terminfo:/usr/share/terminfo")
endif()
message(STATUS "Terminfo folders: ${NUMCROSS_TERMINFO_FOLDERS}")
add_library(numcross_terminal STATIC src/terminal/terminal.cpp src/terminal/terminfo.cpp)
set_source_files_properties(src/terminal/terminfo.cpp PROPERTIES
  COMPILE_DEFINITIONS "NUMCROSS_TERMINFO_DIRS=\"${NUMCROSS_TERMINFO_FOLDERS}\"")
# The terminal's description is read from its compiled entry by the game itself: no library.
target_link_libraries(numcross_terminal PUBLIC numcross_terminal_text numcross_posix)

if(NUMCROSS_UNIT_TESTS)
  add_executable(numcross_terminal_tests
    tests/terminal/key_decoder_test.cpp tests/terminal/terminal_output_test.cpp tests/terminal/terminal_test.cpp
    tests/terminal/terminal_wait_test.cpp)
  numcross_gtest(numcross_terminal_tests)
  target_link_libraries(numcross_terminal_tests PRIVATE numcross_terminal)
  # The entries' reader beside libtinfo, the library it stands in for, over every system entry.
  set(CURSES_NEED_NCURSES TRUE)
  find_package(Curses)
  if(CURSES_FOUND)
    add_executable(numcross_terminfo_tests tests/terminal/terminfo_test.cpp)
    numcross_gtest(numcross_terminfo_tests)
    target_include_directories(numcross_terminfo_tests PRIVATE ${CURSES_INCLUDE_DIRS})
    target_compile_definitions(numcross_terminfo_tests PRIVATE
      NUMCROSS_TERMINFO_DIRS="${NUMCROSS_TERMINFO_FOLDERS}")
    target_link_libraries(numcross_terminfo_tests PRIVATE numcross_terminal ${CURSES_LIBRARIES})
  endif()
endif()

if(BUILD_TESTING)

  # Makes one allocation fail on request, to see the game end cleanly on a failure it did not expect.
  add_library(numcross_failing_new SHARED tests/e2e/failing_new.cpp)
  # Kills the game at a rename, as a crash between the write of a file and its rename would.
  add_library(numcross_crash_at_rename SHARED tests/e2e/crash_at_rename.cpp)
  target_link_libraries(numcross_crash_at_rename PRIVATE ${CMAKE_DL_LIBS})
  # Faults in the game on request: a sanitizers' report, then a segmentation fault.
  add_library(numcross_fault_at_file SHARED tests/e2e/fault_at_file.cpp)

  # The real binary in tmux, read back from the terminal with its colours, and from the shell.
  foreach(script startup play output command_line endings crashes keys terminal printer_stall shared_printer streams
                 resume renditions)
    add_test(NAME e2e.${script}
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/${script}.sh $<TARGET_FILE:numcross>
              ${CMAKE_SOURCE_DIR}/tests/fixtures/printout-12.34.56.78.prn)
    set_tests_properties(e2e.${script} PROPERTIES TIMEOUT 60)
  endforeach()
  set_tests_properties(e2e.command_line PROPERTIES
    ENVIRONMENT "NUMCROSS_VERSION=${PROJECT_VERSION};NUMCROSS_MANUAL=${CMAKE_CURRENT_BINARY_DIR}/numcross.6;NUMCROSS_SOUND=${NUMCROSS_SOUND}")
  set_tests_properties(e2e.renditions PROPERTIES ENVIRONMENT
    "NUMCROSS_SHEET_PNG=${CMAKE_BINARY_DIR}/printout-sheet;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/e2e/lsan.supp:print_suppressions=0")
  set_tests_properties(e2e.endings PROPERTIES
    ENVIRONMENT "NUMCROSS_FAILING_NEW=$<TARGET_FILE:numcross_failing_new>")
  set_tests_properties(e2e.crashes PROPERTIES
    ENVIRONMENT "NUMCROSS_FAULT_AT_LIB=$<TARGET_FILE:numcross_fault_at_file>;NUMCROSS_SANITIZED=$<$<BOOL:${NUMCROSS_SANITIZE}>:1>")
  set_tests_properties(e2e.resume PROPERTIES TIMEOUT 120 COST 30
    ENVIRONMENT "NUMCROSS_CRASH_AT_RENAME_LIB=$<TARGET_FILE:numcross_crash_at_rename>")

  add_test(NAME e2e.faults COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/e2e/faults.py $<TARGET_FILE:numcross>
           ${CMAKE_SOURCE_DIR}/tests/fixtures/printout-12.34.56.78.prn)
  set_tests_properties(e2e.faults PROPERTIES TIMEOUT 400 COST 20)
  add_test(NAME e2e.terminals COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/e2e/terminals.py $<TARGET_FILE:numcross>)
  set_tests_properties(e2e.terminals PROPERTIES TIMEOUT 60)
  # Terminals that claim to be huge, on pseudo-terminals of the test's own.
  add_test(NAME e2e.terminal_sizes COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/e2e/terminal_sizes.py $<TARGET_FILE:numcross>)
  set_tests_properties(e2e.terminal_sizes PROPERTIES TIMEOUT 120)
  # The terminal's character set from the player's locale, loaded late; locales made in the test's folder.
  add_test(NAME e2e.character_sets COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/e2e/character_sets.py $<TARGET_FILE:numcross>)
  set_tests_properties(e2e.character_sets PROPERTIES TIMEOUT 120)
  # The usual terminal of 80 x 24, xterm under an Xvfb of the test's own; its picture stays here.
  add_test(NAME e2e.xterm_screenshot COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/e2e/xterm_screenshot.py
           $<TARGET_FILE:numcross> ${CMAKE_CURRENT_BINARY_DIR}/xterm-80x24.png)
  set_tests_properties(e2e.xterm_screenshot PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)

  # A whole game played with the keys a player presses, with a few deliberate misses. The terminal
  # plays any other time's puzzle by the same path; the puzzles of the day's first and last times
  # are checked cell by cell in the unit tests.
  add_test(NAME e2e.whole_game.07:05:09.31
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/e2e/whole_game.py $<TARGET_FILE:numcross> 07:05:09.31 2)
  set_tests_properties(e2e.whole_game.07:05:09.31 PROPERTIES TIMEOUT 300 COST 130)
  # One played by clicks and the A and D keys only.
  add_test(NAME e2e.whole_game.clicks
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/e2e/whole_game.py --clicks $<TARGET_FILE:numcross> 12:34:56.78 2)
  set_tests_properties(e2e.whole_game.clicks PROPERTIES TIMEOUT 300 COST 130)
  add_test(NAME e2e.pointer COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/pointer.sh $<TARGET_FILE:numcross>)
  set_tests_properties(e2e.pointer PROPERTIES TIMEOUT 120)
endif()
