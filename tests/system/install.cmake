# The installation into a prefix of its own, and the manual pages. Each test
# installs anew, and every installation rewrites the build folder's
# install_manifest.txt, so they run one at a time.
find_program(ORVANE_MAN man REQUIRED)
orvane_system_tests(test_install.py NAME install_system.{class}.{method}
  RESOURCE_LOCK orvane_install_manifest
  ENVIRONMENT "ORVANE_BUILD_DIR=${CMAKE_BINARY_DIR}" "ORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
              "CMAKE=${CMAKE_COMMAND}")
