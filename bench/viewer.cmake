# Figures of orvane-ansi: time and peak memory on large and tall inputs.
#   cmake --build build --target bench_viewer
add_custom_target(bench_viewer
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/viewer_bench.py $<TARGET_FILE:orvane-ansi>
  DEPENDS orvane-ansi
  USES_TERMINAL)
