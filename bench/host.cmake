add_executable(bench_console ${CMAKE_CURRENT_LIST_DIR}/console_bench.cpp)
target_link_libraries(bench_console PRIVATE orvane_host_sim benchmark::benchmark)
