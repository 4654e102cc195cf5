# The real orvane's screen in tmux against references: every byte value from
# a telnet call drawn as from a pty, and a stream of ANSI art drawn as
# orvane-ansi draws it (skipped when the art folder is absent).
foreach(test test_every_byte_value_from_a_telnet_call_is_drawn_as_from_a_pty
             test_a_stream_of_art_is_drawn_as_orvane_ansi_draws_it)
  add_test(NAME screen_fidelity.${test}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/test_screen_fidelity.py
                   ScreenFidelity.${test})
  set_tests_properties(screen_fidelity.${test} PROPERTIES
    TIMEOUT 60
    SKIP_REGULAR_EXPRESSION "skipped '"
    ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>;ORVANE_ANSI_BIN=$<TARGET_FILE:orvane-ansi>;ORVANE_ART_DIR=${CMAKE_SOURCE_DIR}/../shared/ansi-art")
endforeach()
