# The transfer program and the display stand-ins, run for real: lrzsz at the
# far end of a pseudo-terminal line, pcz with the line on descriptor 3.
orvane_system_tests(pcz_transfer_test.py NAME pcz_{class}_{method} SKIPPABLE
  ENVIRONMENT "ORVANE_HELPER_DIR=${ORVANE_HELPER_DIR}")

# The same through the real orvane in tmux, COM1 on a pty: the menus, the
# transfers they start, the help screen and the display-mode switch.
orvane_system_tests(menus_orvane_test.py NAME menus_system.{method} SKIPPABLE
  ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>")
