# The real program's sound: ANSI music and the bell from the line, recorded
# through SDL's disk audio driver.
add_test(NAME system_sound
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/sound_test.py -v)
set_tests_properties(system_sound PROPERTIES
  ENVIRONMENT "ORVANE_PROGRAM=$<TARGET_FILE:orvane>"
  TIMEOUT 60
  SKIP_REGULAR_EXPRESSION "skipped '")
