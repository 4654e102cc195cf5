# The dialing directory in the real orvane on its virtual modem, calling a
# telnet BBS on 127.0.0.1 in tmux: entries kept across runs, Enter dialling,
# the first start without a configuration file, two orvanes sharing one
# dial.dir, and a pipe in its place.
orvane_python_tests(dialing_directory_system dialing_directory_orvane_test.py
  CLASS DialingDirectory
  ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>"
  CASES test_an_entry_added_through_the_keys_is_there_next_time_and_enter_dials_it
        test_a_first_start_without_configuration_reaches_the_bbs
        test_two_orvanes_in_one_folder_keep_each_others_entries
        test_a_pipe_as_the_directory_is_refused_at_once_and_f7_quits)
