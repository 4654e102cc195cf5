# The real orvane on its virtual modem calling a telnet BBS (modem_bbs.py) on
# 127.0.0.1, in tmux: dialling, the BBS's screen, Zmodem both ways through the
# communications menu and F5's hang-up.
add_test(NAME modem_system.ModemCall
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/test_modem_orvane.py)
set_tests_properties(modem_system.ModemCall PROPERTIES
  TIMEOUT 90
  SKIP_REGULAR_EXPRESSION "skipped '"
  ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>")
