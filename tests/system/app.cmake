# The command line of the real orvane: without a terminal, and in tmux with
# the built-in modem calling a test BBS and with a pty line.
orvane_system_tests(test_command_line.py NAME command_line_system.{class}.{method}
  ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>")
