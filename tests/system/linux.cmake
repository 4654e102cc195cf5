# System tests of the Linux host: the real orvane (and a small probe over the
# host alone) in tmux, with COM1 on a pty that the test holds.
add_executable(linux_host_probe ${CMAKE_CURRENT_LIST_DIR}/linux_host_probe.cpp)
target_link_libraries(linux_host_probe PRIVATE orvane_host_linux)

# orvane_linux_system_tests(file target test...): one CTest per test case.
function(orvane_linux_system_tests file target)
  orvane_python_tests(linux_system ${file}
    ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:${target}>" "ORVANE_ANSI_BIN=$<TARGET_FILE:orvane-ansi>"
                "ORVANE_ART_DIR=${CMAKE_SOURCE_DIR}/../shared/ansi-art"
    CASES ${ARGN})
endfunction()

orvane_linux_system_tests(test_linux_orvane.py orvane
  Orvane.test_splash_screen_in_its_colours
  Orvane.test_any_key_goes_on_and_the_line_carries_the_modem_strings
  Orvane.test_peer_text_and_colours_are_drawn
  Orvane.test_quiet_mode_drops_what_the_emulator_does_not_act_on
  Orvane.test_status_line_and_its_clock_advance
  Orvane.test_keys_arrive_on_the_line_as_their_bytes
  Orvane.test_f7_ends_the_program_and_leaves_the_terminal_as_found
  Orvane.test_type_ahead_into_a_line_that_stopped_taking_is_dropped_and_f7_acts
  Orvane.test_sigterm_and_sighup_close_the_line_and_restore_the_terminal
  Orvane.test_a_missing_device_gives_the_closed_line_notice
  Orvane.test_the_terminal_orvane_runs_in_is_refused_as_the_line
  Orvane.test_the_far_side_closing_mid_session_is_no_crash
  Orvane.test_a_small_window_shows_a_message_until_it_grows
  Orvane.test_a_terminal_without_colours_runs_in_monochrome
  Orvane.test_a_locale_that_is_not_utf8_gets_plain_ascii
  Orvane.test_a_burst_is_drawn_whole_with_no_byte_lost
  Orvane.test_a_command_prints_on_page_0_and_gets_the_line_and_the_keys
  Orvane.test_the_dos_shell_and_text_received_meanwhile
  Orvane.test_children_hold_only_their_terminal_and_the_line)

orvane_linux_system_tests(test_linux_host.py linux_host_probe
  LinuxHost.test_the_shell_runs_on_the_terminal_and_exit_in_any_case_leaves_it
  LinuxHost.test_a_command_prints_on_the_page_and_its_words_stay_whole
  LinuxHost.test_a_command_sees_the_helper_folder_first_on_its_path
  LinuxHost.test_keys_reach_a_running_command
  LinuxHost.test_too_long_and_unstartable_commands_raise_5
  LinuxHost.test_a_missing_program_is_reported_by_the_shell_and_the_host_goes_on
  LinuxHost.test_a_pause_ends_at_its_time_or_at_a_key_that_stays_waiting
  LinuxHost.test_keys_from_the_terminal
  LinuxHost.test_an_untrapped_error_reports_waits_for_a_key_and_ends_with_status_1)

orvane_linux_system_tests(test_history_orvane.py orvane
  History.test_shift_pgup_and_alt_slash_show_the_lines_that_scrolled_off
  History.test_a_telnet_call_is_captured_byte_for_byte
  History.test_the_capture_of_a_call_replays_as_the_same_screen
  History.test_sigterm_writes_the_capture_before_the_program_ends
  History.test_a_capture_file_that_cannot_be_opened_stops_the_start
  History.test_a_capture_that_fails_as_the_program_ends_is_told_once
  History.test_a_full_disk_during_the_session_is_noticed_once)
