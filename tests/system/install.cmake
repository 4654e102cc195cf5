# The installation into a prefix of its own, and the manual pages.
find_program(ORVANE_MAN man REQUIRED)
orvane_python_tests(install_system test_install.py
  ENVIRONMENT "ORVANE_BUILD_DIR=${CMAKE_BINARY_DIR}" "ORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
              "CMAKE=${CMAKE_COMMAND}"
  CASES Installed ManualPages)
