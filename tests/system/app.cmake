# The command line of the real orvane: without a terminal, and in tmux with
# the built-in modem calling a test BBS and with a pty line.
orvane_python_tests(command_line_system test_command_line.py
  ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>"
  CASES WithoutTerminal.test_help_version_and_errors
        OnTheScreen.test_an_address_is_dialled_through_the_built_in_modem
        OnTheScreen.test_the_terminal_itself_is_refused_as_the_line
        OnTheScreen.test_line_speed_and_another_settings_file)
