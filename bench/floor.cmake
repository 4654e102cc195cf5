# The floor race's C programs: the feeder and drainer of one timed run, and
# the final screen's check through libvterm.
add_executable(bench_floor_race ${CMAKE_CURRENT_LIST_DIR}/floor_race.c
               ${CMAKE_CURRENT_LIST_DIR}/floor_mark.c)
target_link_libraries(bench_floor_race PRIVATE Threads::Threads)
add_executable(bench_floor_screen ${CMAKE_CURRENT_LIST_DIR}/floor_screen.c)
target_link_libraries(bench_floor_screen PRIVATE PkgConfig::VTERM)
# Orvane beside picocom, minicom and cat (those installed) on bare ptys, each
# terminal drained by bench_floor_race with no emulator behind it, the line
# written as fast as it takes the bytes: 1 MB and 16 MB of ANSI art, medians
# of 3 in seconds and MB/s, Orvane's ratios to picocom and cat, and its final
# screen checked against orvane-ansi --rows 25 through libvterm.
#   cmake --build build --target bench_floor
add_custom_target(bench_floor
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/floor.py
          $<TARGET_FILE:orvane> $<TARGET_FILE:orvane-ansi>
          $<TARGET_FILE:bench_floor_race> $<TARGET_FILE:bench_floor_screen>
          ${CMAKE_SOURCE_DIR}/../shared/ansi-art
  DEPENDS orvane orvane-ansi bench_floor_race bench_floor_screen
  USES_TERMINAL)
