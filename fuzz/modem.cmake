# fuzz_modem_commands: any bytes typed at the modem in command mode.
# fuzz_modem_telnet: any bytes from a telnet server through the telnet link.
# fuzz_modem_rlogin: any bytes from an rlogin server, some urgent, through the
# rlogin handshake and the stream after it.
# Run: fuzz_modem_commands [corpus-dir] fuzz/seeds/modem_commands (and telnet).
# With the tests on, each runs briefly over its seeds as a CTest.
foreach(target modem_commands modem_telnet modem_rlogin)
  orvane_fuzz_target(fuzz_${target} ${CMAKE_CURRENT_LIST_DIR}/${target}_fuzz.cpp orvane_modem)
  orvane_fuzz_seeds_test(${target} 50000)
endforeach()
