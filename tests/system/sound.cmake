# The real program's sound: ANSI music and the bell from the line, recorded
# through SDL's disk audio driver.
if(TARGET orvane)
  find_package(Python3 COMPONENTS Interpreter QUIET)
  if(Python3_FOUND)
    add_test(NAME system_sound
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/sound_test.py -v)
    set_tests_properties(system_sound PROPERTIES
      ENVIRONMENT "ORVANE_PROGRAM=$<TARGET_FILE:orvane>"
      TIMEOUT 60
      SKIP_REGULAR_EXPRESSION "skipped '")
  endif()
endif()
