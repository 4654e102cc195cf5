# bench_emulator: the display emulator's throughput over real art, beside
# libvterm's screen layer on the same bytes.
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
add_executable(bench_emulator ${CMAKE_CURRENT_LIST_DIR}/emulator_bench.cpp)
target_link_libraries(bench_emulator PRIVATE orvane_emulator orvane_host_sim
                      benchmark::benchmark PkgConfig::VTERM)
target_compile_definitions(bench_emulator PRIVATE
  ORVANE_ART_DIR="${CMAKE_SOURCE_DIR}/../shared/ansi-art")
