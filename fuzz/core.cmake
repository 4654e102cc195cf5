# fuzz_config_reader: any bytes as the configuration file.
# fuzz_line_input: any typed line through Console::readLine's parsing.
# fuzz_dial_directory: any bytes as dial.dir.
# Run: fuzz_config_reader [corpus-dir] fuzz/seeds/config_reader (and the others).
# With the tests on, each runs briefly over its seeds as a CTest.
foreach(target config_reader line_input dial_directory)
  orvane_fuzz_target(fuzz_${target} ${CMAKE_CURRENT_LIST_DIR}/${target}_fuzz.cpp orvane_core
                     orvane_host_sim)
endforeach()
orvane_fuzz_seeds_test(config_reader 5000)
orvane_fuzz_seeds_test(line_input 50000)
orvane_fuzz_seeds_test(dial_directory 1000)

# fuzz_zmodem_start: any bytes from the line through the Zmodem-start
# detector and pcz's watch for a sender's answer.
orvane_fuzz_target(fuzz_zmodem_start ${CMAKE_CURRENT_LIST_DIR}/zmodem_start_fuzz.cpp orvane_core
                   orvane_pcz_logic)
orvane_fuzz_seeds_test(zmodem_start 50000)
