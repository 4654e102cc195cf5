# The installation into a prefix of its own, and the manual pages.
find_program(ORVANE_MAN man REQUIRED)
foreach(case Installed ManualPages)
  add_test(NAME install_system.${case}
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/test_install.py ${case})
  set_tests_properties(install_system.${case} PROPERTIES
    TIMEOUT 60
    ENVIRONMENT "ORVANE_BUILD_DIR=${CMAKE_BINARY_DIR};ORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};CMAKE=${CMAKE_COMMAND}")
endforeach()
