# The command line of the real orvane: without a terminal, and in tmux with
# the built-in modem calling a test BBS and with a pty line.
foreach(case WithoutTerminal.test_help_version_and_errors
             OnTheScreen.test_an_address_is_dialled_through_the_built_in_modem
             OnTheScreen.test_the_terminal_itself_is_refused_as_the_line
             OnTheScreen.test_line_speed_and_another_settings_file)
  add_test(NAME command_line_system.${case}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/test_command_line.py ${case})
  set_tests_properties(command_line_system.${case} PROPERTIES
    TIMEOUT 60
    ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>")
endforeach()
