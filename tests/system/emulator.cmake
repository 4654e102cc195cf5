# The ANSI viewer, run as a user runs it: real art (skipped when the art
# folder is absent), the sample beside the script, and its error paths.
orvane_system_tests(emulator/viewer_test.py NAME viewer_system.{class}.{method} SKIPPABLE
  ARGS $<TARGET_FILE:orvane-ansi> ${CMAKE_SOURCE_DIR}/../shared/ansi-art)
