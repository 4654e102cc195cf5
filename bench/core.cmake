# bench_core: passes per second of the terminal loop on the simulated host,
# idle and with one received byte per pass.
add_executable(bench_core ${CMAKE_CURRENT_LIST_DIR}/core_bench.cpp)
target_link_libraries(bench_core PRIVATE orvane_menus orvane_core orvane_emulator orvane_host_sim benchmark::benchmark)
