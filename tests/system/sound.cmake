# The real program's sound: ANSI music and the bell from the line, recorded
# through SDL's disk audio driver.
orvane_python_test(system_sound sound_test.py ARGS -v SKIPPABLE
  ENVIRONMENT "ORVANE_PROGRAM=$<TARGET_FILE:orvane>")
