# The real program's sound: ANSI music and the bell from the line, recorded
# through SDL's disk audio driver.
orvane_system_tests(sound_test.py NAME system_sound.{class}.{method} ARGS -v SKIPPABLE
  ENVIRONMENT "ORVANE_PROGRAM=$<TARGET_FILE:orvane>")
