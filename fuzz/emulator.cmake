# fuzz_emulator: any bytes through the display emulator, checking that
# nothing lands outside its window. Run: fuzz_emulator [corpus-dir] [seed-dir]
orvane_fuzz_target(fuzz_emulator ${CMAKE_CURRENT_LIST_DIR}/emulator_fuzz.cpp orvane_emulator
                   orvane_host_sim)
