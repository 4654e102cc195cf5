# Figures of the Linux host on the real program: idle CPU, a 1 MB ANSI art
# stream drawn in tmux (compared with orvane-ansi), key latency, memory.
#   cmake --build build --target bench_linux
add_custom_target(bench_linux
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/linux_host_bench.py
          $<TARGET_FILE:orvane> $<TARGET_FILE:orvane-ansi> ${CMAKE_SOURCE_DIR}/../shared/ansi-art
  DEPENDS orvane orvane-ansi
  USES_TERMINAL)
