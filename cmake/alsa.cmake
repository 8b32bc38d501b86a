# SPDX-License-Identifier: MIT
# The tunes through ALSA, for every native front end.
# Defines: numcross_tone_player (the thread that a tone plays on; position independent, as the
#          window's module links it too) and numcross_alsa (the tone over libasound, which it loads
#          by name at the first tune).
# Reads:   nothing.
# Needs:   no package to build (libasound2 at run time, where it is installed).
add_library(numcross_tone_player STATIC src/devices/tone_player.cpp)
set_target_properties(numcross_tone_player PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(numcross_tone_player PUBLIC numcross_core)

add_library(numcross_alsa STATIC src/alsa/alsa_tone.cpp)
target_link_libraries(numcross_alsa PUBLIC numcross_tone_player PRIVATE numcross_loaded)
