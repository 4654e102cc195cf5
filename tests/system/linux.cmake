# System tests of the Linux host: the real orvane (and a small probe over the
# host alone) in tmux, with COM1 on a pty that the test holds.
add_executable(linux_host_probe ${CMAKE_CURRENT_LIST_DIR}/linux_host_probe.cpp)
target_link_libraries(linux_host_probe PRIVATE orvane_host_linux)

set(linux_system_environment
    "ORVANE_ANSI_BIN=$<TARGET_FILE:orvane-ansi>"
    "ORVANE_ART_DIR=${CMAKE_SOURCE_DIR}/../shared/ansi-art")
orvane_system_tests(test_linux_orvane.py NAME linux_system.{class}.{method}
  ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>" ${linux_system_environment})
orvane_system_tests(test_linux_host.py NAME linux_system.{class}.{method}
  ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:linux_host_probe>" ${linux_system_environment})
orvane_system_tests(test_history_orvane.py NAME linux_system.{class}.{method}
  ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>" ${linux_system_environment})
orvane_system_tests(test_serial_lines.py NAME serial_lines.{class}.{method}
  ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>"
  "ORVANE_LINE_SHIM=$<TARGET_FILE:orvane_line_shim>" ${linux_system_environment})
orvane_system_tests(profiles_orvane_test.py NAME profiles_system.{class}.{method} SKIPPABLE
  ENVIRONMENT "ORVANE_BIN=$<TARGET_FILE:orvane>")
