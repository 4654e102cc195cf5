# The dialing directory in the real orvane on its virtual modem, calling a
# telnet BBS on 127.0.0.1 in tmux: entries kept across runs, Enter dialling,
# the first start without a configuration file, two orvanes sharing one
# dial.dir, and a pipe in its place.
orvane_system_tests(dialing_directory_orvane_test.py NAME dialing_directory_system.{method}
  ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>")
