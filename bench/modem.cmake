# bench_modem: received bytes per second through the virtual modem, from a
# far side on 127.0.0.1 to the terminal's end, on a telnet and a plain TCP
# call.
add_executable(bench_modem ${CMAKE_CURRENT_LIST_DIR}/modem_bench.cpp)
target_link_libraries(bench_modem PRIVATE orvane_modem benchmark::benchmark)
