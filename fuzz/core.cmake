# fuzz_config_reader: any bytes as the configuration file.
# fuzz_line_input: any typed line through Console::readLine's parsing.
# fuzz_dial_directory: any bytes as dial.dir.
# Run: fuzz_config_reader [corpus-dir] fuzz/seeds/config_reader (and the others).
# With the tests on, each runs briefly over its seeds as a CTest.
foreach(target config_reader line_input dial_directory)
  add_executable(fuzz_${target} ${CMAKE_CURRENT_LIST_DIR}/${target}_fuzz.cpp)
  target_compile_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${target} PRIVATE orvane_core orvane_host_sim)
endforeach()
if(ORVANE_TESTS)
  # New inputs go to a corpus folder in the build tree, never into the seeds.
  foreach(target config_reader line_input dial_directory)
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/corpus_${target})
  endforeach()
  add_test(NAME fuzz_config_reader_seeds
           COMMAND fuzz_config_reader -runs=5000 -seed=1 ${CMAKE_CURRENT_BINARY_DIR}/corpus_config_reader
                   ${CMAKE_CURRENT_LIST_DIR}/seeds/config_reader)
  add_test(NAME fuzz_line_input_seeds
           COMMAND fuzz_line_input -runs=50000 -seed=1 ${CMAKE_CURRENT_BINARY_DIR}/corpus_line_input
                   ${CMAKE_CURRENT_LIST_DIR}/seeds/line_input)
  add_test(NAME fuzz_dial_directory_seeds
           COMMAND fuzz_dial_directory -runs=1000 -seed=1 ${CMAKE_CURRENT_BINARY_DIR}/corpus_dial_directory
                   ${CMAKE_CURRENT_LIST_DIR}/seeds/dial_directory)
  set_tests_properties(fuzz_config_reader_seeds fuzz_line_input_seeds fuzz_dial_directory_seeds
                       PROPERTIES TIMEOUT 60)
endif()
