# The real orvane's screen in tmux against references: every byte value from
# a telnet call drawn as from a pty, and a stream of ANSI art drawn as
# orvane-ansi draws it (skipped when the art folder is absent).
orvane_python_tests(screen_fidelity test_screen_fidelity.py
  CLASS ScreenFidelity SKIPPABLE
  ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>" "ORVANE_ANSI_BIN=$<TARGET_FILE:orvane-ansi>"
              "ORVANE_ART_DIR=${CMAKE_SOURCE_DIR}/../shared/ansi-art"
  CASES test_every_byte_value_from_a_telnet_call_is_drawn_as_from_a_pty
        test_a_stream_of_art_is_drawn_as_orvane_ansi_draws_it)
