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
    Transfers.test_a_sender_killed_midway_ends_the_download_though_its_shell_talks_on
    Transfers.test_an_upload_the_receiver_never_confirms_ends_and_says_so
    Transfers.test_a_confirmed_upload_is_not_cut_short_by_a_short_wait_for_the_answer
    Transfers.test_downloads_land_in_the_configured_folder
    Transfers.test_a_missing_download_folder_is_reported_before_the_transfer_starts
    Transfers.test_a_dos_download_path_keeps_the_current_folder
    Transfers.test_sender_names_with_control_characters_arrive_with_underscores
    Transfers.test_the_terminal_ending_ends_pcz_and_lrzsz
    CommandLines
    DisplayStandIns)
foreach(case ${pcz_cases})
  string(REPLACE "." "_" name "pcz_${case}")
  orvane_python_test(${name} pcz_transfer_test.py ARGS ${case} SKIPPABLE
    ENVIRONMENT "ORVANE_HELPER_DIR=${ORVANE_HELPER_DIR}")
endforeach()

# The same through the real orvane in tmux, COM1 on a pty: the menus, the
# transfers they start, the help screen and the display-mode switch.
orvane_python_tests(menus_system menus_orvane_test.py
  CLASS Menus SKIPPABLE
  ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>"
  CASES test_ymodem_download_through_the_menu
        test_downloads_land_in_the_download_path
        test_xmodem_1k_upload_through_the_menu
        test_help_screen_and_display_mode
        test_configuration_saved_and_applied)
