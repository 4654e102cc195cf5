# fuzz_emulator: any bytes through the display emulator, checking that
# nothing lands outside its window. Run: fuzz_emulator [corpus-dir] [seed-dir]
add_executable(fuzz_emulator ${CMAKE_CURRENT_LIST_DIR}/emulator_fuzz.cpp)
target_compile_options(fuzz_emulator PRIVATE -fsanitize=fuzzer)
target_link_options(fuzz_emulator PRIVATE -fsanitize=fuzzer)
target_link_libraries(fuzz_emulator PRIVATE orvane_emulator orvane_host_sim)
