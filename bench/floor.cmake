# The floor race's C programs: the feeder and drainer of one timed run, and
# the final screen's check through libvterm.
add_executable(bench_floor_race ${CMAKE_CURRENT_LIST_DIR}/floor_race.c
               ${CMAKE_CURRENT_LIST_DIR}/floor_mark.c)
target_link_libraries(bench_floor_race PRIVATE Threads::Threads)
add_executable(bench_floor_screen ${CMAKE_CURRENT_LIST_DIR}/floor_screen.c)
target_link_libraries(bench_floor_screen PRIVATE PkgConfig::VTERM)
