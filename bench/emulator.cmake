# bench_emulator: the display emulator's throughput over real art, beside
# libvterm's screen layer on the same bytes.
find_package(benchmark QUIET)
find_package(PkgConfig QUIET)
if(benchmark_FOUND AND PkgConfig_FOUND AND TARGET orvane_emulator)
  pkg_check_modules(VTERM IMPORTED_TARGET vterm)
  if(VTERM_FOUND)
    add_executable(bench_emulator ${CMAKE_CURRENT_LIST_DIR}/emulator_bench.cpp)
    target_link_libraries(bench_emulator PRIVATE orvane_emulator orvane_host_sim
                          benchmark::benchmark PkgConfig::VTERM)
    target_compile_definitions(bench_emulator PRIVATE
      ORVANE_ART_DIR="${CMAKE_SOURCE_DIR}/../shared/ansi-art")
  else()
    message(STATUS "bench_emulator not built: libvterm (pkg-config vterm) not found")
  endif()
endif()
