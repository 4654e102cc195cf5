# The performance targets from one run, each beside its rival: 16 MB on a
# bare pty (picocom, cat) and in tmux (cat into tmux), idle CPU (minicom),
# the emulator's bytes a second (libvterm), one byte from a quiet line to
# the screen (picocom) and a key to the line; one table of measure, Orvane,
# rival, ratio, floor, held?, goal and met?. ORVANE_TARGETS_ARGS passes
# options to the script (--idle 10 for a shorter try).
#   cmake --build build --target bench_targets
# The least an idle program that updates a clock ten times a second costs.
add_executable(bench_idle_floor ${CMAKE_CURRENT_LIST_DIR}/idle_floor.c)
set(ORVANE_TARGETS_ARGS "" CACHE STRING "Options for bench/targets.py (--idle, --runs, --mb, --samples)")
separate_arguments(orvane_targets_args UNIX_COMMAND "${ORVANE_TARGETS_ARGS}")
add_custom_target(bench_targets
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/targets.py
          $<TARGET_FILE:orvane> $<TARGET_FILE:orvane-ansi>
          $<TARGET_FILE:bench_floor_race> $<TARGET_FILE:bench_floor_screen>
          $<TARGET_FILE:bench_emulator> $<TARGET_FILE:bench_idle_floor>
          ${CMAKE_SOURCE_DIR}/../shared/ansi-art
          ${orvane_targets_args}
  DEPENDS orvane orvane-ansi bench_floor_race bench_floor_screen bench_emulator
          bench_idle_floor
  USES_TERMINAL)
