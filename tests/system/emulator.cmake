# The ANSI viewer, run as a user runs it: real art (skipped when the art
# folder is absent), the sample beside the script, and its error paths.
add_test(NAME viewer_system
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/emulator/viewer_test.py
                 $<TARGET_FILE:orvane-ansi> ${CMAKE_SOURCE_DIR}/../shared/ansi-art)
set_tests_properties(viewer_system PROPERTIES TIMEOUT 60)
