# The real orvane on its virtual modem calling a telnet BBS (modem_bbs.py) on
# 127.0.0.1, in tmux: dialling, the BBS's screen, Zmodem both ways through the
# communications menu and F5's hang-up.
orvane_system_tests(test_modem_orvane.py NAME modem_system.{class}.{method} TIMEOUT 90 SKIPPABLE
  ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>")

# Zmodem that starts by itself: sz and rz on a real telnetd shell through the
# built-in modem, and sz at the far end of a pty line.
orvane_system_tests(test_zmodem_auto.py NAME zmodem_auto.{class}.{method} TIMEOUT 60 SKIPPABLE
  ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>")
# The real orvane calling ssh through its modem against OpenSSH's sshd on
# 127.0.0.1, in tmux: the host question on the screen, a shell's answer, F7;
# the pty's type and size by profile and a directory entry's profile=vt, F3 B's
# break request, and sz on the host downloading without F3.
orvane_system_tests(test_modem_links.py NAME modem_links.{class}.{method} TIMEOUT 60 SKIPPABLE
  ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>")
