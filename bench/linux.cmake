# Orvane beside minicom, picocom and cat (those installed), each in tmux
# 80 x 25 on a pty line: stream times, ratios, idle CPU, memory, Orvane's cost
# a received byte and its key latency, and bench_core's passes a second.
#   cmake --build build --target bench_linux
add_custom_target(bench_linux
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/side_by_side.py
          $<TARGET_FILE:orvane> $<TARGET_FILE:orvane-ansi> $<TARGET_FILE:bench_core>
          ${CMAKE_SOURCE_DIR}/../shared/ansi-art
  DEPENDS orvane orvane-ansi bench_core
  USES_TERMINAL)
# Receiving at 4,000,000 bit/s on a pty line: offered and achieved rates, the
# writer's waits, Orvane's CPU and the capture compared byte for byte.
#   cmake --build build --target bench_line_rate
add_custom_target(bench_line_rate
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/line_rate.py $<TARGET_FILE:orvane>
  DEPENDS orvane
  USES_TERMINAL)
