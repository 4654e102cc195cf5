# fuzz_modem_commands: any bytes typed at the modem in command mode.
# fuzz_modem_telnet: any bytes from a telnet server through the telnet link.
# Run: fuzz_modem_commands [corpus-dir] fuzz/seeds/modem_commands (and telnet).
# With the tests on, each runs briefly over its seeds as a CTest.
foreach(target modem_commands modem_telnet)
  add_executable(fuzz_${target} ${CMAKE_CURRENT_LIST_DIR}/${target}_fuzz.cpp)
  target_compile_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${target} PRIVATE orvane_modem)
  if(ORVANE_TESTS)
    # New inputs go to a corpus folder in the build tree, never into the seeds.
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/corpus_${target})
    add_test(NAME fuzz_${target}_seeds
             COMMAND fuzz_${target} -runs=50000 -seed=1 ${CMAKE_CURRENT_BINARY_DIR}/corpus_${target}
                     ${CMAKE_CURRENT_LIST_DIR}/seeds/${target})
    set_tests_properties(fuzz_${target}_seeds PROPERTIES TIMEOUT 60)
  endif()
endforeach()
