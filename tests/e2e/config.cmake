# DvConf32 in a temporary copy of the copier's folder, driven on Xvfb, and started from a running
# Qx32.
halvane_add_gtest(config_e2e_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/config_e2e_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/config_from_launcher_test.cpp
  LIBS GTest::gtest_main
  TIMEOUT 180)
add_dependencies(config_e2e_tests DvConf32 Qx32)
