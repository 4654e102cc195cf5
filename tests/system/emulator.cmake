# The ANSI viewer, run as a user runs it: real art (skipped when the art
# folder is absent), the sample beside the script, and its error paths.
orvane_python_test(viewer_system emulator/viewer_test.py
  ARGS $<TARGET_FILE:orvane-ansi> ${CMAKE_SOURCE_DIR}/../shared/ansi-art)
