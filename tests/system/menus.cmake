# The transfer program and the display stand-ins, run for real: lrzsz at the
# far end of a pseudo-terminal line, pcz with the line on descriptor 3.
set(pcz_cases
    Transfers.test_uploads
    Transfers.test_downloads
    Transfers.test_sender_cannot_write_outside_the_folder
    Transfers.test_existing_file_is_kept_and_the_new_one_renamed
    Transfers.test_interrupt_cancels_and_reports
    Transfers.test_failed_xmodem_download_keeps_the_file_it_was_to_replace
    Transfers.test_xmodem_download_replaces_the_named_file
    Transfers.test_xmodem_download_into_a_missing_folder_fails_at_once
    Transfers.test_a_lost_line_is_named_as_the_cause
    Transfers.test_a_vanished_sender_ends_the_download_and_what_arrived_is_kept
    Transfers.test_a_vanished_sender_ends_the_download_after_25_silent_seconds
    Transfers.test_sender_names_with_control_characters_arrive_with_underscores
    Transfers.test_the_terminal_ending_ends_pcz_and_lrzsz
    CommandLines
    DisplayStandIns)
foreach(case ${pcz_cases})
  string(REPLACE "." "_" name "pcz_${case}")
  add_test(NAME ${name}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/pcz_transfer_test.py ${case})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "ORVANE_HELPER_DIR=${ORVANE_HELPER_DIR}"
    SKIP_REGULAR_EXPRESSION "skipped '"
    TIMEOUT 60)
endforeach()

# The same through the real orvane in tmux, COM1 on a pty: the menus, the
# transfers they start, the help screen and the display-mode switch.
foreach(case
    test_ymodem_download_through_the_menu
    test_xmodem_1k_upload_through_the_menu
    test_help_screen_and_display_mode
    test_configuration_saved_and_applied)
  add_test(NAME menus_system.${case}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/menus_orvane_test.py
                   Menus.${case})
  set_tests_properties(menus_system.${case} PROPERTIES
    TIMEOUT 60
    SKIP_REGULAR_EXPRESSION "skipped '"
    ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>")
endforeach()
