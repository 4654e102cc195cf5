# The real orvane's screen in tmux against references: every byte value from
# a telnet call drawn as from a pty, and a stream of ANSI art drawn as
# orvane-ansi draws it (skipped when the art folder is absent).
orvane_system_tests(test_screen_fidelity.py NAME screen_fidelity.{method} SKIPPABLE
  ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>" "ORVANE_ANSI_BIN=$<TARGET_FILE:orvane-ansi>"
              "ORVANE_ART_DIR=${CMAKE_SOURCE_DIR}/../shared/ansi-art")
