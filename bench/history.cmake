# bench_history: what the scrollback and the capture cost: a scroll with and
# without the ring, text that never scrolls with and without it, a captured
# byte, and the ring's memory for 2000 lines.
add_executable(bench_history ${CMAKE_CURRENT_LIST_DIR}/history_bench.cpp)
target_link_libraries(bench_history PRIVATE orvane_emulator orvane_host_sim benchmark::benchmark)
